/*
 * Builds the table for a small dialog that shows the progress of a task; only the object name and
 * three accessible names come from the caller, while title, layout and control names are the same
 * for each task.
 */
#include "ui/progress_design.h"

namespace velmora::ui {

WindowDesign progressDesign(const char* name, const char* accessibleName, const char* task,
                            const char* bar) {
    // The rows follow each other without overlap within the height of 59: text from 3 to 13, bar
    // from 15 to 27, percentage from 30 to 40, button from 42 to 57. A change to one height or
    // position has to keep the rows below it clear.
    return WindowDesign{.name = name,
                        .title = "Progress...",
                        .width = 142,
                        .height = 59,
                        .accessibleName = accessibleName,
                        .style = WindowStyle::Dialog,
                        .controls = {
                            {.kind = Kind::Text,
                             .name = "upperText",
                             .at = {0, 3, 141, 10},
                             .align = Align::Centre,
                             .accessibleName = task},
                            {.kind = Kind::ProgressBar,
                             .name = "progressBar",
                             .at = {15, 15, 111, 12},
                             .accessibleName = bar,
                             .low = 0,
                             .high = 100},
                            {.kind = Kind::Text,
                             .name = "lowerText",
                             .at = {0, 30, 141, 10},
                             .text = "0% Completed",
                             .align = Align::Centre,
                             .accessibleName = "Percentage completed"},
                            {.kind = Kind::Button,
                             .name = "cancelButton",
                             .at = {45, 42, 50, 15},
                             .text = "Cancel"},
                        }};
}

}  // namespace velmora::ui
