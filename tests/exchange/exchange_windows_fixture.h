#pragma once
// What the tests of the export and backup windows share: the app tests' environment (the
// program's Application over a temporary data folder, settings in a temporary configuration
// folder) with the export and backup windows made known, and a fixture that starts every test
// without data files or saved window positions.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include <filesystem>
#include <string>

#include "app/main_frame.h"
#include "exchange/exchange_procedures.h"
#include "runtime/runtime_test_support.h"
#include "support/scripted_message_boxes.h"
#include "ui/window_positions.h"

namespace velmora::exchange::testing {

using runtime::testing::closeEverything;
using runtime::testing::settle;
using runtime::testing::settleUntil;

class ExchangeEnvironment : public runtime::testing::AppEnvironment {
  public:
    void SetUp() override {
        AppEnvironment::SetUp();
        registerExchangeProcedures();
    }
    static std::string dataFolder() { return dataDirectory(); }
    static std::string dataFile(const std::string& name) { return dataDirectory() + "/" + name; }
};

inline ExchangeEnvironment* registerExchangeEnvironment() {
    auto* environment = new ExchangeEnvironment;
    runtime::testing::AppEnvironment::self() = environment;
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}

// A control of the procedure's window by its name; the test fails without it.
template <typename T>
T* controlOf(runtime::Procedure* procedure, const char* name) {
    T* found = procedure->content()->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The backup window as the frame's "&Backup/Restore" calls it, on the frame's own thread.
inline runtime::Procedure* openBackupWindowFromFrame(app::Main* frame) {
    frame->menuAction(QStringLiteral("&Backup/Restore"))->trigger();
    settle();
    runtime::Procedure* called = runtime::ProcedureThread::first().front();
    EXPECT_TRUE(called && called->name() == "warning");
    return called;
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
