#pragma once
// Access keys in the frame's document windows.  A document window is not a window of its own to
// Qt: its buttons' access keys and the frame menu's letters compete in one window, and the menu
// won (Alt+V opened View instead of pressing "&View/Change ...").  The active document window
// goes first: Alt with a letter that one of its enabled, visible controls carries presses that
// button (or gives the focus to that prompt's entry; several controls with the letter take the
// focus in turn), and the frame's menu takes only the letters no control of it claims.
//
//     DocumentMnemonics::install();   // once, by the frame

#include <QObject>
#include <QPointer>

#include <vector>

class QKeyEvent;
class QWidget;

namespace velmora::app {

class DocumentMnemonics : public QObject {
  public:
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
    // The controls of the active document window that carry the key's letter.
    static std::vector<QWidget*> claimants(const QKeyEvent* key);
    static void activate(const std::vector<QWidget*>& controls);

    int pendingKey_ = 0;
};

}  // namespace velmora::app
