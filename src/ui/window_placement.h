#pragma once
// Where a window of its own first appears: centred over the frame, or over the screen when
// there is no frame.

class QWidget;

namespace velmora::ui {

void centreOverFrame(QWidget* window);

}  // namespace velmora::ui
