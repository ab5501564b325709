// The reports as procedures: the progress window, Cancel, the empty roster, the preview's
// answer acted upon, the shared buffers left alone, two reports side by side, and the reports
// known only while the preview is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>

#include "reports/page_image_folder.h"
#include "reports/report_windows_fixture.h"

namespace velmora::reports::testing {
namespace {

[[maybe_unused]] ReportsEnvironment* const environment = registerReportsEnvironment();

using ::testing::HasSubstr;
using ::testing::Not;

class ReportRunnerTest : public ReportWindowTest {};

TEST_F(ReportRunnerTest, ACompleteRunShowsItsProgressAndHandsEveryPageToThePreview) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 3); });
    preview().answer = runtime::ResponseCancelled;
    const StartedReport report = start("ReportCompleteRoster");
    QWidget* window = report.procedure->content();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress..."));
    auto* lower = window->findChild<QLabel*>(QStringLiteral("lowerText"));
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    ASSERT_TRUE(lower && bar);
    EXPECT_EQ(lower->text(), QStringLiteral("0% Completed"));
    ASSERT_TRUE(
        waitUntil([&] { return window->windowTitle() == QStringLiteral("Generating Report"); }));

    ASSERT_TRUE(waitForEnd(report));
    // Left without printing: still a report that ran to its end.
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    ASSERT_EQ(preview().calls.size(), 1u);
    const StandInPreview::Call& call = preview().calls[0];
    ASSERT_EQ(call.pages, 1);
    EXPECT_TRUE(call.everyPageExists);
    // Reports do not remember where their progress window stood.
    EXPECT_FALSE(runtime::testing::settingsText().contains(QStringLiteral("ReportCompleteRoster")));
}

TEST_F(ReportRunnerTest, TheProgressWindowIsReachableByKeyboardAndNamed) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 3); });
    const StartedReport report = start("ReportCompleteRoster");
    QWidget* window = report.procedure->content();
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(cancel->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(window->findChild<QProgressBar*>()->accessibleName().isEmpty());
    EXPECT_FALSE(
        window->findChild<QLabel*>(QStringLiteral("lowerText"))->accessibleName().isEmpty());
    ASSERT_TRUE(waitForEnd(report));
}

TEST_F(ReportRunnerTest, CancelInTheMiddleDiscardsEverythingAndNothingReachesThePreview) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 3000); });
    const QString pdf = out.filePath(QStringLiteral("cancelled.pdf"));
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitUntil([&] { return report.procedure->run()->pages().count() >= 3; }));
    const int64_t readAtCancel = report.procedure->run()->recordsRead();
    QTest::mouseClick(
        report.procedure->content()->findChild<QPushButton*>(QStringLiteral("cancelButton")),
        Qt::LeftButton);
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCancelled);
    EXPECT_TRUE(preview().calls.empty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_LT(readAtCancel, 3000);
}

// Counts the progress timer's events and the records read by the end of each.
class TimerEvents : public QObject {
  public:
    TimerEvents(QTimer* timer, const ReportRun* run) : run_(run) {
        timer->installEventFilter(this);
    }
    std::vector<int64_t> readByEvent;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            const bool handled = watched->event(event);
            readByEvent.push_back(run_->recordsRead());
            return handled;
        }
        return false;
    }

  private:
    const ReportRun* run_;
};

TEST_F(ReportRunnerTest, EachTimerEventRunsBatchesForItsTimeSliceNotOneBatch) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 1000); });
    const StartedReport report = start("ReportCompleteRoster");
    // A clock that moves a millisecond each time it is read: a slice holds a batch per
    // millisecond of it.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    report.procedure->setClock([now] { return *now += std::chrono::milliseconds(1); });
    auto* timer = report.procedure->content()->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    TimerEvents events(timer, report.procedure->run());
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    const int64_t perEvent = ReportRun::kBatchSize * ReportProcedure::kTimeSlice.count();
    // The first record is read when the window opens; each event then handles its batches.
    ASSERT_GE(events.readByEvent.size(), 2u);
    EXPECT_EQ(events.readByEvent[0], 1 + perEvent);
    EXPECT_EQ(events.readByEvent[1], 1 + 2 * perEvent);
    EXPECT_LE(events.readByEvent.size(), static_cast<size_t>(1000 / perEvent + 1));
    ASSERT_EQ(preview().calls.size(), 1u);
    EXPECT_EQ(preview().calls[0].pages, 67);
}

