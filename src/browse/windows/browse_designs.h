#pragma once
// Rows of a browse window's design that every browse writes the same way: its list (the
// control BrowseWindow puts its list control in) and its buttons, each carrying the
// BrowseControl it presses as its number.

#include "browse/browse_events.h"
#include "ui/window_design.h"

namespace velmora::browse {

// The status text of every browse window and its list.
inline constexpr char kBrowsingRecords[] = "Browsing Records";

ui::ControlDesign browseList(const char* purpose, ui::Place at);

ui::ControlDesign browseButton(BrowseControl control, const char* name, const char* text,
                               ui::Place at, ui::FontDesign font, const char* icon);

}  // namespace velmora::browse
