#pragma once
// The windows of the railroad, category, scale and user forms, as designed (dialog units, tab
// order).  Each entry shows the record field it names; the buttons are "okButton",
// "cancelButton" and, where the form has one, "helpButton".

#include "ui/window_design.h"

namespace velmora::forms {

const ui::WindowDesign& UpdateroadnameDesign();
const ui::WindowDesign& UpdaterrcatDesign();
const ui::WindowDesign& UpdatescalesDesign();
const ui::WindowDesign& UpdateuserDesign();

}  // namespace velmora::forms
