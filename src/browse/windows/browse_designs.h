#pragma once
// The browse windows' designs, for the checks every window design goes through.

#include <vector>

#include "browse/browse_design_rows.h"
#include "ui/window_design.h"

namespace velmora::browse {

// The railroad, category, scale and user browses; the entire roster, Browseroster, PickInsCat
// and Find Models.
std::vector<const ui::WindowDesign*> lookupBrowseDesigns();
std::vector<const ui::WindowDesign*> rosterBrowseDesigns();
// The Find Models window's table.
const ui::WindowDesign& findModelsDesign();

}  // namespace velmora::browse
