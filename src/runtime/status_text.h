#pragma once
// Where a window's status-bar message goes: a zone of the frame's status bar.  The frame is
// the port while it is open; a window shown without a frame (in a test, say) says its message
// to nobody.  The windows only say what to show:
//
//     runtime::showStatusText(QStringLiteral("Browsing Records"));

#include <QString>

class QWidget;

namespace velmora::runtime {

class StatusTextPort {
  public:
    virtual ~StatusTextPort() = default;
    virtual void setStatusText(int zone, const QString& text) = 0;
    // The message of a small window of its own that has no status bar: it stands in zone 1
    // while that window is shown, and goes with it.
    virtual void setWindowStatusText(const QWidget* window, const QString& text) {
        (void)window;
        setStatusText(1, text);
    }
};

// The frame installs itself when it opens and removes itself (nullptr) when it closes.
void setStatusTextPort(StatusTextPort* port);
StatusTextPort* statusTextPort();

// Shows `text` in a zone of the frame's status bar; zone 1 is the one for window messages.
void showStatusText(const QString& text, int zone = 1);
// Shows the message of `window`, a window of its own without a status bar, in zone 1 for as
// long as the window is shown.
void showWindowStatusText(const QWidget* window, const QString& text);

}  // namespace velmora::runtime
