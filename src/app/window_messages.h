#pragma once
// What zone 1 of the frame's status bar says: the message of the control that has the focus
// (its status tip, or that of a control around it), else the message of the active document
// window, else nothing; while a menu item is highlighted, that item's message.  Controls do
// not speak on hover, so a window's message stays while the mouse rests on another window, and
// the zone clears when the last window has closed.  A small window of its own without a status
// bar (a preview's jump window) speaks here too, for as long as it is shown.
//
//     messages_ = new WindowMessages(frame, area, zone1);
//     messages_->setWindowMessage(text);   // from the active window (runtime::showStatusText)

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace velmora::app {

class WindowMessages : public QObject {
  public:
    WindowMessages(QMainWindow* frame, QMdiArea* area, QLabel* zone);

    // The active document window's own message.
    void setWindowMessage(const QString& text);
    // The message of `window`, a window of its own, until it is hidden or gone.
    void setOwnWindowMessage(const QWidget* window, const QString& text);
    QString text() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show();
    QString focusMessage() const;
    bool menuIsShowing() const;

    QMainWindow* frame_;
    QMdiArea* area_;
    QLabel* zone_;
    QPointer<QMdiSubWindow> messageOwner_;
    QString windowMessage_;
    QPointer<const QWidget> ownWindow_;
    QString ownWindowMessage_;
    QString menuMessage_;
};

}  // namespace velmora::app
