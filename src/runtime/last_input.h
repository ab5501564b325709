#pragma once
// The last key or mouse button the user pressed.  A procedure looks at it when it starts: a
// right click that opened a window is forgotten, so that the new window does not act on it.
// The program's Application notes every input event it delivers.

class QEvent;

namespace velmora::runtime {

// The last input the user gave (a key or a mouse button press) was the right mouse button.
bool lastInputWasRightClick();
// Forgets the last input, so that nothing acts on it any more.
void forgetLastInput();
// Takes note of an input event.
void noteInput(const QEvent* event);

}  // namespace velmora::runtime
