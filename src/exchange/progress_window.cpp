/*
 * Shows how far a long call has come and lets the user stop it while that call keeps the thread
 * busy. The button, Escape and the close box only set one flag. They are noticed when advance()
 * lets Qt handle the waiting events, and its return value carries the flag back. The working code
 * must therefore keep calling advance() and stop by itself on false.
 */
#include "exchange/progress_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "ui/progress_design.h"

namespace velmora::exchange {

const ui::WindowDesign& progressWindowDesign() {
    // Named for the task when it shows (ProgressWindow).
    static const ui::WindowDesign design =
        ui::progressDesign("ExchangeProgress", nullptr, "Task", "Progress");
    return design;
}

ProgressWindow::ProgressWindow(QWidget* over, const QString& what)
    : built_(ui::buildWindow(progressWindowDesign())) {
    QWidget* window = built_.window();
    window->setAccessibleName(what);
    window->setWindowModality(Qt::ApplicationModal);
    // The destructor deletes the window, so Qt must not delete it on closing as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    built_.require<QLabel>("upperText")->setText(what);
    bar_ = built_.require<QProgressBar>("progressBar");
    lowerText_ = built_.require<QLabel>("lowerText");
    cancelButton_ = built_.require<QPushButton>("cancelButton");
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    // Escape and the close box cancel too: the window goes when the work has stopped.
    window->installEventFilter(this);
    if (over) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    cancelButton_->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

ProgressWindow::~ProgressWindow() {
    delete built_.window();
}

bool ProgressWindow::advance(int percent) {
    percent = std::clamp(percent, 0, 100);
    // The bar and label are touched only when the percentage changes, while waiting events are
    // handled on each call.
    if (bar_->value() != percent) {
        bar_->setValue(percent);
        lowerText_->setText(QStringLiteral("%1% Completed").arg(percent));
    }
    QCoreApplication::processEvents();
    return !cancelled_;
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == built_.window()) {
        if (event->type() == QEvent::Close) {
            // Ignoring the close and returning true keep the window open, so later advance() calls
            // still have their bar and label.
            cancelled_ = true;
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelled_ = true;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::exchange
