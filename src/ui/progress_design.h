#pragma once
// The progress window of a long task (a report, an import, an export) as a table: what runs, a
// bar from 0 to 100, the percentage completed and Cancel, so that every such window looks the
// same.  Each task keeps its own copy under its own names:
//
//     static const WindowDesign design =
//         progressDesign("ReportProgress", "Generating Report", "Report", "Report progress");

#include "ui/window_design.h"

namespace velmora::ui {

// `name` is the window's object name; `accessibleName`, `task` and `bar` are what a screen
// reader calls the window (nullptr: its title), the text naming the task and the bar.
WindowDesign progressDesign(const char* name, const char* accessibleName, const char* task,
                            const char* bar);

}  // namespace velmora::ui
