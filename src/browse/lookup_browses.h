#pragma once
// The four browses over the small files: railroads, equipment categories and model scales
// (maintenance lists from the menu, pick lists in select mode), and the collector's user
// information.

#include "browse/browse_spec.h"

namespace velmora::browse {

// ROADNAME by reporting marks, thumb stops and step locator on the marks.
BrowseSpec roadnameBrowseSpec();
// RRCAT by category, thumb stops and step locator on the category.
BrowseSpec rrcatBrowseSpec();
// SCALES in the order the scales were entered: no stops, no locator, an approximate thumb.
BrowseSpec scalesBrowseSpec();
// RRUSER in record order, with only a change button (the window's Edit button).
BrowseSpec userBrowseSpec();

}  // namespace velmora::browse
