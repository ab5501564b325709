/*
 * Gives the controls of the active document window first claim on Alt with a letter or digit,
 * ahead of the frame's menu. One event filter on the application sees the key twice: at the
 * shortcut override it checks for a control with that mnemonic and claims the key, and at the key
 * press that follows it acts. pendingKey_ links the two steps. A key that no control claims takes
 * its normal course.
 */
#include "app/document_mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

namespace velmora::app {

namespace {

// The letter after a single "&" of a control's text, in upper case; 0 when none.
QChar mnemonicOf(const QString& text) {
    // Stops one short of the end, so a trailing "&" marks nothing. In "Save && &Open" the doubled
    // sign is stepped over and the result is O.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;  // "&&" is an ampersand
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

QChar mnemonicOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return mnemonicOf(button->text());
    }
    // A label counts only with a buddy, since it cannot act itself; activate() relies on this when
    // it uses buddy() without a check.
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy()) {
        return mnemonicOf(label->text());
    }
    return {};
}

// The content of the document window the focus is in, if that window is the active one.
QWidget* activeDocumentContent() {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* at = focus; at; at = at->parentWidget()) {
        if (auto* document = qobject_cast<QMdiSubWindow*>(at)) {
            return document->widget();
        }
        // A top-level window reached before any document, such as a dialog, means the focus is not
        // in a document, and its keys are left alone.
        if (at->isWindow()) {
            return nullptr;
        }
    }
    return nullptr;
}

bool isAccessKey(const QKeyEvent* key) {
    // The modifiers must be Alt alone, so Alt+Shift+S is not taken. The last condition cuts out
    // the codes between 9 and A, which are punctuation such as ":" and "@".
    return key->modifiers() == Qt::AltModifier && key->key() >= Qt::Key_0 &&
           key->key() <= Qt::Key_Z && (key->key() <= Qt::Key_9 || key->key() >= Qt::Key_A);
}

}  // namespace

void DocumentMnemonics::install() {
    static DocumentMnemonics* filter = nullptr;
    // Repeated calls install one filter only. A call before the application object exists does
    // nothing, and a later one can still succeed. The application owns the filter.
    if (!filter && QCoreApplication::instance()) {
        filter = new DocumentMnemonics(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

std::vector<QWidget*> DocumentMnemonics::claimants(const QKeyEvent* key) {
    std::vector<QWidget*> found;
    // An open popup, such as a menu, keeps its own access keys.
    if (!isAccessKey(key) || QApplication::activePopupWidget()) {
        return found;
    }
    QWidget* content = activeDocumentContent();
    if (!content) {
        return found;
    }
    // Qt's codes for these keys equal their character codes, so the code converts directly. It is
    // never null, so controls without a mnemonic do not match.
    const QChar letter = QChar(key->key()).toUpper();
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && mnemonicOf(widget) == letter) {
            found.push_back(widget);
        }
    }
    return found;
}

void DocumentMnemonics::activate(const std::vector<QWidget*>& controls) {
    if (controls.size() == 1) {
        if (auto* button = qobject_cast<QAbstractButton*>(controls.front())) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        } else if (auto* label = qobject_cast<QLabel*>(controls.front())) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    // Several controls share the letter: the focus goes to the next of them, nothing is pressed.
    QWidget* focus = QApplication::focusWidget();
    auto at = std::find_if(controls.begin(), controls.end(), [focus](QWidget* w) {
        const auto* label = qobject_cast<QLabel*>(w);
        return w == focus || (label && label->buddy() == focus);
    });
    // Goes round in a circle: of three controls, focus on the second leads to the third, and focus
    // on the third or on none of them leads to the first.
    QWidget* next = at == controls.end() || at + 1 == controls.end() ? controls.front() : *(at + 1);
    if (auto* label = qobject_cast<QLabel*>(next)) {
        next = label->buddy();
    }
    next->setFocus(Qt::ShortcutFocusReason);
}

bool DocumentMnemonics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken here, the key does not go to the frame's menu but to the focused control as a
        // key press, which is where it is carried out.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!claimants(key).empty()) {
            pendingKey_ = key->key();
            event->accept();
            return true;
        }
        // Forgets an earlier claim, so a key press that was not claimed cannot be taken for one
        // that was.
        pendingKey_ = 0;
    } else if (event->type() == QEvent::KeyPress && pendingKey_ != 0) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == pendingKey_) {
            // Cleared before activate(), because click() runs its handlers at once and they may
            // process further events that come through this filter.
            pendingKey_ = 0;
            // Asked again because focus or enabled state may have changed since the claim. The
            // press is swallowed even if no control is left, as the key was already taken from the
            // menu.
            const std::vector<QWidget*> controls = claimants(key);
            if (!controls.empty()) {
                activate(controls);
            }
            return true;
        }
        pendingKey_ = 0;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::app
