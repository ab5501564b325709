#pragma once
// What the app tests share: the program's Application over a temporary data directory and a
// temporary configuration folder, a procedure with a real window whose behaviour a test sets,
// and helpers to let the event loop run and to close whatever a test left open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/store.h"
#include "runtime/application.h"
#include "runtime/last_input.h"
#include "runtime/procedure.h"
#include "runtime/procedure_thread.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/window_positions.h"

namespace velmora::runtime::testing {

// One Application for the test program, the current directory and the store's directory a
// fresh temporary folder, the settings file in another.
class AppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        data_ = std::make_unique<test::TempDir>();
        config_ = std::make_unique<test::TempDir>();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(data_->path());
        data::Store::setDirectory(data_->path());
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->path()));
        static int argc = 1;
        static char name[] = "velmora-app-test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<Application>(argc, argv);
        ui::installFontSubstitutions();
    }
    void TearDown() override {
        application_.reset();
        std::filesystem::current_path(previous_);
    }

    static std::string dataDirectory() { return instance()->data_->path(); }
    static QString settingsPath() {
        return QString::fromStdString(instance()->config_->file(ui::kSettingsFileName));
    }
    static AppEnvironment* instance() { return self(); }
    static AppEnvironment*& self() {
        static AppEnvironment* environment = nullptr;
        return environment;
    }

  private:
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::TempDir> config_;
    std::filesystem::path previous_;
    std::unique_ptr<Application> application_;
};

inline AppEnvironment* registerAppEnvironment() {
    auto* environment = new AppEnvironment;
    AppEnvironment::self() = environment;
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}

// Lets everything posted so far (and what that posts in turn) run, deletions included.
inline void settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Lets the event loop run until `done` holds or about ten seconds have passed; whether it
// held is for the test to check.
inline bool settleUntil(const std::function<bool()>& done) {
    // processEvents returns at once when nothing is pending: each round also waits a little,
    // so that a child process started by the test has the time to do its part.
    for (int round = 0; round < 1000 && !done(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return done();
}

// Closes every procedure still running, the frame's thread last.
inline void closeEverything() {
    ProcedureThreads& threads = ProcedureThreads::instance();
    for (int pass = 0; pass < 3; ++pass) {
        for (ProcedureThread* thread : threads.started()) {
            if (!thread->procedures().empty()) {
                thread->procedures().front()->closeDown();
            }
        }
        ProcedureThread& first = threads.first();
        if (!first.procedures().empty()) {
            first.procedures().front()->closeDown();
        }
        settle();
    }
}

// Answers every message box the program shows with OK and keeps its text, for a whole run of
// the program where no box is clicked by the test itself.
class AnsweredBoxes {
  public:
    AnsweredBoxes() {
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    texts_.push_back(box->text().toStdString());
                    box->done(QMessageBox::Ok);
                }
            }
        });
        watchdog_.start(50);
    }
    const std::vector<std::string>& texts() const { return texts_; }

  private:
    QTimer watchdog_;
    std::vector<std::string> texts_;
};

inline QString settingsText() {
    QFile file(AppEnvironment::settingsPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

inline void removeSettings() {
    QFile::remove(AppEnvironment::settingsPath());
}

// A procedure with a real window (a button and an entry) whose behaviour the test decides.
class TestWindow : public Procedure {
  public:
    struct Log {
        int32_t localRequest = -1;
        int32_t wordsAtEntry[3] = {-1, -1, -1};  // CallRequest, CallResponse, NavigationRequest
        int threadAtEntry = 0;
        std::vector<int> toolbarCommands;
        int buttonPresses = 0;
        int threadAtButton = 0;
        int openedEvents = 0;
        int gainedFocus = 0;
        std::vector<std::string> events;  // "opened", "gained" in the order they came
        bool ended = false;
    };

    explicit TestWindow(QString name, std::shared_ptr<Log> log = std::make_shared<Log>())
        : Procedure(std::move(name)), log_(std::move(log)) {}

    std::shared_ptr<Log> log() const { return log_; }
    QPushButton* button() const { return button_; }
    QLineEdit* entry() const { return entry_; }

    // Behaviour.
    std::vector<data::FileId> files;
    bool keepOpen = false;
    bool withWindow = true;     // false: runs without a window until finished or closed down
    bool endInPrepare = false;  // ends before any window, as a form's delete path does
    bool topLevel = false;
    int32_t responseAtEnd = 0;     // left as the local response when it closes
    int32_t navigationAtEnd = -1;  // NavigationRequest set when it closes; -1 untouched
    std::function<void(TestWindow&)> onPrepare;

    using Procedure::call;
    using Procedure::finish;
    using Procedure::makeKnown;
    using Procedure::setLocalResponse;

  protected:
    std::vector<data::FileId> dataFiles() const override { return files; }
    bool prepare() override {
        log_->localRequest = localRequest();
        log_->wordsAtEntry[0] = thread().CallRequest;
        log_->wordsAtEntry[1] = thread().CallResponse;
        log_->wordsAtEntry[2] = thread().NavigationRequest;
        log_->threadAtEntry = ProcedureThread::current().number();
        if (onPrepare) {
            onPrepare(*this);
        }
        return !endInPrepare;
    }
    QWidget* createWindow() override {
        if (!withWindow) {
            return nullptr;
        }
        auto* window = new QWidget;
        window->setWindowTitle(name());
        window->setFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
        auto* layout = new QVBoxLayout(window);
        entry_ = new QLineEdit(window);
        entry_->setAccessibleName(QStringLiteral("Entry"));
        button_ = new QPushButton(QStringLiteral("&Press"), window);
        layout->addWidget(entry_);
        layout->addWidget(button_);
        QObject::connect(button_, &QPushButton::clicked, this, [this] {
            ++log_->buttonPresses;
            log_->threadAtButton = ProcedureThread::current().number();
        });
        window->resize(300, 150);
        return window;
    }
    WindowKind windowKind() const override {
        return topLevel ? WindowKind::TopLevel : WindowKind::Document;
    }
    void onWindowOpened() override {
        ++log_->openedEvents;
        log_->events.push_back("opened");
    }
    void onGainedFocus() override {
        ++log_->gainedFocus;
        log_->events.push_back("gained");
    }
    bool closingCheck() override {
        if (keepOpen) {
            return false;
        }
        if (responseAtEnd != 0) {
            setLocalResponse(responseAtEnd);
        }
        if (navigationAtEnd >= 0) {
            thread().NavigationRequest = navigationAtEnd;
        }
        log_->ended = true;
        return true;
    }
    void onToolbarCommand(int control) override { log_->toolbarCommands.push_back(control); }

  private:
    std::shared_ptr<Log> log_;
    QPushButton* button_ = nullptr;
    QLineEdit* entry_ = nullptr;
};

// Starts a TestWindow on a new thread and returns it (null when no thread was free).
inline TestWindow* startWindow(const QString& name, std::function<void(TestWindow&)> setUp = {}) {
    auto window = std::make_unique<TestWindow>(name);
    if (setUp) {
        setUp(*window);
    }
    TestWindow* started = window.get();
    return Procedure::start(std::move(window)) ? started : nullptr;
}

}  // namespace velmora::runtime::testing
