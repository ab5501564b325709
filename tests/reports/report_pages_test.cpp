// A report's pages drawn when they are asked for, over a real ROSTER: each the very page a
// straight run draws, in any order and again; and a page whose models changed after the run
// saying so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/store_photos.h"
#include "reports/drawn_pages.h"
#include "reports/page_printing.h"
#include "reports/pdf_text.h"
#include "reports/report_photos.h"
#include "reports/report_run.h"
#include "reports/roster_models.h"
#include "support/qt_application.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"
#include "ui/photo_intake.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::reports {
namespace {

using testing::addModel;
using ::testing::HasSubstr;
using ::testing::Not;

// Railroads, categories (one in two spellings, which the summary counts as one), scales and
// makers (some blank) mixed, with values: every report runs over several pages, its groups
// and totals breaking across them.
void addMixedModels(data::DataFile& roster, int count) {
    const char* roads[] = {"ATSF", "BN", "CSX", "D&RGW", "GN", "NYC", "PRR", "UP"};
    const char* categories[] = {"Boxcars", "BOXCARS", "Cabooses", "Diesels", "Tank Cars"};
    const char* scales[] = {"HO", "N", "O"};
    const char* makers[] = {"Athearn", "", "Kato", "Walthers"};
    for (int i = 1; i <= count; ++i) {
        addModel(roster, {roads[i % 8], std::to_string(1000 + i * 7 % 997), categories[i % 5],
                          "Model " + std::to_string(i), scales[i % 3], makers[i % 4],
                          std::to_string(i * 37 % 500) + "." + std::to_string(10 + i % 90)});
    }
}

// A photo for every third model, each of its own colour, read from `roster` as the reports read
// them (the thumbnail for a page image).
void addPhotos(data::DataFile& roster) {
    roster.setPhysicalOrder();
    for (int i = 0; roster.next() == 0; ++i) {
        if (i % 3 != 0)
            continue;
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 7 % 360, 200, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        ui::PhotoIntake intake = ui::takePhotoBytes(bytes, QStringLiteral("photo"));
        ASSERT_TRUE(intake.taken());
        data::PhotoChanges changes;
        changes.added.push_back(std::move(intake.photo));
        ASSERT_EQ(data::writePhotos(roster, changes), 0);
    }
    setPhotoImageSource(photosOf(roster));
}

// Whether the page, played at 50 dots per inch, has a photo's colour on it: the rest of a page
// is black, grey and white.
bool showsAPhoto(const QPicture& page) {
    QImage sheet(425, 550, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(0.05 * page.logicalDpiX() / sheet.logicalDpiX(),
                  0.05 * page.logicalDpiY() / sheet.logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.end();
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (QColor(sheet.pixel(x, y)).hsvSaturation() > 120) {
                return true;
            }
        }
    }
    return false;
}

class ReportPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(roster.create(), 0);
        ASSERT_EQ(roster.open(), 0);
    }

    // What each report with a selection is run for: one of the mixed models' values.
    static RunInputs inputsFor(const ReportDefinition& report) {
        RunInputs inputs;
        inputs.runDate = RunDate{2026, 12, 21};
        if (report.lookup) {
            data::Record selected(*report.lookup);
            const char* value = *report.lookup == data::FileId::Rrcat      ? "Boxcars"
                                : *report.lookup == data::FileId::Roadname ? "PRR"
                                                                           : "HO";
            EXPECT_TRUE(selected.setText(report.lookupField, value));
            inputs.selected = selected;
        }
        return inputs;
    }

    static void runToEnd(ReportRun& run) {
        run.begin();
        ASSERT_TRUE(run.seekFirst());
        while (!run.runBatch()) {
        }
        run.finish();
    }

    // The pages printed into a PDF file, each page's text.
    std::vector<std::string> printed(ReportPages& pages, const char* name) {
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = out.filePath(QLatin1String(name));
        testing::printToPdf(printer, pdf);
        EXPECT_TRUE(printPages(pages, printer));
        return testing::pdfPages(pdf);
    }

    // A run's pages drawn on demand, last to first and then the first again, each the very page
    // a straight run of `report` drew (over the models `words` find, when given).
    void expectPagesAreTheStraightRuns(const ReportDefinition& report,
                                       const std::optional<std::string>& words) {
        StoreRosterReader straightReader(roster);
        StoreRosterReader reader(roster);
        if (words) {
            straightReader.keepFound(*words);
            reader.keepFound(*words);
        }
        ReportRun straight(report, straightReader, inputsFor(report));
        DrawnPages drawn;
        straight.drawEveryPageInto(&drawn);
        runToEnd(straight);

        ReportRun run(report, reader, inputsFor(report));
        runToEnd(run);
        ReportPages& pages = run.pages();
        ASSERT_EQ(pages.count(), drawn.count());
        EXPECT_GT(pages.count(), report.procedure == "ReportInsuranceSummary" ? 0 : 1);
        // Last to first, then the first again: no page depends on the one drawn before it.
        std::vector<int> order;
        for (int page = pages.count(); page >= 1; --page) {
            order.push_back(page);
        }
        order.push_back(1);
        for (const int page : order) {
            SCOPED_TRACE(page);
            const std::optional<QPicture> expected = drawn.draw(page);
            const std::optional<QPicture> onDemand = pages.draw(page);
            ASSERT_TRUE(expected && onDemand);
            ASSERT_GT(expected->size(), 0u);
            EXPECT_EQ(QByteArray(onDemand->data(), static_cast<qsizetype>(onDemand->size())),
                      QByteArray(expected->data(), static_cast<qsizetype>(expected->size())));
        }
        EXPECT_FALSE(pages.draw(0));
        EXPECT_FALSE(pages.draw(pages.count() + 1));
        if (report.procedure == "ReportInsurancePhotos") {
            EXPECT_TRUE(showsAPhoto(*pages.draw(1)));
        }
    }

    void TearDown() override { setPhotoImageSource({}); }

    test::TempDir dir;
    data::Store store{dir.path()};
    data::DataFile roster{data::FileId::Roster, store};
    test::ScriptedMessageBoxes boxes;
    QTemporaryDir out;
};

