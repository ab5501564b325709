#pragma once
// The text a report item shows for a value through its display picture ("s30", "n_12",
// "n10.2", "n-15.2", "d2"), and the page number as "Page " followed by four positions.
// Numbers come without the blanks their picture leads with: in a proportional font a blank is
// narrower than a digit, so the item aligns the bare number in its box instead.  Texts stay in
// the single-byte character set of the records; the painter converts them.

#include <string>
#include <string_view>

#include "reports/report_values.h"

namespace velmora::reports {

std::string formatValue(const ReportValue& value, std::string_view picture);
std::string formatDate(const RunDate& date, std::string_view picture);
std::string pageNumberText(int page);

}  // namespace velmora::reports
