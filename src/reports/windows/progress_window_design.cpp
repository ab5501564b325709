#include "reports/windows/progress_window_design.h"

namespace velmora::reports {

const ui::WindowDesign& progressWindowDesign() {
    using ui::Kind;
    static const ui::WindowDesign design{.name = "ReportProgress",
                                         .title = "Progress...",
                                         .width = 142,
                                         .height = 59,
                                         .accessibleName = "Generating Report",
                                         .style = ui::WindowStyle::Dialog,
                                         .controls = {
                                             {.kind = Kind::Text,
                                              .name = "upperText",
                                              .at = {0, 3, 141, 10},
                                              .align = ui::Align::Centre,
                                              .accessibleName = "Report"},
                                             {.kind = Kind::ProgressBar,
                                              .name = "progressBar",
                                              .at = {15, 15, 111, 12},
                                              .accessibleName = "Report progress",
                                              .low = 0,
                                              .high = 100},
                                             {.kind = Kind::Text,
                                              .name = "lowerText",
                                              .at = {0, 30, 141, 10},
                                              .text = "0% Completed",
                                              .align = ui::Align::Centre,
                                              .accessibleName = "Percentage completed"},
                                             {.kind = Kind::Button,
                                              .name = "cancelButton",
                                              .at = {45, 42, 50, 15},
                                              .text = "Cancel"},
                                         }};
    return design;
}

}  // namespace velmora::reports
