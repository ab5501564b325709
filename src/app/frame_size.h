#pragma once
// How large the frame opens when no place of its own has been saved: at least its designed
// size, and large enough that the largest document window, at its designed place and with its
// frame and title bar, fits in the client area without scrolling; never larger than the screen
// leaves room for.
//
//     const QSize size = openingFrameSize(designed, frame->size() - area->size(),
//                                         documentRoom(units, area->style()), screen);

#include <QSize>

#include <vector>

#include "ui/dialog_units.h"
#include "ui/window_design.h"

class QStyle;

namespace velmora::app {

// The document windows of the program: the browses and the update forms.
std::vector<const ui::WindowDesign*> documentDesigns();

// The client area the largest of them needs, in pixels of `units`, decorated by `style`.
QSize documentRoom(const ui::DialogUnits& units, const QStyle* style);

// The frame's opening size: `designed`, grown so that `room` fits inside the frame's bars
// (`chrome`: the frame's size less its client area), bounded by `screen` (the available
// desktop less the window system's borders).
QSize openingFrameSize(QSize designed, QSize chrome, QSize room, QSize screen);

}  // namespace velmora::app
