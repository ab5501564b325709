/*
 * Shows how far the store has come with its word index, and lets the user stop it. The constructor
 * registers told() with the store; each call starts the clock, shows or updates the window as
 * needed, and returns whether to go on. The window is taken down at the end, on a cancel or with
 * this object.
 */
#include "app/index_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "data/store.h"
#include "reports/windows/progress_window_design.h"

namespace velmora::app {

IndexProgress::IndexProgress(int quietMs) : quietMs_(quietMs) {
    data::Store::instance().setIndexProgress(
        [this](int64_t done, int64_t total) { return told(done, total); });
}

// The store's callback captures this object, so it is cleared before anything else goes.
IndexProgress::~IndexProgress() {
    data::Store::instance().setIndexProgress({});
    close();
}

QWidget* IndexProgress::window() const {
    return built_ ? built_->window() : nullptr;
}

bool IndexProgress::told(int64_t done, int64_t total) {
    // A count of 0 marks a new run, so an earlier cancel does not carry over.
    if (done == 0) {
        since_.start();
        cancelled_ = false;
    }
    if (!built_ && since_.isValid() && since_.elapsed() >= quietMs_ && done < total)
        show();
    // Its close box is a Cancel too.
    if (built_ && !built_->window()->isVisible())
        cancelled_ = true;
    if (built_) {
        // 250 of 1000 gives 25; a total of 0 counts as complete and avoids dividing by zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        built_->require<QProgressBar>("progressBar")->setValue(percent);
        built_->require<QLabel>("lowerText")->setText(QStringLiteral("%1% Completed").arg(percent));
        // The window is modal: only its Cancel takes input meanwhile.
        QCoreApplication::processEvents();
    }
    // Read after processEvents(), so a Cancel pressed just now already counts.
    const bool going = !cancelled_;
    if (done >= total || !going)
        close();
    return going;
}

void IndexProgress::show() {
    built_ = std::make_unique<ui::DesignedWindow>(ui::buildWindow(reports::progressWindowDesign()));
    QWidget* window = built_->window();
    window->setWindowTitle(QStringLiteral("Making the Word Index..."));
    window->setAccessibleName(QStringLiteral("Making the word index"));
    window->setWindowModality(Qt::ApplicationModal);
    built_->require<QLabel>("upperText")->setText(QStringLiteral("Indexing the roster's words"));
    QObject::connect(built_->require<QPushButton>("cancelButton"), &QPushButton::clicked, window,
                     [this] { cancelled_ = true; });
    window->show();
}

void IndexProgress::close() {
    if (built_) {
        QWidget* window = built_->window();
        // Once the holder is gone window() returns null; the window itself is deleted by hand
        // below.
        built_.reset();
        window->close();
        delete window;
    }
}

}  // namespace velmora::app
