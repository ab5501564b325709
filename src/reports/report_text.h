#pragma once
// The text a report item shows for a value through its display picture ("s30", "n_12",
// "n10.2", "n-15.2", "d2"), and the page number as "Page " followed by four positions.
// Numbers come without the blanks their picture leads with: in a proportional font a blank is
// narrower than a digit, so the item aligns the bare number in its box instead.  Texts stay in
// the single-byte character set of the records; the painter converts them.

#include <optional>
#include <string>
#include <string_view>

#include "data/picture.h"
#include "reports/report_values.h"

namespace velmora::reports {

// An item's picture, read once for every value it shows.
struct ValuePicture {
    explicit ValuePicture(std::string_view picture);
    std::optional<data::NumberPicture> number;
    int textWidth = 0;  // "s30": 30; 0 for a picture that gives no width
};

std::string formatValue(const ReportValue& value, const ValuePicture& picture);
std::string formatDate(const RunDate& date, std::string_view picture);
std::string pageNumberText(int page);

}  // namespace velmora::reports