TEST_F(ReportRunnerTest, TheFrameClosingDuringARunEndsItWithoutPagesLeft) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 3000); });
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitUntil([&] { return report.procedure->run()->pages().count() >= 2; }));
    EXPECT_TRUE(report.procedure->closeDown());
    EXPECT_TRUE(*report.ended);
    EXPECT_EQ(*report.response, runtime::ResponseCancelled);
    EXPECT_TRUE(preview().calls.empty());
}

// The store's read, failing with an operating-system error after a number of records.
class FailingReader : public StoreRosterReader {
  public:
    FailingReader(data::DataFile& roster, int failAfter)
        : StoreRosterReader(roster), failAfter_(failAfter) {}
    int next(data::Record& into) override {
        return read_++ == failAfter_ ? data::FileSystemErr : StoreRosterReader::next(into);
    }

  private:
    int failAfter_;
    int read_ = 0;
};

// A box that waits for its answer as a real one does: in an event loop, timers running.  The
// batch that showed it must not be run into by the next timer event.
class WaitingBoxes : public data::MessageBoxes {
  public:
    WaitingBoxes() : previous_(data::messageBoxes()) { data::setMessageBoxes(this); }
    ~WaitingBoxes() override { data::setMessageBoxes(&previous_); }
    int show(const data::MessageBox& box) override {
        shown_.push_back(box);
        QTest::qWait(200);
        return box.defaultButton;
    }
    void halt(std::string_view) override {}
    const std::vector<data::MessageBox>& shown() const { return shown_; }

  private:
    data::MessageBoxes& previous_;
    std::vector<data::MessageBox> shown_;
};

TEST_F(ReportRunnerTest, AReadErrorMidRunWarnsAndPreviewsWhatWasPrinted) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 100); });
    WaitingBoxes boxes;
    const StartedReport report = start("ReportCompleteRoster", [](data::DataFile& roster) {
        return std::make_unique<FailingReader>(roster, 40);
    });
    ASSERT_TRUE(waitForEnd(report));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Record Retrieval Error");
    EXPECT_THAT(boxes.shown()[0].text, HasSubstr("roster"));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    ASSERT_EQ(preview().calls.size(), 1u);
    // 40 models, 15 to a page.
    EXPECT_EQ(preview().calls[0].pages, 3);
}

// The page folder on a disk that is full: a tmpfs of 64 KB filled up, mounted over it where
// this test may mount (in a mount namespace of its own, gone with the test), else files
// limited to a kilobyte.
void fillUpThePageFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") == 0) {
        QFile filler(folder + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        return;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
}

// Nothing of a report is written while it runs or is previewed: its pages are drawn as they
// are shown, so a full temporary disk stops no report.
TEST_F(ReportRunnerTest, AFullTemporaryDiskStopsNoReportForNoPageIsWritten) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 3000); });
    // Made before the disk is full: the report only reads it.
    writeUser("Harold J. Whitcomb", "1427 Junction Road", "Altoona, PA 16601");
    const QString folder = PageImageFolder::instance().path();
    ASSERT_FALSE(folder.isEmpty());
    fillUpThePageFolder(folder);
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
    ASSERT_EQ(preview().calls.size(), 1u);
    EXPECT_EQ(preview().calls[0].pages, 200);
    EXPECT_TRUE(preview().calls[0].everyPageExists);
    EXPECT_THAT(QDir(folder).entryList({QStringLiteral("*.pic")}, QDir::Files),
                ::testing::IsEmpty());
}

TEST_F(ReportRunnerTest, AnEmptyRosterClosesAtOnceWithoutPreview) {
    writeRoster([](data::DataFile&) {});
    const StartedReport report = start("ReportInsuranceSummary");
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCancelled);
    EXPECT_TRUE(preview().calls.empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReportRunnerTest, ASelectionThatMatchesNothingStillCallsThePreview) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 30); });
    data::FileSlot& categories = data::sharedSlot(data::FileId::Rrcat);
    categories.file.record().setText(data::rrcat::CATEGORY, "Cabooses");
    const StartedReport report = start("ReportRosterByCategory");
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    ASSERT_EQ(preview().calls.size(), 1u);
    // The page header and footer alone.
    EXPECT_EQ(preview().calls[0].pages, 1);
}

