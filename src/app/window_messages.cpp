/*
 * Decides the text of one status bar label from four sources and rewrites it whenever one of them
 * may have changed. The setters, the focus and activation signals and the event filter store what
 * they learn and then call show(), which asks text() for the winner. Its order is: open menu,
 * visible window of its own, focused control, active document window.
 */
#include "app/window_messages.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>

namespace velmora::app {

WindowMessages::WindowMessages(QMainWindow* frame, QMdiArea* area, QLabel* zone)
    : QObject(frame), frame_(frame), area_(area), zone_(zone) {
    // The status tips that reach the frame would otherwise become the status bar's passing
    // messages, which hide the zones.
    frame_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { show(); });
    connect(area_, &QMdiArea::subWindowActivated, this, [this] { show(); });
}

void WindowMessages::setWindowMessage(const QString& text) {
    // The message is tied to the document window active at this moment; text() leaves it out while
    // another one is active.
    messageOwner_ = area_->activeSubWindow();
    windowMessage_ = text;
    show();
}

void WindowMessages::setOwnWindowMessage(const QWidget* window, const QString& text) {
    if (ownWindow_ != window) {
        if (ownWindow_) {
            const_cast<QWidget*>(ownWindow_.data())->removeEventFilter(this);
        }
        ownWindow_ = window;
        if (window) {
            // Told when it hides or goes, so that its message goes with it.
            const_cast<QWidget*>(window)->installEventFilter(this);
            // Qt clears ownWindow_ before it emits destroyed, so text() already passes over the
            // message here.
            connect(window, &QObject::destroyed, this, [this] { show(); });
        }
    }
    ownWindowMessage_ = text;
    show();
}

bool WindowMessages::menuIsShowing() const {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) ||
           frame_->menuBar()->activeAction();
}

QString WindowMessages::focusMessage() const {
    QMdiSubWindow* active = area_->activeSubWindow();
    // The nearest status tip wins. The climb stops before the document window itself, and after a
    // widget that is a window of its own.
    for (QWidget* at = QApplication::focusWidget(); at && active && at != active;
         at = at->parentWidget()) {
        if (!at->statusTip().isEmpty()) {
            return at->statusTip();
        }
        if (at->isWindow()) {
            break;
        }
    }
    return {};
}

QString WindowMessages::text() const {
    // menuMessage_ can outlast its menu, so it counts only while a menu is open.
    if (!menuMessage_.isEmpty() && menuIsShowing()) {
        return menuMessage_;
    }
    if (ownWindow_ && ownWindow_->isVisible() && !ownWindowMessage_.isEmpty()) {
        return ownWindowMessage_;
    }
    const QString control = focusMessage();
    if (!control.isEmpty()) {
        return control;
    }
    QMdiSubWindow* active = area_->activeSubWindow();
    return active && active == messageOwner_ ? windowMessage_ : QString();
}

void WindowMessages::show() {
    zone_->setText(text());
}

bool WindowMessages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ownWindow_ && event->type() == QEvent::Hide) {
        ownWindowMessage_.clear();
        show();
        // Not consumed: the window still has to see its own hide event.
        return false;
    }
    if (watched == frame_ && event->type() == QEvent::StatusTip) {
        // Only the menus speak as the pointer moves: their items' messages.
        menuMessage_ = menuIsShowing() ? static_cast<QStatusTipEvent*>(event)->tip() : QString();
        show();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::app
