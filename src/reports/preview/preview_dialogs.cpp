/*
 * Runs the two small windows called from the preview. Both build their window from a design table,
 * fill the boxes, centre themselves over the caller and then filter events that reach the window
 * itself. The jump window holds its page until OK and writes it through a shared pointer; the
 * display window writes each change straight into the shared grid. Either one ends by posting a
 * close request, with the response set beforehand when the result counts.
 */
#include "reports/preview/preview_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QWidget>

#include "reports/preview/preview_designs.h"
#include "runtime/status_text.h"
#include "ui/bounded_spin_box.h"

namespace velmora::reports::preview {

namespace {

// Over the window of whoever called: the preview.
void centreOverCaller(QWidget* window, const runtime::Procedure* caller) {
    // With no caller window to centre over, the window stays where it is.
    const QWidget* over = caller ? caller->window() : nullptr;
    if (!over) {
        return;
    }
    // QWidget::move places the frame, so the frame's size is centred, not the content's. A 300 by
    // 200 window over a caller of 1000 by 800 at (100, 100) goes to (450, 400).
    QRect placed(QPoint(), window->frameGeometry().size());
    const QRect area =
        over->isWindow() ? over->frameGeometry() : QRect(over->mapToGlobal(QPoint()), over->size());
    placed.moveCenter(area.center());
    window->move(placed.topLeft());
}

// The two windows have no status bar: what their controls say, under the mouse or with the
// focus, goes to the frame's, as the window's own, so that it goes when the window closes.
bool showsMessage(const QWidget* window, const QEvent* event) {
    if (event->type() != QEvent::StatusTip) {
        return false;
    }
    runtime::showWindowStatusText(window, static_cast<const QStatusTipEvent*>(event)->tip());
    return true;
}

// The connection has the window as its context, so it ends with the window. Focus moving to
// another window, or out of the program, leaves the text alone.
void showFocusMessages(QWidget* window) {
    QObject::connect(qApp, &QApplication::focusChanged, window, [window](QWidget*, QWidget* now) {
        if (now && window->isAncestorOf(now)) {
            runtime::showWindowStatusText(window, now->statusTip());
        }
    });
}

// Qt gives the main key and the keypad's key different codes.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEscape(const QEvent* event) {
    return event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

// --- Jump to a Report Page ----------------------------------------------------------------

JumpWindow::JumpWindow(int page, int lastPage, std::shared_ptr<int> chosen)
    : Procedure(QLatin1String(jumpWindowDesign().name)),
      page_(page),
      lastPage_(std::max(1, lastPage)),
      chosen_(std::move(chosen)) {}

QWidget* JumpWindow::createWindow() {
    built_ = ui::buildWindow(jumpWindowDesign());
    pageBox_ = built_.require<ui::BoundedSpinBox>("pageBox");
    // The range comes first: setValue would otherwise clamp the page to whatever range the box had
    // before.
    pageBox_->setRange(1, lastPage_);
    pageBox_->setValue(page_);
    connect(built_.require<QPushButton>("okButton"), &QPushButton::clicked, this,
            &JumpWindow::accept);
    connect(built_.require<QPushButton>("cancelButton"), &QPushButton::clicked, this,
            [this] { postCloseRequest(); });
    showFocusMessages(built_.window());
    return built_.window();
}

// Reached from the OK button and from Enter. A number still being typed is committed first, and
// the page is stored before the close is posted.
void JumpWindow::accept() {
    pageBox_->interpretText();
    if (chosen_) {
        *chosen_ = pageBox_->value();
    }
    setLocalResponse(runtime::ResponseCompleted);
    postCloseRequest();
}

void JumpWindow::beforeShow() {
    centreOverCaller(content(), caller());
}

bool JumpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && showsMessage(content(), event)) {
        return true;
    }
    if (watched == content() && isEnter(event)) {
        accept();
        return true;
    }
    // Escape acts as Cancel: chosen_ is not written and no response is set.
    if (watched == content() && isEscape(event)) {
        postCloseRequest();
        return true;
    }
    return Procedure::eventFilter(watched, event);
}

// --- Change the Report Display ------------------------------------------------------------

DisplayWindow::DisplayWindow(std::shared_ptr<ThumbnailGrid> grid)
    : Procedure(QLatin1String(displayWindowDesign().name)), grid_(std::move(grid)) {}

QWidget* DisplayWindow::createWindow() {
    built_ = ui::buildWindow(displayWindowDesign());
    // The value is loaded before the signal is connected, so filling a box does not write back to
    // the grid. grid_ must not be null.
    const auto bind = [this](const char* name, int ThumbnailGrid::*value) {
        auto* box = built_.require<ui::BoundedSpinBox>(name);
        box->setValue((*grid_).*value);
        connect(box, &QSpinBox::valueChanged, this,
                [this, value](int chosen) { (*grid_).*value = chosen; });
    };
    bind("acrossBox", &ThumbnailGrid::across);
    bind("downBox", &ThumbnailGrid::down);
    connect(built_.require<QPushButton>("okButton"), &QPushButton::clicked, this, [this] {
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
    });
    showFocusMessages(built_.window());
    return built_.window();
}

void DisplayWindow::beforeShow() {
    centreOverCaller(content(), caller());
}

bool DisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && showsMessage(content(), event)) {
        return true;
    }
    // Escape ends like OK here, since the grid already holds every change.
    if (watched == content() && (isEnter(event) || isEscape(event))) {
        // The boxes take what was typed when they lose the focus; Enter is OK.
        if (QWidget* focus = content()->focusWidget()) {
            // Committing the typed text fires valueChanged, which puts the number into the grid
            // before the window closes.
            if (auto* box = qobject_cast<ui::BoundedSpinBox*>(focus)) {
                box->interpretText();
            }
        }
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
        return true;
    }
    return Procedure::eventFilter(watched, event);
}

}  // namespace velmora::reports::preview
