#pragma once
// Page images written as files, one a page, in page order: a QPicture file each, drawn as
// ReportPages draws them.  The preview's tests and try-out write their pages so.

#include <string>
#include <vector>

namespace velmora::reports {

// The longest path a page image file may have.
inline constexpr int kPageImageNameLimit = 80;

using PageImageList = std::vector<std::string>;

}  // namespace velmora::reports
