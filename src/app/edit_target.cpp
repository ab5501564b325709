#include "app/edit_target.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

namespace velmora::app {

namespace {

bool isMenu(const QWidget* widget) {
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

bool toTheMenu(const QFocusEvent* focus) {
    return focus->reason() == Qt::MenuBarFocusReason || focus->reason() == Qt::PopupFocusReason;
}

}  // namespace

EditTarget& EditTarget::instance() {
    static EditTarget* keeper = [] {
        auto* made = new EditTarget(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *keeper;
}

QWidget* EditTarget::target() {
    // Acted on once: the selection is the entry's own again from here on.
    const auto forget = qScopeGuard([this] { selectionStart_ = -1; });
    QWidget* focus = QApplication::focusWidget();
    if (!focus || isMenu(focus)) {
        focus = entry_ && entry_->isVisible() ? entry_.data() : nullptr;
    }
    // The menu may have handed the focus back already, without the selection.
    if (focus && focus == entry_) {
        restoreSelection();
    }
    return focus;
}

void EditTarget::restoreSelection() {
    auto* line = qobject_cast<QLineEdit*>(entry_.data());
    // The text may have changed meanwhile (Cut took the selection away): nothing to give back.
    if (!line || selectionStart_ < 0 || line->hasSelectedText() ||
        selectionStart_ + selectionLength_ > line->text().size()) {
        return;
    }
    // The cursor stays at the end the user moved it to.
    if (cursor_ == selectionStart_) {
        line->setSelection(selectionStart_ + selectionLength_, -selectionLength_);
    } else {
        line->setSelection(selectionStart_, selectionLength_);
    }
}

bool EditTarget::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the entry itself handles the change, so that the selection is still there.
    if (event->type() == QEvent::FocusOut) {
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && toTheMenu(static_cast<QFocusEvent*>(event))) {
            entry_ = line;
            selectionStart_ = line->selectionStart();
            selectionLength_ = line->selectedText().size();
            cursor_ = line->cursorPosition();
        }
    } else if (event->type() == QEvent::FocusIn && watched == entry_) {
        if (toTheMenu(static_cast<QFocusEvent*>(event))) {
            // Back from the menu: the entry as the user left it, once Qt has done its part.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    restoreSelection();
                    selectionStart_ = -1;
                },
                Qt::QueuedConnection);
        } else {
            selectionStart_ = -1;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::app
