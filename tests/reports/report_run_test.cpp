// The runner's algorithm without its window, over a real ROSTER: the read step's percentages,
// the batches, the end of the data and read errors.

#include "reports/report_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "reports/roster_models.h"
#include "support/qt_application.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

// These tests drive a ReportRun directly, with no window or timer, over roster records written to
// a temporary directory. A reader passes the records to the run, which reports percentages through
// a callback while the shared helper calls it batch by batch until it says it is done. A reader
// subclass injects errors or a false record count, and the scripted message boxes capture any
// warning for the tests to check.
VELMORA_TEST_QAPPLICATION();

namespace velmora::reports {
namespace {

using testing::addNumberedModels;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Progress = std::vector<std::pair<int, std::string>>;

// The store's read, with a read error after a number of records and an estimate of its own.
class FailingReader : public StoreRosterReader {
  public:
    // A negative failAfter turns the error off, and a negative estimate falls back to the store's
    // own count.
    FailingReader(data::DataFile& roster, int failAfter, int64_t estimate = -1)
        : StoreRosterReader(roster), failAfter_(failAfter), estimate_(estimate) {}
    int64_t records() override { return estimate_ >= 0 ? estimate_ : StoreRosterReader::records(); }
    int next(data::Record& into) override {
        // The counter stays put once the limit is reached, so each later call fails too. With
        // failAfter 40, forty calls go to the store and the 41st returns the error.
        if (failAfter_ >= 0 && read_ == failAfter_) {
            return data::FileSystemErr;
        }
        ++read_;
        return StoreRosterReader::next(into);
    }

  private:
    int failAfter_;
    int64_t estimate_;
    int read_ = 0;
};

class ReportRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(roster.create(), 0);
        ASSERT_EQ(roster.open(), 0);
    }

    // Runs to the end, batch by batch; the number of batches it took.
    int runToEnd(ReportRun& run) {
        run.begin();
        // The first record is read here, so an empty roster or an error on the first read ends
        // with 0 batches and without finish().
        if (!run.seekFirst()) {
            return 0;
        }
        // Starts at 1 because the call that returns true, ending the loop, is a batch as well.
        int batches = 1;
        while (!run.runBatch()) {
            ++batches;
        }
        run.finish();
        return batches;
    }

    // Declaration order matters: the store takes its path from dir and the roster takes the store,
    // so each must be constructed before its user and destroyed after it.
    test::TempDir dir;
    data::Store store{dir.path()};
    data::DataFile roster{data::FileId::Roster, store};
    test::ScriptedMessageBoxes boxes;
    const ReportDefinition& complete = *findReport("ReportCompleteRoster");
};

TEST_F(ReportRunTest, ThreeRecordsShowThirtyThreeSixtySixAndAHundredInThreePositions) {
    addNumberedModels(roster, 3);
    StoreRosterReader reader(roster);
    ReportRun run(complete, reader, {});
    Progress shown;
    run.onProgress = [&](int percent, const std::string& text) {
        shown.emplace_back(percent, text);
    };
    EXPECT_EQ(runToEnd(run), 1);
    // Percentages are cut, not rounded: 2 of 3 records is 66.67, shown as 66.
    EXPECT_THAT(shown, ElementsAre(std::pair{33, std::string(" 33% Completed")},
                                   std::pair{66, std::string(" 66% Completed")},
                                   std::pair{100, std::string("100% Completed")}));
    EXPECT_TRUE(run.completed());
    EXPECT_EQ(run.recordsRead(), 3);
    EXPECT_EQ(run.pages().count(), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReportRunTest, AThousandRecordsStepThroughEveryWholePercentInBatchesOfTwentyFive) {
    addNumberedModels(roster, 1000);
    StoreRosterReader reader(roster);
    ReportRun run(complete, reader, {});
    std::vector<int> shown;
    run.onProgress = [&](int percent, const std::string& text) {
        shown.push_back(percent);
        EXPECT_EQ(text, ReportRun::progressText(percent));
    };
    // 1000 / 25 = 40. As seekFirst() has already read record 1, the 40th batch also meets the end
    // of the data, and no empty 41st is needed.
    EXPECT_EQ(runToEnd(run), 40);
    // Ten records make one percent, yet the callback runs only when the whole percent changes: 100
    // calls, not 1000.
    ASSERT_EQ(shown.size(), 100u);
    for (int percent = 1; percent <= 100; ++percent) {
        EXPECT_EQ(shown[static_cast<size_t>(percent - 1)], percent);
    }
    EXPECT_EQ(ReportRun::progressText(5), "  5% Completed");
    // 1000 models of 531 thousandths in a page area of 8250: 15 to a page.
    EXPECT_EQ(run.pages().count(), 67);
}

TEST_F(ReportRunTest, MoreRecordsThanEstimatedStayAtAHundredPercent) {
    addNumberedModels(roster, 10);
    FailingReader reader(roster, -1, 4);
    ReportRun run(complete, reader, {});
    std::vector<int> shown;
    run.onProgress = [&](int percent, const std::string&) { shown.push_back(percent); };
    runToEnd(run);
    // Records 1 to 4 give 25, 50, 75 and 100 against the estimate of 4; the other six leave the
    // percentage capped and cause no further calls.
    EXPECT_THAT(shown, ElementsAre(25, 50, 75, 100));
    EXPECT_EQ(run.percentage(), 100);
    EXPECT_EQ(run.recordsRead(), 10);
}

TEST_F(ReportRunTest, AnEmptyRosterEndsWithoutWarningOrPages) {
    StoreRosterReader reader(roster);
    ReportRun run(complete, reader, {});
    EXPECT_EQ(runToEnd(run), 0);
    EXPECT_FALSE(run.completed());
    EXPECT_EQ(run.pages().count(), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReportRunTest, AReadErrorWarnsAndCompletesWithWhatWasPrinted) {
    addNumberedModels(roster, 60);
    {
        SCOPED_TRACE("an error on the first read: nothing to print");
        FailingReader reader(roster, 0);
        ReportRun run(complete, reader, {});
        EXPECT_EQ(runToEnd(run), 0);
        EXPECT_FALSE(run.completed());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, "Record Retrieval Error");
        // Without this the next run's single warning would be counted as the second.
        boxes.clear();
    }
    FailingReader reader(roster, 40);
    ReportRun run(complete, reader, {});
    // The first batch handles records 1 to 25; the second handles 26 to 40 and stops at the error.
    EXPECT_EQ(runToEnd(run), 2);
    EXPECT_TRUE(run.completed());
    EXPECT_EQ(run.recordsRead(), 40);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Record Retrieval Error");
    EXPECT_THAT(boxes.shown()[0].text, HasSubstr("roster"));
    // 40 details of 15 to a page.
    EXPECT_EQ(run.pages().count(), 3);
}

}  // namespace
}  // namespace velmora::reports
