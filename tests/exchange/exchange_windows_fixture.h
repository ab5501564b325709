#pragma once
// What the tests of the export and backup windows share: the program's Application over a
// temporary data folder (the current folder and the store's) with the settings file in a
// temporary configuration folder, scripted message boxes, and helpers that let the event loop
// run and close whatever a test left open.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/procedure.h"
#include "app/procedure_thread.h"
#include "data/file_opening.h"
#include "data/store.h"
#include "exchange/exchange_procedures.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/window_positions.h"

namespace velmora::exchange::testing {

class ExchangeEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        data_ = std::make_unique<test::TempDir>();
        config_ = std::make_unique<test::TempDir>();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(data_->path());
        data::Store::setDirectory(data_->path());
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->path()));
        static int argc = 1;
        static char name[] = "velmora-exchange-test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<app::Application>(argc, argv);
        ui::installFontSubstitutions();
        registerExchangeProcedures();
    }
    void TearDown() override {
        application_.reset();
        std::filesystem::current_path(previous_);
    }

    static ExchangeEnvironment*& self() {
        static ExchangeEnvironment* environment = nullptr;
        return environment;
    }
    static std::string dataFolder() { return self()->data_->path(); }
    static std::string dataFile(const std::string& name) { return self()->data_->file(name); }
    static std::string configFolder() { return self()->config_->path(); }

  private:
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::TempDir> config_;
    std::filesystem::path previous_;
    std::unique_ptr<app::Application> application_;
};

inline ExchangeEnvironment* registerExchangeEnvironment() {
    auto* environment = new ExchangeEnvironment;
    ExchangeEnvironment::self() = environment;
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
    for (int round = 0; round < 1000 && !done(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Closes every procedure still running, the frame's thread last.
inline void closeEverything() {
    app::ProcedureThreads& threads = app::ProcedureThreads::instance();
    for (int pass = 0; pass < 3; ++pass) {
        for (app::ProcedureThread* thread : threads.started()) {
            if (!thread->procedures().empty()) {
                thread->procedures().front()->closeDown();
            }
        }
        app::ProcedureThread& first = threads.first();
        if (!first.procedures().empty()) {
            first.procedures().front()->closeDown();
        }
        settle();
    }
}

// Each test starts without data files and without saved window positions.
class ExchangeWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        closeEverything();
        // The store keeps its own main database open for the whole program.
        for (const auto& entry :
             std::filesystem::directory_iterator(ExchangeEnvironment::dataFolder())) {
            if (entry.path().filename().string().rfind("velmora.main", 0) != 0) {
                std::filesystem::remove_all(entry.path());
            }
        }
        QFile::remove(ui::settingsFilePath(QLatin1String(ui::kSettingsFileName)));
    }

    test::ScriptedMessageBoxes boxes;
};

}  // namespace velmora::exchange::testing
