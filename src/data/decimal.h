#pragma once
// Exact decimal numbers as the record buffers hold them: a signed count of units of
// 10^-places.  Packed fields store sign and digits two to a byte; a field of n bytes holds up
// to 2n-1 digits.  No floating point anywhere in here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::data {

class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(int64_t units, int places) : units_(units), places_(places) {}
    static constexpr Decimal fromInteger(int64_t value) { return Decimal(value, 0); }

    // Parses "12.5", "-3", "1,234.50", " 7 ".  Fails on anything else, and when the value has
    // more decimals than `places` allows to be exact (unless `places` < 0: keep what is given).
    static std::optional<Decimal> parse(std::string_view text, int places = -1);

    int64_t units() const { return units_; }
    int places() const { return places_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // The same value with `places` decimals; digits below are rounded half away from zero.
    Decimal rescaled(int places) const;
    // Number of integer and fraction digits written out (no sign).
    int digitCount() const;

    // Plain text: "-12.50", "0", "3" (places as held).
    std::string toString() const;
    // The same text into `out`, which has room for TextRoom characters; returns its end.
    // Whole-file passes write every value this way, without a string each.
    static constexpr int TextRoom = 24;
    char* write(char* out) const;

    // Exact arithmetic; the result has the larger number of places.  Overflow of the 18-digit
    // range is reported by `ok` being cleared.
    Decimal plus(const Decimal& other, bool* ok = nullptr) const;
    Decimal minus(const Decimal& other, bool* ok = nullptr) const;

    friend int compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }

private:
    int64_t units_ = 0;
    int places_ = 0;
};

int compare(const Decimal& a, const Decimal& b);

// Packed form of a field of `bytes` bytes with `places` decimals.  The first nibble is the
// sign (0 positive, 0xD negative); the 2n-1 digit nibbles follow, most significant first.
// `pack` fails when the value has more digits than the field holds.
bool packDecimal(const Decimal& value, std::span<uint8_t> field, int places);
Decimal unpackDecimal(std::span<const uint8_t> field, int places);
// Largest number of digits a packed field of `bytes` bytes holds.
constexpr int packedDigits(int bytes) { return 2 * bytes - 1; }

}  // namespace velmora::data
