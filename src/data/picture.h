#pragma once
// Display pictures of numbers, shared by list columns, form entries and report fields:
//
//     "n6"      a number in 6 characters, comma thousands separators, no decimals
//     "n_12"    a whole number in 12 characters without separators
//     "n9.2"    9 characters with 2 decimals and separators
//     "n-15.2"  15 characters, 2 decimals, separators, a leading minus sign when negative
//
// with or without the leading '@', in either case.  Values are shown right-aligned with
// leading blanks.  A value too wide for its picture drops the separators before it gives up;
// only a value that does not fit even then is shown as '#' characters, so that nothing shown
// is ever a shortened number.  What a user types is read back exactly, on the store's decimals:
// blanks around it, separators in the whole part, one decimal point, a leading minus where
// the picture has a sign.

#include <optional>
#include <string>
#include <string_view>

#include "data/decimal.h"

namespace velmora::data {

// Why a typed text is not a value of its picture.
enum class PictureFault {
    None,
    NotANumber,     // letters or other signs, or no digit at all
    TwoPoints,      // more than one decimal point
    TooManyPlaces,  // more decimals than the picture shows
    TooLarge,       // more whole digits than the field holds
    Negative,       // a minus sign where the picture has none
};

struct PictureReading {
    Decimal value;  // with the picture's places; zero unless the reading succeeded
    PictureFault fault = PictureFault::None;

    bool ok() const { return fault == PictureFault::None; }
};

class NumberPicture {
  public:
    // Nothing when `picture` is not a number picture ("s30", "d2", "n", "nx").
    static std::optional<NumberPicture> parse(std::string_view picture);

    int width() const { return width_; }
    int places() const { return places_; }
    bool separators() const { return separators_; }
    bool sign() const { return sign_; }

    // Exactly width() characters (more only for a picture too narrow for a single digit).
    std::string format(const Decimal& value) const;
    // The same without the leading blanks, for texts that align themselves.
    std::string formatTrimmed(const Decimal& value) const;

    // Reads what a user typed into a field that holds `fieldDigits` digits (the store's
    // packed width; 0 when only the picture limits it).  Blank text is zero.
    PictureReading read(std::string_view typed, int fieldDigits = 0) const;

    // The largest value such a field takes through this picture.
    Decimal largest(int fieldDigits = 0) const;
    // In words, what the field takes: "a whole number from 0 to 99,999".
    std::string accepts(int fieldDigits = 0) const;
    // The message for a refused text, naming the field by its prompt ("Cost").
    std::string refusal(PictureFault fault, std::string_view fieldName, int fieldDigits = 0) const;

  private:
    NumberPicture(int width, int places, bool separators, bool sign)
        : width_(width), places_(places), separators_(separators), sign_(sign) {}
    int wholeDigits(int fieldDigits) const;

    int width_;
    int places_;
    bool separators_;
    bool sign_;
};

}  // namespace velmora::data
