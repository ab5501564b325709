#include "runtime/application.h"

#include "runtime/last_input.h"
#include "runtime/procedure.h"

namespace velmora::runtime {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends when the frame has closed and every procedure has ended, not when the
    // last window happens to close.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    noteInput(event);
    if (Procedure* owner = Procedure::owning(receiver); owner && owner->isRunning()) {
        ScopedBaton baton(owner->thread());
        return QApplication::notify(receiver, event);
    }
    return QApplication::notify(receiver, event);
}

}  // namespace velmora::runtime
