#pragma once
// The browses over ROSTER.  browsestandad lists the entire roster in railroad order and is
// where models are added: thumb stops and the step locator on the model's railroad marks.

#include "browse/browse_spec.h"

namespace velmora::browse {

// The model buttons' captions, which the right-click menus repeat.
inline constexpr char kAddModel[] = "&Add a New Model";
inline constexpr char kChangeModel[] = "&View/Change the Highlighted Model";
inline constexpr char kDeleteModel[] = "&Delete the Highlighted Model";

// ROSTER by ROS:STANDARD (railroad, category, model, road number), unrestricted.
BrowseSpec browsestandadSpec();

// The models of one railroad (tab 1, ROS:STANDARD), category (tab 2, ROS:STANDARD), scale
// (tab 3, ROS:SCALE), or every model with a manufacturer (tab 4, ROS:MODELINFO); incremental
// locators.  The ranges come from RosterRangeHooks over browserosterRanges().
BrowseSpec browserosterSpec();
// The models of one category with their current value (ROS:STANDARD); incremental locator on
// the model, no insert or delete.  Ranges: pickInsCatRanges().
BrowseSpec pickInsCatSpec();

}  // namespace velmora::browse
