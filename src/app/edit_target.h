#pragma once
// What the frame's Edit commands act on.  Opening the menu bar from the keyboard (Alt+E) takes
// the focus from the entry the user was in, and an entry that loses the focus to the menu bar
// drops its selection: Cut and Copy then had nothing to act on.  This remembers the entry and
// its selection when the menu takes the focus, gives the selection back when the focus returns,
// and names the entry as the target while the menu has the focus.
//
//     EditTarget::instance().target()   // the widget Cut, Copy and Paste act on

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velmora::app {

class EditTarget : public QObject {
  public:
    static EditTarget& instance();

    // The focus widget, or while a menu has the focus the entry it was taken from (with its
    // selection as it was).  Null when there is none.
    QWidget* target();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
    void restoreSelection();

    QPointer<QWidget> entry_;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
    int cursor_ = 0;
};

}  // namespace velmora::app
