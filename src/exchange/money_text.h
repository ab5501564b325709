#pragma once
// Amounts of money as spreadsheets and other programs write them, in the file's own
// convention: "$1,234.50", "1.234,50 €", "12.5", "1 234,50".  Currency signs and blanks go;
// the separator that comes last is the decimal one when both appear, a separator that appears
// twice is a thousands separator, and one separator followed by exactly three digits ("1,234")
// is read by the file's convention.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::exchange {

// The amount as a plain decimal with a point ("1234.50", "-3"); nothing when the text is not
// an amount.  Blank text is "0".
std::optional<std::string> plainMoney(std::string_view text, bool decimalComma);

}  // namespace velmora::exchange
