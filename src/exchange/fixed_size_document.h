#pragma once
// The exchange windows are of fixed size in the frame: they can be moved, minimised and closed,
// not resized or maximised.  Called from a procedure's beforeShow() with its window.

class QWidget;

namespace velmora::exchange {

// Does nothing for a window outside the frame.
void keepFixedSizeInTheFrame(QWidget* window);

}  // namespace velmora::exchange
