#pragma once
// The browses over ROSTER, each one table: what the engine reads and what its window shows,
// every caption written once (the model buttons' captions are also the right-click menu's).
// browsestandad lists the entire roster in railroad order and is where models are added: thumb
// stops and the step locator on the model's railroad marks.

#include "browse/browse_spec.h"
#include "ui/window_design.h"

namespace velmora::browse {

struct RosterBrowseTable {
    BrowseSpec spec;
    ui::WindowDesign design;
    // Resting on a model shows its first photo in a tip (none where the roster keeps no photos).
    bool photoTip = false;
};

// The sheet of Browseroster's tabs; the tab in front is the sort order in force.
inline constexpr char kRosterSheet[] = "rosterSheet";

// ROSTER by ROS:STANDARD (railroad, category, model, road number), unrestricted; over the list
// the search by words.
const RosterBrowseTable& entireRosterBrowse();
// The models of one railroad (tab 1, ROS:STANDARD), category (tab 2, ROS:STANDARD), scale
// (tab 3, ROS:SCALE), or every model with a manufacturer (tab 4, ROS:MODELINFO); incremental
// locators.  The ranges come from RosterRangeHooks over browserosterRanges().
const RosterBrowseTable& browserosterBrowse();
// The models of one category with their current value (ROS:STANDARD); incremental locator on
// the model, no insert or delete.  Ranges: pickInsCatRanges().
const RosterBrowseTable& pickInsCatBrowse();

// The tables' specs, for the engine alone.
BrowseSpec browsestandadSpec();
BrowseSpec browserosterSpec();
BrowseSpec pickInsCatSpec();

}  // namespace velmora::browse