TEST_F(ReportPagesTest, EveryReportsPagesDrawnWhenAskedForAreTheStraightRunsByteForByte) {
    addMixedModels(roster, 600);
    addPhotos(roster);
    for (const ReportDefinition& report : reportCatalogue()) {
        SCOPED_TRACE(report.procedure);
        expectPagesAreTheStraightRuns(report, std::nullopt);
    }
}

// The list of models found printed: its pages drawn again keep to the models the words find,
// as the run did, and none of them is told changed when no model was.
TEST_F(ReportPagesTest, AFoundListsPagesDrawnWhenAskedForAreTheStraightRunsByteForByte) {
    addMixedModels(roster, 600);
    const ReportDefinition found =
        *std::find_if(reportCatalogue().begin(), reportCatalogue().end(),
                      [](const ReportDefinition& r) { return r.procedure == "ReportFoundModels"; });
    for (const char* words : {"kato", "boxcars athearn", "ho kato"}) {
        SCOPED_TRACE(words);
        expectPagesAreTheStraightRuns(found, words);
    }
}

// A read of its own order that cannot be set back to a record (a list of found models, say):
// the run draws its pages as it goes and holds them, the same pages.
class ForwardOnlyReader : public RosterReader {
  public:
    explicit ForwardOnlyReader(data::DataFile& roster) : store_(roster) {}
    int64_t records() override { return store_.records(); }
    void hint(std::string_view setting) override { store_.hint(setting); }
    int start(int key) override { return store_.start(key); }
    int next(data::Record& into) override { return store_.next(into); }

  private:
    StoreRosterReader store_;
};

TEST_F(ReportPagesTest, ARunWhoseReadCannotGoBackHoldsItsPagesAsDrawn) {
    addMixedModels(roster, 100);
    const ReportDefinition& report = *findReport("ReportCompleteRoster");
    StoreRosterReader storeReader(roster);
    ReportRun onDemand(report, storeReader, inputsFor(report));
    runToEnd(onDemand);
    ForwardOnlyReader forwardReader(roster);
    ReportRun held(report, forwardReader, inputsFor(report));
    runToEnd(held);
    ASSERT_EQ(held.pages().count(), onDemand.pages().count());
    ASSERT_GT(held.pages().count(), 1);
    for (int page = held.pages().count(); page >= 1; --page) {
        SCOPED_TRACE(page);
        const std::optional<QPicture> a = held.pages().draw(page);
        const std::optional<QPicture> b = onDemand.pages().draw(page);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(QByteArray(a->data(), static_cast<qsizetype>(a->size())),
                  QByteArray(b->data(), static_cast<qsizetype>(b->size())));
    }
}

// Another station changes a model on page 2 and removes the one page 3 is drawn from: those
// pages say that the roster moved on; the others are drawn as the run laid them out.
TEST_F(ReportPagesTest, APageWhoseModelsChangedAfterTheRunSaysSo) {
    testing::addNumberedModels(roster, 60);  // 15 to a page: 4 pages
    StoreRosterReader reader(roster);
    ReportRun run(*findReport("ReportCompleteRoster"), reader, {});
    runToEnd(run);
    ASSERT_EQ(run.pages().count(), 4);
    const std::vector<std::string> before = printed(run.pages(), "before.pdf");
    ASSERT_EQ(before.size(), 4u);
    for (const std::string& page : before) {
        EXPECT_THAT(page, Not(HasSubstr("were changed after the report was run")));
    }

    data::DataFile other(data::FileId::Roster, store);
    ASSERT_EQ(other.open(), 0);
    other.setOrder(data::roster::STANDARD);
    for (int place = 1; place <= 30; ++place) {
        ASSERT_EQ(other.next(), 0);
        if (place == 20) {
            ASSERT_TRUE(other.record().setText(data::roster::MODMFGR, "Repainted"));
            ASSERT_EQ(other.put(), 0);
        } else if (place == 30) {
            // The last model of page 2: page 3 is drawn from it.
            ASSERT_EQ(other.remove(), 0);
        }
    }
    other.close();

    const std::vector<std::string> after = printed(run.pages(), "after.pdf");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_THAT(after[1], HasSubstr("were changed after the report was run"));
    EXPECT_THAT(after[1], HasSubstr("Repainted"));
    EXPECT_THAT(after[2], HasSubstr("were changed after the report was run"));
    EXPECT_EQ(after[3], before[3]);
}

}  // namespace
}  // namespace velmora::reports
