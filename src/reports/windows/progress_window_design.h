#pragma once
// The progress window every report shows while it reads the roster, as a table.

#include "ui/window_design.h"

namespace velmora::reports {

const ui::WindowDesign& progressWindowDesign();

}  // namespace velmora::reports
