/*
 * Parses a number picture into a width, decimal places and two flags, and uses these to show
 * decimals as text and to read typed text back. Showing works on the value's units as a string of
 * digits, and reading gathers digits into units again, so neither goes through floating point. One
 * limit on whole digits serves the check of typed text, the largest value and the wording of
 * messages, so what a message promises is what the reading takes.
 */
#include "data/picture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace velmora::data {

namespace {

// What an int64 holds exactly, like the decimals of the record buffers.
constexpr int MaxDigits = 18;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Negated as unsigned, because the lowest int64 has no positive counterpart and negating it as
// signed would overflow.
uint64_t magnitude(int64_t units) {
    return units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
}

// "-1,234.50": the value with `places` decimals, grouped by thousands when asked.
std::string plainText(const Decimal& value, int places, bool grouped) {
    std::string digits = std::to_string(magnitude(value.units()));
    // Pads so that at least one digit stands before the point: 5 units with 2 places become "005",
    // shown as 0.05.
    if (static_cast<int>(digits.size()) <= places)
        digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(places));
    if (grouped) {
        // Goes from right to left so that an inserted comma does not shift the positions still to
        // come: "1234567" takes one at 4, then at 1, giving "1,234,567".
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(static_cast<size_t>(i), 1, ',');
    }
    std::string text = value.isNegative() ? "-" + whole : whole;
    if (places > 0)
        text += '.' + digits.substr(digits.size() - static_cast<size_t>(places));
    return text;
}

// Callers keep n at 18 or less, which an int64 holds.
int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::string placesInWords(int places) {
    return places == 1 ? "1 decimal" : std::to_string(places) + " decimals";
}

}  // namespace

std::optional<NumberPicture> NumberPicture::parse(std::string_view picture) {
    if (!picture.empty() && picture.front() == '@')
        picture.remove_prefix(1);
    if (picture.empty() || (picture.front() != 'n' && picture.front() != 'N'))
        return std::nullopt;
    picture.remove_prefix(1);
    bool separators = true, sign = false;
    for (; !picture.empty() && (picture.front() == '-' || picture.front() == '_');
         picture.remove_prefix(1)) {
        if (picture.front() == '-')
            sign = true;
        else
            separators = false;
    }
    // Takes at most three digits and gives -1 when there is none. A fourth digit stays in the
    // picture, so "n1234" is refused below for its leftover "4".
    auto number = [&picture]() -> int {
        int n = 0, digits = 0;
        while (!picture.empty() && isDigit(picture.front()) && digits < 3) {
            n = n * 10 + (picture.front() - '0');
            ++digits;
            picture.remove_prefix(1);
        }
        return digits ? n : -1;
    };
    const int width = number();
    int places = 0;
    if (!picture.empty() && picture.front() == '.') {
        picture.remove_prefix(1);
        places = number();
    }
    // With places below MaxDigits at least one whole digit stays possible, which also keeps the
    // bounds of the clamp in wholeDigits in order. "n9." fails here, its places being -1.
    if (width < 1 || places < 0 || places >= MaxDigits || !picture.empty())
        return std::nullopt;
    return NumberPicture(width, places, separators, sign);
}

// The width less the sign and the point with its decimals: "n-15.2" leaves 15 - 1 - 3 = 11, and a
// field of 7 digits cuts that to 5. Separators are not counted, since format drops them when room
// is short.
int NumberPicture::wholeDigits(int fieldDigits) const {
    int digits = width_ - (sign_ ? 1 : 0) - (places_ > 0 ? places_ + 1 : 0);
    if (fieldDigits > 0)
        digits = std::min(digits, fieldDigits - places_);
    return std::clamp(digits, 0, MaxDigits - places_);
}

// With "n6", 123456 would need 7 characters with its comma and is shown as "123456"; 1234567 does
// not fit even so and becomes "######". The text is never longer than the width when the blanks
// are added, so the subtraction cannot wrap.
std::string NumberPicture::format(const Decimal& value) const {
    const Decimal shown = value.rescaled(places_);
    const size_t width = static_cast<size_t>(width_);
    std::string text = plainText(shown, places_, separators_);
    if (text.size() > width && separators_)
        text = plainText(shown, places_, false);
    if (text.size() > width)
        text.assign(width, '#');
    text.insert(0, width - text.size(), ' ');
    return text;
}

