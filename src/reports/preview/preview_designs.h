#pragma once
// The preview's three windows as tables: "Report Preview" with its menu, toolbar and status
// bar (its pages are placed at run time), "Jump to a Report Page" and "Change the Report
// Display".

#include "ui/window_design.h"

namespace velmora::reports::preview {

const ui::WindowDesign& previewWindowDesign();
const ui::WindowDesign& jumpWindowDesign();
const ui::WindowDesign& displayWindowDesign();

}  // namespace velmora::reports::preview