TEST_F(ReportRunnerTest, WindowsMovingTheSharedBuffersBetweenBatchesChangeNothingPrinted) {
    writeRoster([](data::DataFile& roster) {
        for (int i = 1; i <= 60; ++i) {
            addModel(roster, {"ATSF", std::to_string(i), i % 2 ? "Boxcars" : "Diesels",
                              "Model " + std::to_string(i)});
        }
    });
    data::FileSlot& categories = data::sharedSlot(data::FileId::Rrcat);
    categories.file.record().setText(data::rrcat::CATEGORY, "Boxcars");
    const QString pdf = out.filePath(QStringLiteral("category.pdf"));
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportRosterByCategory");
    oneBatchPerTimerEvent(report);
    ASSERT_TRUE(waitUntil([&] { return report.procedure->run()->recordsRead() >= 25; }));
    ASSERT_FALSE(*report.ended);
    // Another window loads another category and reads the roster into the shared record.
    categories.file.record().setText(data::rrcat::CATEGORY, "Diesels");
    data::FileSlot& roster = data::sharedSlot(data::FileId::Roster);
    data::useFile(roster);
    roster.file.setOrder(data::roster::AUTONUMBER);
    ASSERT_EQ(roster.file.next(), 0);
    ASSERT_EQ(roster.file.next(), 0);
    const data::Record editing = roster.file.record();
    ASSERT_TRUE(waitForEnd(report));
    EXPECT_EQ(roster.file.record(), editing);
    data::releaseFile(roster);

    const std::vector<std::string> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    std::string all;
    for (const std::string& page : pages) {
        EXPECT_THAT(page, HasSubstr("The selected Category is:"));
        EXPECT_THAT(page, HasSubstr("Boxcars"));
        EXPECT_THAT(page, Not(HasSubstr("Diesels")));
        all += page;
    }
    EXPECT_THAT(all, HasSubstr("Model 59"));
    EXPECT_THAT(all, Not(HasSubstr("Model 60")));
}

TEST_F(ReportRunnerTest, TwoReportsSideBySideHaveTheirOwnWindowsAndPages) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 400); });
    const StartedReport first = start("ReportCompleteRoster");
    const StartedReport second = start("ReportInsuranceSummary");
    oneBatchPerTimerEvent(first);
    oneBatchPerTimerEvent(second);
    EXPECT_NE(first.procedure->content(), second.procedure->content());
    EXPECT_NE(first.procedure->thread().number(), second.procedure->thread().number());
    ASSERT_TRUE(waitUntil([&] {
        return first.procedure->run()->recordsRead() > 50 &&
               second.procedure->run()->recordsRead() > 50;
    }));
    EXPECT_TRUE(first.procedure->content()->isVisible());
    EXPECT_TRUE(second.procedure->content()->isVisible());
    ASSERT_TRUE(waitForEnd(first));
    ASSERT_TRUE(waitForEnd(second));
    ASSERT_EQ(preview().calls.size(), 2u);
    const StandInPreview::Call& a = preview().calls[0];
    const StandInPreview::Call& b = preview().calls[1];
    EXPECT_NE(a.thread, b.thread);
    EXPECT_TRUE(a.everyPageExists && b.everyPageExists);
    // 400 models of 531 on 27 pages; the summary of their one category on one.
    EXPECT_EQ(a.pages + b.pages, 27 + 1);
}

TEST_F(ReportRunnerTest, ReportsAreKnownExactlyWhileThePreviewIs) {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    const QStringList reports = {"ReportRosterByCategory", "ReportRosterByRailroad",
                                 "ReportRosterByScale",    "ReportRosterByManufacturer",
                                 "ReportCompleteRoster",   "ReportInsuranceCategory",
                                 "ReportInsuranceSummary"};
    for (const QString& name : reports) {
        EXPECT_TRUE(registry.contains(name)) << name.toStdString();
    }
    registry.remove(QLatin1String(ReportProcedure::kPreviewProcedure));
    for (const QString& name : reports) {
        EXPECT_FALSE(registry.contains(name)) << name.toStdString();
    }
    ReportsEnvironment::registerPreview();
    for (const QString& name : reports) {
        EXPECT_TRUE(registry.contains(name)) << name.toStdString();
    }
}

}  // namespace
}  // namespace velmora::reports::testing