std::string NumberPicture::formatTrimmed(const Decimal& value) const {
    std::string text = format(value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

PictureReading NumberPicture::read(std::string_view typed, int fieldDigits) const {
    while (!typed.empty() && isBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back())) typed.remove_suffix(1);
    if (typed.empty())
        return {Decimal(0, places_)};

    // The minus must touch the number: in "- 5" the blank left behind counts as a foreign
    // character.
    const bool negative = typed.front() == '-';
    if (negative)
        typed.remove_prefix(1);
    std::string whole, fraction;
    int points = 0;
    bool foreign = false;
    for (char c : typed) {
        if (isDigit(c)) {
            if (points)
                fraction += c;
            else if (!whole.empty() || c != '0')
                whole += c;  // leading zeros say nothing
        } else if (c == '.') {
            ++points;
        } else if (c == ',' && !points) {
            continue;  // a thousands separator, wherever the user put it
        } else {
            foreign = true;
        }
    }
    // Asked of the typed text, because "0" leaves the gathered whole part empty and is still a
    // number.
    const bool anyDigit = std::any_of(typed.begin(), typed.end(), isDigit);
    PictureFault fault = PictureFault::None;
    // The first fault that applies is the one reported. Surplus decimals are refused, not rounded,
    // even when they are zeros: "1.000" fails with 2 places.
    if (foreign || !anyDigit || (!typed.empty() && typed.front() == ','))
        fault = PictureFault::NotANumber;
    else if (points > 1)
        fault = PictureFault::TwoPoints;
    else if (negative && !sign_)
        fault = PictureFault::Negative;
    else if (static_cast<int>(fraction.size()) > places_)
        fault = PictureFault::TooManyPlaces;
    else if (static_cast<int>(whole.size()) > wholeDigits(fieldDigits))
        fault = PictureFault::TooLarge;
    if (fault != PictureFault::None)
        return {Decimal(0, places_), fault};

    // The checks above keep this subtraction from wrapping and the digits at 18 or fewer, so the
    // units cannot overflow. With 2 places "1,234.5" gives "1234" and "50", hence 123450 units.
    fraction.append(static_cast<size_t>(places_) - fraction.size(), '0');
    int64_t units = 0;
    for (char c : whole + fraction) units = units * 10 + (c - '0');
    return {Decimal(negative ? -units : units, places_)};
}

// All nines in the digits allowed: "n9.2" has 6 whole digits and 2 places, so 10^8 - 1 units, or
// 999,999.99.
Decimal NumberPicture::largest(int fieldDigits) const {
    return Decimal(pow10(wholeDigits(fieldDigits) + places_) - 1, places_);
}

std::string NumberPicture::accepts(int fieldDigits) const {
    const Decimal top = largest(fieldDigits);
    // The sign's character is already taken off in wholeDigits, so the lower limit simply mirrors
    // the upper one.
    const Decimal bottom = sign_ ? Decimal(-top.units(), places_) : Decimal(0, places_);
    std::string words = places_ ? "a number from " : "a whole number from ";
    words += plainText(bottom, places_, true) + " to " + plainText(top, places_, true);
    if (places_)
        words += " with at most " + placesInWords(places_);
    return words;
}

// Pass the same fieldDigits as to read, or the limits named will not be those that refused the
// text.
std::string NumberPicture::refusal(PictureFault fault, std::string_view fieldName,
                                   int fieldDigits) const {
    const std::string name(fieldName);
    std::string text;
    switch (fault) {
        case PictureFault::None:
            return {};
        case PictureFault::NotANumber:
            text = "The value typed for " + name + " is not a number.";
            break;
        case PictureFault::TwoPoints:
            text = "The value typed for " + name + " has more than one decimal point.";
            break;
        case PictureFault::TooManyPlaces:
            text = places_ ? "The value typed for " + name + " has more than " +
                                 placesInWords(places_) + "."
                           : "The value typed for " + name + " has decimals.";
            break;
        case PictureFault::TooLarge: {
            const int digits = wholeDigits(fieldDigits);
            text = "The value typed for " + name + " has more than " + std::to_string(digits) +
                   (digits == 1 ? " digit" : " digits") +
                   (places_ ? " before the decimal point." : ".");
            break;
        }
        case PictureFault::Negative:
            text = "The value typed for " + name + " is negative.";
            break;
    }
    return text + "  " + name + " accepts " + accepts(fieldDigits) + ".";
}

}  // namespace velmora::data
