#pragma once
// The program's application object.  Every event it delivers to a window, timer or other
// object of a procedure is handled with the baton on that procedure's thread (see
// ProcedureThread), and it notes the last key or mouse button the user pressed (last_input.h).
//
// Windows tests that run procedures construct this instead of a plain QApplication.

#include <QApplication>

namespace velmora::runtime {

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velmora::runtime
