/*
 * Stands between Qt and the receivers of its events: notify() first records the kind of input,
 * then delivers the event, with the baton held if a running procedure owns the receiver. The
 * record is one variable for the whole process, read and cleared by the free functions here.
 */
#include "app/application.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/procedure.h"

namespace velmora::app {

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

// Only presses change the record; releases, moves and other events leave it. Qt sends a
// double-click event in place of the second press, so both types count.
void noteInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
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
        default:
            break;
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends when the frame has closed and every procedure has ended, not when the
    // last window happens to close.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    noteInput(event);
    if (Procedure* owner = Procedure::owning(receiver); owner && owner->isRunning()) {
        // Lives until the delivery below has returned, so the whole handler runs under the baton.
        ScopedBaton baton(owner->thread());
        return QApplication::notify(receiver, event);
    }
    return QApplication::notify(receiver, event);
}

}  // namespace velmora::app
