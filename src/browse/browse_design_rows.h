#pragma once
// Rows of a browse window's design that every browse writes the same way: its list (the
// control BrowseWindow puts its list control in) and its buttons, each carrying the
// BrowseControl it presses as its number.  Plain tables, written beside the engine's specs.

#include "browse/browse_events.h"
#include "ui/window_design.h"

namespace velmora::browse {

// The status text of every browse window and its list.
inline constexpr char kBrowsingRecords[] = "Browsing Records";

ui::ControlDesign browseList(const char* purpose, ui::Place at);

ui::ControlDesign browseButton(BrowseControl control, const char* name, const char* text,
                               ui::Place at, ui::FontDesign font, const char* icon);

// The button that prints a roster list, in bold of `points`, on a tab or the window.
ui::ControlDesign printButton(const char* name, ui::Place at, double points,
                              const char* onTab = nullptr);

// The search box of a roster browse (FindBox): its prompt, the box `width` units wide from the
// window's left, with the status `message`, and the note of how many were found beside it.
// `tip`: the box's tooltip (the syntax, where the window has no line for it).
ui::ControlDesign findPrompt();
ui::ControlDesign findBox(int width, const char* message, const char* tip = nullptr);
// The note runs up to `right`, where the window's Help button begins.
ui::ControlDesign findNote(int width, int right = 333);

}  // namespace velmora::browse
