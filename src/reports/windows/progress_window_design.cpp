/*
 * Builds the report progress design once, from the general progress design, and hands out that
 * same object.
 */
#include "reports/windows/progress_window_design.h"

#include "ui/progress_design.h"

namespace velmora::reports {

const ui::WindowDesign& progressWindowDesign() {
    static const ui::WindowDesign design =
        ui::progressDesign("ReportProgress", "Generating Report", "Report", "Report progress");
    return design;
}

}  // namespace velmora::reports
