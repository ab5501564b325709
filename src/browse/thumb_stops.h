#pragma once
// Thumb stops: a list never counts its records, so the scroll thumb says where a record stands
// by comparing its key with 100 key values spread evenly between the first and the last key of
// the order.  The values come from those two keys alone: the characters after their common
// prefix are read as a four-digit number in the base of an alphabet, and the stops are the
// numbers between, written back as characters.
//
//     ThumbStops stops = makeThumbStops("ATSF  ", "WP    ", 6);
//     int thumb = thumbFromStops(stops, "CSX   ");   // 0, 2..100, or 101 past the last stop

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::browse {

// Character classes an alphabet may take.
enum StopClass : int {
    StopLetters = 1,
    StopPunctuation = 2,
    StopDigits = 4,
    StopLowerCase = 8,
};

inline constexpr int kThumbStopCount = 100;
// What thumbFromStops answers for a value after every stop.
inline constexpr int kThumbPastLastStop = 101;

// Turns the first and last key into stops.  One generator serves one run: set it up, then take
// the stops in order.  Keeping it local to the run is what keeps two lists from mixing their
// stops.
class StopGenerator {
  public:
    // `classes` is an or of StopClass; `lettersOnly` replaces them by StopLetters.
    void setUp(std::string_view firstKey, std::string_view lastKey, int keyLength, int classes,
               bool lettersOnly = false);
    // The next of the 100 stops: the prefix and four characters.
    std::string next();

    const std::string& alphabet() const { return alphabet_; }
    const std::string& prefix() const { return prefix_; }
    const std::string& lowDigits() const { return lowDigits_; }
    const std::string& highDigits() const { return highDigits_; }
    int64_t lowNumber() const { return lowNumber_; }
    int64_t highNumber() const { return highNumber_; }
    int64_t step() const { return step_; }

  private:
    int64_t numberOf(const std::string& digits) const;
    char digitCharacter(int64_t digit) const;

    std::string alphabet_;
    std::string prefix_;
    std::string lowDigits_;
    std::string highDigits_;
    int64_t lowNumber_ = 0;
    int64_t highNumber_ = 0;
    int64_t step_ = 0;
    int counter_ = 0;
};

// 100 stops, each as long as the key (cut or blank-padded); all blank before the first build.
using ThumbStops = std::array<std::string, kThumbStopCount>;

ThumbStops blankThumbStops(int keyLength);

// The stops between two keys over the upper-case letters, as the lists use them.
ThumbStops makeThumbStops(std::string_view firstKey, std::string_view lastKey, int keyLength);

// Where the thumb stands for a key value: the first stop equal to or after the value in upper
// case gives its number (0 for the first stop, which is the top); kThumbPastLastStop when the
// value sorts after every stop.
int thumbFromStops(const ThumbStops& stops, std::string_view value);

}  // namespace velmora::browse
