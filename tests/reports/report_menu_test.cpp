// The frame's report items: disabled while no preview is there to show a report, enabled with
// it, and starting their report on a thread of its own.

#include <gtest/gtest.h>

#include <QAction>

#include "app/main_frame.h"
#include "app/program.h"
#include "reports/report_windows_fixture.h"

namespace velmora::reports::testing {
namespace {

// The program's environment with the reports made known, but no preview yet.
class MenuEnvironment : public runtime::testing::AppEnvironment {
  public:
    void SetUp() override {
        AppEnvironment::SetUp();
        registerReportProcedures();
    }
};

// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest takes ownership of it and deletes it, hence the plain `new`.
[[maybe_unused]] const auto* const environment = [] {
    auto* made = new MenuEnvironment;
    runtime::testing::AppEnvironment::self() = made;
    ::testing::AddGlobalTestEnvironment(made);
    return made;
}();

class ReportMenuTest : public ReportWindowTest {
  protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        app::registerAppProcedures();
        // The frame has to be started and settled before `instance()` is read. A null frame fails
        // the setup, so no test body runs to use it.
        runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
        settle();
        frame_ = app::Main::instance();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        // The registry outlives the test, so a preview registered in the body is taken out here,
        // and a later test again starts with none.
        runtime::ProcedureRegistry::instance().remove(
            QLatin1String(ReportProcedure::kPreviewProcedure));
        ReportWindowTest::TearDown();
    }
    QAction* action(const char* text) const {
        QAction* found = frame_->menuAction(QLatin1String(text));
        EXPECT_NE(found, nullptr) << text;
        return found;
    }

    app::Main* frame_ = nullptr;
};

TEST_F(ReportMenuTest, ReportItemsAreEnabledOnlyWithAPreviewAndStartTheirReport) {
    const char* items[] = {"Complete Roster by RailRoad Name", "Insurance Summary Report"};
    for (const char* text : items) {
        EXPECT_FALSE(action(text)->isEnabled()) << text;
    }
    // The frame is already open here, so the same items must become enabled without it being
    // started again.
    ReportsEnvironment::registerPreview();
    for (const char* text : items) {
        EXPECT_TRUE(action(text)->isEnabled()) << text;
    }

    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 30); });
    // Taken before the trigger as the baseline for the last wait: were it 1, the count would have
    // to fall back to 1 once the report's thread ends.
    const int threadsBefore = runtime::ProcedureThreads::instance().startedCount();
    action("Insurance Summary Report")->trigger();
    // The report runs on another thread, so its call is waited for before `calls[0]` is read.
    ASSERT_TRUE(waitUntil([&] { return !preview().calls.empty(); }));
    EXPECT_NE(preview().calls[0].thread, runtime::ProcedureThread::kFirstThreadNumber);
    EXPECT_EQ(preview().calls[0].pages, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return runtime::ProcedureThreads::instance().startedCount() <= threadsBefore; }));
}

}  // namespace
}  // namespace velmora::reports::testing
