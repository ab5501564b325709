#pragma once
// The program's application object.  Every event it delivers to a window, timer or other
// object of a procedure is handled with the baton on that procedure's thread (see
// ProcedureThread), and it remembers the last key or mouse button the user pressed, which a
// procedure looks at when it starts (a right click that opened a window is forgotten so that
// the new window does not act on it).
//
// Windows tests that run procedures construct this instead of a plain QApplication.

#include <QApplication>

namespace velmora::app {

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The last input the user gave (a key or a mouse button press) was the right mouse button.
bool lastInputWasRightClick();
// Forgets the last input, so that nothing acts on it any more.
void forgetLastInput();
// Takes note of an input event; Application does this for every event it delivers.
void noteInput(const QEvent* event);

}  // namespace velmora::app
