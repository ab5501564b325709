/*
 * Turns an amount as written into digits with an optional minus and point, or into nothing.
 * plainMoney strips blanks and currency signs, takes off one leading sign, settles which separator
 * is the decimal one, and hands the whole part to groupedDigits, which removes the thousands
 * separators. Both parts must pass digitsOnly, so stray letters reject the text.
 */
#include "exchange/money_text.h"

#include <vector>

namespace velmora::exchange {
namespace {

// Blanks and currency signs as UTF-8 sequences.
constexpr std::string_view Dropped[] = {" ",
                                        "\t",
                                        "\xC2\xA0" /* no-break space */,
                                        "\xE2\x80\xAF" /* narrow no-break space */,
                                        "\xE2\x80\x89" /* thin space */,
                                        "$",
                                        "\xE2\x82\xAC" /* euro */,
                                        "\xC2\xA3" /* pound */,
                                        "\xC2\xA5" /* yen */,
                                        "\xC2\xA2" /* cent */};

// An empty string fails too, which is how a lone "-" or a trailing separator as in "5." is
// refused.
bool digitsOnly(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return !s.empty();
}

// "1,234,567" with `separator` between groups of three; false when the groups are not so.
bool groupedDigits(std::string_view s, char separator, std::string* digits) {
    std::vector<std::string_view> groups;
    size_t start = 0;
    // Runs one step past the end so that the last group is stored as well.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == separator) {
            groups.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        const bool sized =
            g == 0 ? groups[g].size() >= 1 && groups[g].size() <= 3 : groups[g].size() == 3;
        // Group sizes count only once a separator is present: "1234567" passes whole, while
        // "1,23,456" fails on its middle group.
        if (!digitsOnly(groups[g]) || (groups.size() > 1 && !sized))
            return false;
        *digits += groups[g];
    }
    return true;
}

}  // namespace

std::optional<std::string> plainMoney(std::string_view text, bool decimalComma) {
    std::string s;
    for (size_t i = 0; i < text.size();) {
        bool dropped = false;
        for (std::string_view d : Dropped) {
            // substr shortens itself near the end of the text, so a partial sequence there cannot
            // match.
            if (text.substr(i, d.size()) == d) {
                i += d.size();
                dropped = true;
                break;
            }
        }
        if (!dropped)
            s += text[i++];
    }
    // A currency sign with no figure also ends here.
    if (s.empty())
        return "0";
    std::string sign;
    if (s.front() == '-' || s.front() == '+') {
        if (s.front() == '-')
            sign = "-";
        s.erase(0, 1);
    }
    const size_t lastPoint = s.rfind('.'), lastComma = s.rfind(',');
    char decimal = 0;
    if (lastPoint != std::string::npos && lastComma != std::string::npos) {
        decimal = lastPoint > lastComma ? '.' : ',';
    } else if (lastPoint != std::string::npos || lastComma != std::string::npos) {
        // With a single kind of separator, "12,5" has one digit after it and so is a decimal in
        // either convention; "1,234" gives "1.234" with decimalComma and "1234" without.
        const char only = lastPoint != std::string::npos ? '.' : ',';
        const size_t at = s.rfind(only);
        const bool once = s.find(only) == at;
        if (!once)
            decimal = 0;  // "1.234.567": thousands only
        else if (s.size() - at - 1 == 3)
            decimal = (only == ',') == decimalComma ? only : 0;
        else
            decimal = only;
    }
    std::string whole = s, fraction;
    if (decimal) {
        const size_t at = s.rfind(decimal);
        whole = s.substr(0, at);
        fraction = s.substr(at + 1);
        if (!digitsOnly(fraction))
            return std::nullopt;
    }
    // The separator that is not the decimal one; in "1.234,50" the comma is decimal, so the whole
    // part "1.234" is split at the point.
    const char thousands = decimal == '.'   ? ','
                           : decimal == ',' ? '.'
                                            : (lastPoint != std::string::npos ? '.' : ',');
    std::string digits;
    // ".5" becomes "0.5".
    if (whole.empty() && !fraction.empty())
        digits = "0";
    else if (!groupedDigits(whole, thousands, &digits))
        return std::nullopt;
    return sign + digits + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace velmora::exchange
