/*
 * Keeps a number as a whole count of units of 10^-places and converts it between text, packed
 * record bytes and other numbers of places. Parsing, adding and comparing go through widen, which
 * scales units up and reports when the result would not fit an int64. Going down in places can
 * lose digits, so that is left to rescaled, which rounds. Packing stores no places in the bytes,
 * so whoever unpacks a field must pass the same places it was packed with.
 */
#include "data/decimal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace velmora::data {
namespace {

constexpr int MaxDigits = 18;  // what an int64 holds exactly, with room for one carry

constexpr int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

int digitsOf(int64_t v) {
    // Negated as unsigned, because the lowest int64 has no positive counterpart.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    int n = 1;
    while (u >= 10) {
        u /= 10;
        ++n;
    }
    return n;
}

// Brings `d` to `places` decimals when that is exact (more places); false on overflow.
bool widen(const Decimal& d, int places, int64_t* out) {
    int shift = places - d.places();
    if (shift < 0)
        return false;
    // Beyond 18 places the factor itself would not fit an int64, so just zero, which needs no
    // factor, can be widened that far.
    if (shift > MaxDigits)
        return d.isZero() ? (*out = 0, true) : false;
    int64_t factor = pow10(shift);
    // Dividing the limit tests for overflow before it happens, since signed overflow is undefined.
    // With a factor of 100 the largest units that pass are 92233720368547758.
    if (d.units() != 0 && std::llabs(d.units()) > std::numeric_limits<int64_t>::max() / factor) {
        return false;
    }
    *out = d.units() * factor;
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text, int places) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (i == end)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    int64_t units = 0;
    // fraction stays -1 until the point is seen and counts decimals from then on. A second point,
    // or a comma after the point, therefore falls through to the digit test and fails.
    int digits = 0, fraction = -1;
    bool sawDigit = false;
    for (; i < end; ++i) {
        char c = text[i];
        if (c == ',' && fraction < 0 && sawDigit)
            continue;  // thousands separator
        if (c == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        sawDigit = true;
        if (fraction >= 0)
            ++fraction;
        // Zeros before the point do not use up the 18 digits; zeros after it do, as they set the
        // scale: "0.05" gives 5 units with two decimals.
        if (units == 0 && c == '0' && fraction < 0)
            continue;  // leading zeros
        if (++digits > MaxDigits)
            return std::nullopt;
        units = units * 10 + (c - '0');
    }
    // Reached without a digit by a lone sign or a lone point.
    if (!sawDigit)
        return std::nullopt;
    int held = fraction < 0 ? 0 : fraction;
    Decimal value(negative ? -units : units, held);
    if (places < 0)
        return value;
    if (held > places) {
        // Extra decimals are fine as long as they are zeros.
        Decimal r = value.rescaled(places);
        // Widening the rounded value back shows whether a nonzero decimal was dropped. With one
        // place allowed, 12.50 goes 1250, 125, 1250 and passes; 12.55 goes 1255, 126, 1260 and
        // fails.
        Decimal back = r;
        int64_t widened = 0;
        if (!widen(back, held, &widened) || widened != value.units())
            return std::nullopt;
        return r;
    }
    int64_t widened = 0;
    if (!widen(value, places, &widened))
        return std::nullopt;
    return Decimal(widened, places);
}

Decimal Decimal::rescaled(int places) const {
    // Units that do not fit at the larger scale are held at the int64 limit on their side of zero;
    // the caller gets no other sign of it.
    if (places >= places_) {
        int64_t out = 0;
        if (widen(*this, places, &out))
            return Decimal(out, places);
        return Decimal(
            units_ < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max(),
            places);
    }
    int64_t factor = pow10(places_ - places);
    int64_t q = units_ / factor, r = units_ % factor;
    // The remainder carries the sign of the units, so its size is compared and the step goes away
    // from zero: 1.25 to one place is 125 / 10 = 12, remainder 5, giving 1.3; -1.25 gives -1.3.
    if (std::llabs(r) * 2 >= factor)
        q += units_ < 0 ? -1 : 1;
    return Decimal(q, places);
}

int Decimal::digitCount() const {
    int n = digitsOf(units_);
    // Below one, the zero before the point counts too: 5 units at two places are 0.05, three
    // digits.
    return n < places_ + 1 ? places_ + 1 : n;
}

std::string Decimal::toString() const {
    char text[TextRoom];
    return std::string(text, write(text));
}

// Writes no terminating zero; the returned end is the only mark of the length.
char* Decimal::write(char* out) const {
    uint64_t u = units_ < 0 ? 0 - static_cast<uint64_t>(units_) : static_cast<uint64_t>(units_);
    char digits[TextRoom];
    char* end = std::to_chars(digits, digits + sizeof digits, u).ptr;
    int count = static_cast<int>(end - digits);
    if (units_ < 0)
        *out++ = '-';
    if (places_ <= 0)
        return std::copy(digits, end, out);
    // 1250 units at two places split into "12" and "50".
    if (count > places_) {
        out = std::copy(digits, end - places_, out);
        *out++ = '.';
        return std::copy(end - places_, end, out);
    }
    // Fewer digits than places: 5 units of 0.01 are 0.05.
    *out++ = '0';
    *out++ = '.';
    for (int i = count; i < places_; ++i) *out++ = '0';
    return std::copy(digits, end, out);
}

Decimal Decimal::plus(const Decimal& other, bool* ok) const {
    int places = places_ > other.places_ ? places_ : other.places_;
    int64_t a = 0, b = 0, sum = 0;
    // The first step that fails stops the rest, and the result is then zero at the larger number
    // of places.
    bool fine =
        widen(*this, places, &a) && widen(other, places, &b) && !__builtin_add_overflow(a, b, &sum);
    if (ok)
        *ok = fine;
    return Decimal(fine ? sum : 0, places);
}

Decimal Decimal::minus(const Decimal& other, bool* ok) const {
    return plus(Decimal(-other.units_, other.places_), ok);
}

int compare(const Decimal& a, const Decimal& b) {
    int places = a.places() > b.places() ? a.places() : b.places();
    int64_t x = 0, y = 0;
    // At common places the units compare directly, so 1.5 and 1.50 are equal.
    if (widen(a, places, &x) && widen(b, places, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    // Out of the exact range only when one value is huge; the signs and magnitudes decide.
    long double lx = static_cast<long double>(a.units()) / pow10(a.places());
    long double ly = static_cast<long double>(b.units()) / pow10(b.places());
    return lx < ly ? -1 : (lx > ly ? 1 : 0);
}

bool packDecimal(const Decimal& value, std::span<uint8_t> field, int places) {
    if (field.empty())
        return false;
    // Decimals beyond the field's places are rounded, not refused; only too many digits make
    // packing fail.
    Decimal v = value.places() == places ? value : value.rescaled(places);
    int capacity = packedDigits(static_cast<int>(field.size()));
    uint64_t u =
        v.units() < 0 ? 0 - static_cast<uint64_t>(v.units()) : static_cast<uint64_t>(v.units());
    static constexpr auto kPowers = [] {
        std::array<uint64_t, MaxDigits + 1> powers{};
        for (int n = 0; n <= MaxDigits; ++n) powers[n] = static_cast<uint64_t>(pow10(n));
        return powers;
    }();
    // Three bytes hold five digits, so 100000 units are refused. From ten bytes on there is room
    // for any int64, and the powers table has no entry to ask. The field is still untouched when
    // this fails.
    if (capacity < MaxDigits + 1 && u >= kPowers[capacity])
        return false;
    // Two digits to a byte from the least significant end; the first byte's high half is the
    // sign.  Every record read packs its numbers, so a digit pair is one division and a look-up.
    static constexpr auto kPairs = [] {
        std::array<uint8_t, 100> pairs{};
        for (int n = 0; n < 100; ++n) pairs[n] = static_cast<uint8_t>(((n / 10) << 4) | (n % 10));
        return pairs;
    }();
    // -1234 in three bytes: 34 goes into the last byte, 12 into the middle one, and the first
    // becomes 0xD0.
    for (size_t i = field.size() - 1; i > 0; --i) {
        field[i] = kPairs[u % 100];
        u /= 100;
    }
    field[0] = static_cast<uint8_t>((v.units() < 0 ? 0xD0 : 0x00) | (u % 10));
    return true;
}

Decimal unpackDecimal(std::span<const uint8_t> field, int places) {
    int nibbles = static_cast<int>(field.size()) * 2;
    int64_t units = 0;
    // Starts at 1 to step over the sign nibble; odd positions are low halves, even ones high
    // halves.
    for (int n = 1; n < nibbles; ++n) {
        uint8_t b = field[n / 2];
        uint8_t digit = n % 2 ? (b & 0x0F) : (b >> 4);
        // A nibble above 9 is no decimal digit and is read as 9.
        units = units * 10 + (digit > 9 ? 9 : digit);
    }
    // Any nonzero sign nibble means negative, not just 0xD. An empty field gives zero.
    bool negative = (field.empty() ? 0 : field[0] >> 4) != 0;
    return Decimal(negative ? -units : units, places);
}

}  // namespace velmora::data
