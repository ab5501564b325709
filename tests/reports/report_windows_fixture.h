#pragma once
// What the tests of the report procedures share: the app tests' environment (the program's
// Application over a temporary data folder) with the reports made known, a stand-in for the
// print preview that answers print or not, and a fixture that runs a report to its end and
// starts every test without data files.

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/file_opening.h"
#include "reports/pdf_text.h"
#include "reports/roster_models.h"
#include "reports/windows/report_preview.h"
#include "reports/windows/report_procedure.h"
#include "reports/windows/report_procedures.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "support/scripted_message_boxes.h"
#include "ui/shared_printer.h"

namespace velmora::reports::testing {

using runtime::testing::closeEverything;
using runtime::testing::settle;

// Lets the event loop run, timers included, until `done` holds or a minute has passed.
inline bool waitUntil(const std::function<bool()>& done) {
    const bool held = QTest::qWaitFor(done, 60000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return held;
}

// The print preview as far as the runner sees it: it is called on the report's thread with
// the report's pages, has every one of them drawn, and answers.
class StandInPreview : public runtime::Procedure {
  public:
    struct Call {
        int thread = 0;
        int pages = 0;
        bool everyPageExists = true;
    };
    struct Script {
        int32_t answer = runtime::ResponseCompleted;
        std::vector<Call> calls;
    };

    StandInPreview(std::shared_ptr<Script> script, ReportPages* pages)
        : Procedure(QStringLiteral("PrintPreview")), script_(std::move(script)), pages_(pages) {}

  protected:
    bool prepare() override {
        Call call;
        call.thread = thread().number();
        call.pages = pages_ ? pages_->count() : 0;
        for (int page = 1; page <= call.pages; ++page) {
            call.everyPageExists = call.everyPageExists && pages_->draw(page).has_value();
        }
        script_->calls.push_back(std::move(call));
        setLocalResponse(script_->answer);
        return false;
    }
    QWidget* createWindow() override { return nullptr; }

  private:
    std::shared_ptr<Script> script_;
    ReportPages* pages_;
};

class ReportsEnvironment : public runtime::testing::AppEnvironment {
  public:
    void SetUp() override {
        AppEnvironment::SetUp();
        registerReportProcedures();
        registerPreview();
    }
    static void registerPreview() {
        runtime::ProcedureRegistry::instance().add(
            QLatin1String(ReportProcedure::kPreviewProcedure),
            [] { return std::make_unique<StandInPreview>(script(), nullptr); });
        setPreviewMaker([](ReportPages& pages, PreviewPrinting) {
            return std::make_unique<StandInPreview>(script(), &pages);
        });
    }
    static std::shared_ptr<StandInPreview::Script>& script() {
        static auto script = std::make_shared<StandInPreview::Script>();
        return script;
    }
    static std::string dataFolder() { return dataDirectory(); }
};

inline ReportsEnvironment* registerReportsEnvironment() {
    auto* environment = new ReportsEnvironment;
    runtime::testing::AppEnvironment::self() = environment;
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}

// One report started as the menu starts it, watched to its end.
struct StartedReport {
    ReportProcedure* procedure = nullptr;
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    std::shared_ptr<int32_t> response = std::make_shared<int32_t>(0);
};

class ReportWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ReportsEnvironment::script() = std::make_shared<StandInPreview::Script>();
        // Every report that prints lands in a file of the test's own.
        printToPdf(printer(), out.filePath(QStringLiteral("printed.pdf")));
    }
    void TearDown() override {
        closeEverything();
        for (const auto& entry :
             std::filesystem::directory_iterator(ReportsEnvironment::dataFolder())) {
            if (entry.path().filename().string().rfind("velmora.main", 0) != 0) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }

    static QPrinter& printer() { return ui::sharedPrinter(); }
    StandInPreview::Script& preview() { return *ReportsEnvironment::script(); }

    // Fills ROSTER (made when missing) through an instance of its own.
    void writeRoster(const std::function<void(data::DataFile&)>& fill) {
        data::DataFile roster(data::FileId::Roster);
        if (roster.open() == data::FileNotFoundErr) {
            ASSERT_EQ(roster.create(), 0);
            ASSERT_EQ(roster.open(), 0);
        }
        fill(roster);
        roster.close();
    }
    void writeUser(const std::string& name, const std::string& address, const std::string& place) {
        data::DataFile user(data::FileId::Rruser);
        if (user.open() == data::FileNotFoundErr) {
            ASSERT_EQ(user.create(), 0);
            ASSERT_EQ(user.open(), 0);
        }
        user.record().clear();
        user.record().setText(data::rruser::USERNAME, name);
        user.record().setText(data::rruser::ADDRESS, address);
        user.record().setText(data::rruser::LOCATION, place);
        ASSERT_EQ(user.add(), 0);
        user.close();
    }

    StartedReport start(const std::string& procedure, ReportProcedure::ReaderFactory readers = {}) {
        StartedReport started;
        auto report = std::make_unique<ReportProcedure>(*findReport(procedure), std::move(readers));
        started.procedure = report.get();
        QObject::connect(report.get(), &runtime::Procedure::ended, report.get(),
                         [ended = started.ended, response = started.response](int32_t r) {
                             *ended = true;
                             *response = r;
                         });
        EXPECT_NE(runtime::Procedure::start(std::move(report)), 0);
        return started;
    }
    // Each timer event's slice spent by its first batch, as on a slow machine: for what must
    // happen between two batches of a run.
    static void oneBatchPerTimerEvent(const StartedReport& report) {
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        report.procedure->setClock([now] { return *now += ReportProcedure::kTimeSlice; });
    }
    bool waitForEnd(const StartedReport& report) {
        return waitUntil([&] { return *report.ended; });
    }

    // Where printed reports go: a folder of the test's own, or VELMORA_REPORT_PDF_DIR to keep
    // them for a look.
    QString pdfPath(const std::string& name) const {
        const QString keep = qEnvironmentVariable("VELMORA_REPORT_PDF_DIR");
        const QString folder = keep.isEmpty() ? out.path() : keep;
        return folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".pdf");
    }

    // Runs a report to its end, printing on a PDF file, and returns the PDF's pages.
    std::vector<std::string> printReport(const std::string& procedure) {
        const QString pdf = pdfPath(procedure);
        printToPdf(printer(), pdf);
        preview().answer = runtime::ResponseCompleted;
        const StartedReport report = start(procedure);
        EXPECT_TRUE(waitForEnd(report));
        EXPECT_EQ(*report.response, runtime::ResponseCompleted);
        return pdfPages(pdf);
    }

    QTemporaryDir out;
    test::ScriptedMessageBoxes boxes;
};

}  // namespace velmora::reports::testing
