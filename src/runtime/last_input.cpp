/*
 * Keeps the kind of the latest key or mouse press in one variable for the whole program. Asking
 * does not clear it, so a right click counts until another press or forgetLastInput replaces it.
 */
#include "runtime/last_input.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora::runtime {

namespace {

enum class LastInput { None, Key, LeftButton, RightButton, OtherButton };

LastInput lastInput = LastInput::None;

}  // namespace

bool lastInputWasRightClick() {
    return lastInput == LastInput::RightButton;
}

void forgetLastInput() {
    lastInput = LastInput::None;
}

void noteInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a double click as this type.
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            lastInput = mouse->button() == Qt::RightButton  ? LastInput::RightButton
                        : mouse->button() == Qt::LeftButton ? LastInput::LeftButton
                                                            : LastInput::OtherButton;
            break;
        }
        case QEvent::KeyPress:
            lastInput = LastInput::Key;
            break;
        // Releases and moves leave the noted press standing.
        default:
            break;
    }
}

}  // namespace velmora::runtime
