// A report handed to the real print preview: its pages shown there, printed from its "&Print"
// or left by "E&xit", and gone from the disk either way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "reports/preview/preview_procedures.h"
#include "reports/preview/preview_window.h"
#include "reports/report_windows_fixture.h"

namespace velmora::reports::testing {
namespace {

class PreviewEnvironment : public runtime::testing::AppEnvironment {
  public:
    void SetUp() override {
        AppEnvironment::SetUp();
        registerReportProcedures();
        preview::registerPreviewProcedures();
    }
};

[[maybe_unused]] const auto* const environment = [] {
    auto* made = new PreviewEnvironment;
    runtime::testing::AppEnvironment::self() = made;
    ::testing::AddGlobalTestEnvironment(made);
    return made;
}();

preview::PreviewWindow* shownPreview() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        for (auto* window : widget->findChildren<preview::PreviewWindow*>()) {
            if (window->isVisible()) {
                return window;
            }
        }
        if (auto* window = qobject_cast<preview::PreviewWindow*>(widget);
            window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

void choose(QWidget* window, const QString& text) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
}

class ReportPreviewTest : public ReportWindowTest {};

TEST_F(ReportPreviewTest, PagesShownInThePreviewArePrintedFromIt) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    const QString pdf = pdfPath("previewed");
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    const PageImageList pages = report.procedure->thread().local<PageImageList>();
    ASSERT_EQ(pages.size(), 3u);
    choose(shownPreview(), QStringLiteral("&Print"));
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    EXPECT_EQ(pdfPages(pdf).size(), 3u);
    for (const std::string& page : pages) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(page)));
    }
}

TEST_F(ReportPreviewTest, LeavingThePreviewPrintsNothingAndDiscardsThePages) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 20); });
    const QString pdf = pdfPath("left");
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportInsuranceSummary");
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    const PageImageList pages = report.procedure->thread().local<PageImageList>();
    ASSERT_EQ(pages.size(), 1u);
    choose(shownPreview(), QStringLiteral("E&xit"));
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pages[0])));
}

}  // namespace
}  // namespace velmora::reports::testing
