// The reports run as the menu and the browses start them, printed through the real
// engine and printer path to PDF and read back with pdftotext: titles, the collector's lines,
// the selection, the details in key order, the insurance groups and totals, the page footer on
// every page and the page break at the band that no longer fits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <regex>

#include "data/word_search.h"
#include "reports/report_windows_fixture.h"

namespace velmora::reports::testing {
namespace {

[[maybe_unused]] ReportsEnvironment* const environment = registerReportsEnvironment();

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::PdfWord;
using testing::pdfWords;

// Each text found after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        const size_t found = text.find(part, at);
        EXPECT_NE(found, std::string::npos) << "\"" << part << "\" after offset " << at << " in\n"
                                            << text;
        if (found == std::string::npos) {
            return;
        }
        at = found + part.size();
    }
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string today() {
    const QDate date = QDate::currentDate();
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .toStdString();
}

class ReportCatalogueTest : public ReportWindowTest {
  protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        writeUser("John Collector", "12 Main Street", "Springfield, IL");
    }

    // Five models of three categories, two scales and four railroads; `more` adds to them.
    void writeSampleRoster(const std::vector<Model>& more = {}) {
        writeRoster([&](data::DataFile& roster) {
            addModel(roster, {"BNSF", "300", "Boxcars", "50' Boxcar", "N", "Kadee", "25.50"});
            addModel(roster, {"ATSF", "200", "Diesels", "GP9", "HO", "Athearn", "120.00"});
            addModel(roster, {"UP", "500", "Diesels", "SD40-2", "N", "Kato", "1250.75"});
            addModel(roster, {"CSX", "400", "Cabooses", "Bay Window", "HO", "", "7.00"});
            addModel(roster, {"ATSF", "100", "Boxcars", "40' Boxcar", "HO", "Athearn", "10.00"});
            for (const Model& model : more) {
                addModel(roster, model);
            }
        });
    }

    static void expectPageFrame(const std::vector<std::string>& pages, const std::string& title) {
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            expectInOrder(pages[page],
                          {title, "John Collector", "12 Main Street", "Springfield, IL"});
            EXPECT_THAT(pages[page], ContainsRegex("Page {3,4}" + std::to_string(page + 1)));
            EXPECT_THAT(pages[page], HasSubstr(today()));
            EXPECT_THAT(pages[page], HasSubstr("Velmora for Windows"));
        }
    }
};

TEST_F(ReportCatalogueTest, CompleteRosterListsEveryModelInRailroadOrder) {
    writeSampleRoster({{"", "7", "", "Unknown Kit", "", "", "1.00"}});
    const std::vector<std::string> pages = printReport("ReportCompleteRoster");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Complete Roster by Model RailRoad Name");
    const std::string& page = pages[0];
    expectInOrder(page,
                  {"Reporting Marks & Number", "Category", "Model", "Scale", "Model Manufacturer"});
    // ROS:STANDARD: railroad, category, model, road number; the model without railroad first.
    expectInOrder(page,
                  {"Unknown Kit", "ATSF",     "100",     "Boxcars", "40' Boxcar", "HO",  "Athearn",
                   "ATSF",        "200",      "Diesels", "GP9",     "BNSF",       "300", "CSX",
                   "400",         "Cabooses", "UP",      "500",     "SD40-2",     "Kato"});
}

// The list of models a search found prints in the complete roster's layout, with only the
// models the words lent by the list find, in the entire roster's order.
TEST_F(ReportCatalogueTest, FoundModelsPrintOnlyTheMatchesInTheCompleteRostersOrder) {
    writeSampleRoster({{"CNW", "600", "Boxcars", "Athearn Kit", "N", "Walthers", "3.00"}});
    const struct {
        const char* words;
        std::vector<std::string> inOrder;
        std::vector<std::string> left;
    } cases[] = {
        {"athearn", {"ATSF", "100", "ATSF", "200", "CNW", "600"}, {"BNSF", "UP", "CSX"}},
        {"mfr:athearn", {"ATSF", "100", "40' Boxcar", "ATSF", "200", "GP9"}, {"CNW", "BNSF"}},
        {"diesels", {"ATSF", "200", "GP9", "UP", "500", "SD40-2"}, {"BNSF", "CSX", "CNW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        data::lendWords(c.words);
        const std::vector<std::string> pages = printReport("ReportFoundModels");
        ASSERT_EQ(pages.size(), 1u);
        expectPageFrame(pages, "Complete Roster by Model RailRoad Name");
        expectInOrder(pages[0], c.inOrder);
        for (const std::string& other : c.left) {
            EXPECT_THAT(pages[0], Not(HasSubstr(other)));
        }
    }
    data::lendWords("");
}

// Page 1 as an image at 100 dots per inch: one dot is ten thousandths of an inch.
TEST_F(ReportCatalogueTest, BoxesAndRulesStandWhereTheLayoutPutsThem) {
    writeSampleRoster();
    ASSERT_EQ(printReport("ReportCompleteRoster").size(), 1u);
    const QString png = pdfPageToPng(pdfPath("ReportCompleteRoster"), 1, 100,
                                     out.filePath(QStringLiteral("complete-page1")));
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), QSize(850, 1100));
    const auto at = [&](int x, int y) { return page.pixelColor(x / 10, y / 10); };
    // The heading box: header band at (1000,500), box at (0,927) 6010 by 490, light grey
    // between its headings, its thin border black, white outside it.
    EXPECT_EQ(at(2780, 1500), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(at(6000, 1870), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_LT(at(4000, 1433).lightness(), 100);
    EXPECT_EQ(at(4000, 1380), QColor(Qt::white));
    EXPECT_EQ(at(7100, 1500), QColor(Qt::white));
    // The page footer's heavy rule across the page at (1000,10250), 6010 long.
    EXPECT_LT(at(1100, 10250).lightness(), 100);
    EXPECT_LT(at(6900, 10250).lightness(), 100);
    EXPECT_EQ(at(7100, 10250), QColor(Qt::white));
    // The first detail's rule: page area at (1021,2000), rule at (104,469) of the band.
    EXPECT_LT(at(4000, 2469).lightness(), 160);
    EXPECT_EQ(at(4000, 2440), QColor(Qt::white));
}

TEST_F(ReportCatalogueTest, ABandThatNoLongerFitsStartsTheNextPage) {
    writeRoster([](data::DataFile& roster) {
        for (int i = 1; i <= 16; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Model %02d", i);
            addModel(roster, {"ATSF", std::to_string(i), "Boxcars", name});
        }
    });
    const std::vector<std::string> pages = printReport("ReportCompleteRoster");
    // Fifteen details of 531 fill 7965 of the 8250 of the page area; the sixteenth goes over.
    ASSERT_EQ(pages.size(), 2u);
    expectPageFrame(pages, "Complete Roster by Model RailRoad Name");
    EXPECT_THAT(pages[0], HasSubstr("Model 15"));
    EXPECT_THAT(pages[0], Not(HasSubstr("Model 16")));
    EXPECT_THAT(pages[1], HasSubstr("Model 16"));
    EXPECT_THAT(pages[1], Not(HasSubstr("Model 15")));
}

TEST_F(ReportCatalogueTest, CategoryReportPrintsTheSelectedCategoryWithCaseCounting) {
    writeSampleRoster({{"PRR", "600", "boxcars", "X29", "HO", "Bowser", "3.00"}});
    data::sharedSlot(data::FileId::Rrcat).file.record().setText(data::rrcat::CATEGORY, "Boxcars");
    const std::vector<std::string> pages = printReport("ReportRosterByCategory");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Roster by Model Railroad Category");
    const std::string& page = pages[0];
    EXPECT_THAT(page, ContainsRegex("The selected Category is: +Boxcars"));
    expectInOrder(page, {"Reporting Marks & Number", "Scale", "Model", "Model Manufacturer"});
    expectInOrder(page, {"ATSF", "100", "HO", "40' Boxcar", "Athearn", "BNSF", "300", "N",
                         "50' Boxcar", "Kadee"});
    EXPECT_THAT(page, Not(HasSubstr("X29")));
    EXPECT_THAT(page, Not(HasSubstr("GP9")));
}

TEST_F(ReportCatalogueTest, RailroadReportPrintsTheSelectedRailroadsModels) {
    writeSampleRoster();
    data::Record& railroad = data::sharedSlot(data::FileId::Roadname).file.record();
    railroad.setText(data::roadname::ROADNAMES, "Atchison, Topeka & Santa Fe");
    railroad.setText(data::roadname::RPTMARK, "ATSF");
    const std::vector<std::string> pages = printReport("ReportRosterByRailroad");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Roster by Model Railroad Name");
    const std::string& page = pages[0];
    EXPECT_THAT(page, ContainsRegex("The selected RailRoad is: +Atchison, Topeka & Santa Fe"));
    expectInOrder(page, {"Category / Model", "Road Number", "Scale", "Model Manufacturer"});
    expectInOrder(page, {"Boxcars", "100", "HO", "Athearn", "40' Boxcar", "Diesels", "200", "GP9"});
    EXPECT_THAT(page, Not(HasSubstr("Kadee")));
    EXPECT_THAT(page, Not(HasSubstr("Bay Window")));
}

TEST_F(ReportCatalogueTest, ScaleReportPrintsTheSelectedScalesModels) {
    writeSampleRoster();
    data::sharedSlot(data::FileId::Scales).file.record().setText(data::scales::SCALE, "N");
    const std::vector<std::string> pages = printReport("ReportRosterByScale");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Roster by Model Railroad Scale");
    const std::string& page = pages[0];
    EXPECT_THAT(page, ContainsRegex("The selected Model Scale is: +N"));
    expectInOrder(page, {"BNSF", "300", "Boxcars", "Kadee", "50' Boxcar", "UP", "500", "Diesels",
                         "Kato", "SD40-2"});
    EXPECT_THAT(page, Not(HasSubstr("Athearn")));
}

TEST_F(ReportCatalogueTest, ManufacturerReportLeavesOutBlankManufacturersInRailroadOrder) {
    writeSampleRoster();
    const std::vector<std::string> pages = printReport("ReportRosterByManufacturer");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Roster by Model Manufacturer");
    const std::string& page = pages[0];
    expectInOrder(page,
                  {"Model Manufacturer", "Scale", "Category / Model", "Rpt Marks", "Road Number"});
    expectInOrder(
        page, {"Athearn", "ATSF", "100", "Athearn", "ATSF", "200", "Kadee", "BNSF", "Kato", "UP"});
    EXPECT_THAT(page, Not(HasSubstr("CSX")));
}

TEST_F(ReportCatalogueTest, InsuranceListingEndsWithTheCategoryTotalOnce) {
    writeSampleRoster();
    data::sharedSlot(data::FileId::Rrcat).file.record().setText(data::rrcat::CATEGORY, "Boxcars");
    const std::vector<std::string> pages = printReport("ReportInsuranceCategory");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Insurance Listing for Selected Category");
    const std::string& page = pages[0];
    EXPECT_THAT(page, ContainsRegex("The Selected CATEGORY is\\.\\.\\. +Boxcars"));
    expectInOrder(page, {"Reporting Marks", "Scale", "Model Manufacturer", "Road Number", "Model",
                         "Current Value"});
    expectInOrder(
        page, {"ATSF", "HO", "Athearn", "100", "40' Boxcar", "10.00", "BNSF", "N", "Kadee", "300",
               "50' Boxcar", "25.50", "The TOTAL listed value for this category is...$", "35.50"});
    EXPECT_EQ(occurrences(page, "35.50"), 1);
    EXPECT_EQ(occurrences(page, "The TOTAL listed value"), 1);
    EXPECT_THAT(page, Not(HasSubstr("120.00")));
    // "Arial" comes out on its metric twin, the selected category in bold italic.
    const std::string fonts = pdfFonts(pdfPath("ReportInsuranceCategory"));
    EXPECT_THAT(fonts, HasSubstr("LiberationSans "));
    EXPECT_THAT(fonts, HasSubstr("LiberationSans-BoldItalic"));
}

TEST_F(ReportCatalogueTest, InsuranceSummaryTotalsEachCategoryAndTheCollection) {
    writeSampleRoster();
    const std::vector<std::string> pages = printReport("ReportInsuranceSummary");
    ASSERT_EQ(pages.size(), 1u);
    expectPageFrame(pages, "Insurance Summary Report");
    const std::string& page = pages[0];
    expectInOrder(page, {"Category", "Total Value"});
    // ROS:MODCATTYPE order; each line the sum of its own category.
    const std::regex lines(
        "Boxcars +35\\.50[\\s\\S]*Cabooses +7\\.00[\\s\\S]*Diesels +1,370\\.75[\\s\\S]*"
        "The TOTAL value of the collection is\\.\\.\\.\\$ +1,413\\.25");
    EXPECT_TRUE(std::regex_search(page, lines)) << page;
    EXPECT_EQ(occurrences(page, "The TOTAL value of the collection"), 1);
    EXPECT_THAT(page, Not(HasSubstr("GP9")));
}

// Fifteen categories of 2 to 30 models each: the details print nothing and take no room, so
// the category lines follow one another at one gap on one page.
TEST_F(ReportCatalogueTest, InsuranceSummaryOfFifteenCategoriesIsOnePageWithEvenGaps) {
    std::vector<std::string> categories;
    writeRoster([&](data::DataFile& roster) {
        int i = 0;
        for (int category = 1; category <= 15; ++category) {
            char name[32];
            std::snprintf(name, sizeof name, "Category%02d", category);
            categories.push_back(name);
            for (int model = 0; model < 2 * category; ++model) {
                fillModel(roster.record(),
                          {"ATSF", std::to_string(++i), name, "Kit", "HO", "Athearn", "1.00"});
                ASSERT_EQ(roster.add(), 0);
            }
        }
    });
    const std::vector<std::string> pages = printReport("ReportInsuranceSummary");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], ContainsRegex("collection is\\.\\.\\.\\$ +240\\.00"));
    const std::vector<PdfWord> words = pdfWords(pdfPath("ReportInsuranceSummary"));
    std::vector<double> tops;
    for (const std::string& category : categories) {
        for (const PdfWord& word : words) {
            if (word.text == category) {
                tops.push_back(word.top);
            }
        }
    }
    ASSERT_EQ(tops.size(), categories.size());
    for (size_t i = 1; i < tops.size(); ++i) {
        // The empty group header (52) and the footer (292), whatever the details.
        EXPECT_NEAR(tops[i] - tops[i - 1], 52 + 292, 2) << categories[i];
    }
}

// ROS:MODCATTYPE orders categories without regard to case, so "Boxcar", "boxcar" and
// "BOXCAR" models lie mixed among one another; the summary gives them one line and one sum.
TEST_F(ReportCatalogueTest, InsuranceSummaryCountsACategoryOnceWhateverItsCase) {
    writeRoster([](data::DataFile& roster) {
        addModel(roster, {"ATSF", "1", "Boxcar", "A", "HO", "Athearn", "1.00"});
        addModel(roster, {"ATSF", "2", "boxcar", "B", "HO", "Bachmann", "2.00"});
        addModel(roster, {"ATSF", "3", "BOXCAR ", "C", "HO", "Con-Cor", "4.00"});
        addModel(roster, {"ATSF", "4", "Boxcar", "D", "HO", "Kadee", "8.00"});
        addModel(roster, {"ATSF", "5", "Diesels", "E", "HO", "Kato", "16.00"});
    });
    const std::vector<std::string> pages = printReport("ReportInsuranceSummary");
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    const std::regex lines(
        "Boxcar +15\\.00[\\s\\S]*Diesels +16\\.00[\\s\\S]*"
        "The TOTAL value of the collection is\\.\\.\\.\\$ +31\\.00");
    EXPECT_TRUE(std::regex_search(page, lines)) << page;
    EXPECT_EQ(occurrences(page, "oxcar") + occurrences(page, "OXCAR"), 1) << page;
}

// Every column heading of every report stands whole at its place inside its heading box,
// "Current Value" of the insurance listing as much as the others.
TEST_F(ReportCatalogueTest, EveryHeadingIsPrintedWholeInsideItsBox) {
    writeSampleRoster();
    data::sharedSlot(data::FileId::Rrcat).file.record().setText(data::rrcat::CATEGORY, "Boxcars");
    data::sharedSlot(data::FileId::Roadname).file.record().setText(data::roadname::RPTMARK, "ATSF");
    data::sharedSlot(data::FileId::Scales).file.record().setText(data::scales::SCALE, "N");
    data::lendWords("atsf");  // and the words of a list of models found
    for (const ReportDefinition& report : reportCatalogue()) {
        SCOPED_TRACE(report.procedure);
        ASSERT_FALSE(printReport(report.procedure).empty());
        const std::vector<PdfWord> words = pdfWords(pdfPath(report.procedure));
        const Band& header = report.layout.pageHeader;
        const auto box = std::find_if(header.items.begin(), header.items.end(),
                                      [](const Item& item) { return item.kind == ItemKind::Box; });
        ASSERT_NE(box, header.items.end());
        const double boxLeft = header.x + box->x;
        const double boxRight = boxLeft + box->width;
        for (const Item& heading : header.items) {
            if (heading.kind != ItemKind::Text || !heading.transparent) {
                continue;
            }
            SCOPED_TRACE(heading.text);
            const QStringList parts = QString::fromStdString(heading.text).split(QLatin1Char(' '));
            // The heading's words one after the other on one line, the first at its place.
            const double left = header.x + heading.x;
            const double top = header.y + heading.y;
            auto first = std::find_if(words.begin(), words.end(), [&](const PdfWord& word) {
                return word.page == 1 && word.text == parts.front().toStdString() &&
                       std::abs(word.left - left) < 10 && std::abs(word.top - top) < 60;
            });
            ASSERT_NE(first, words.end());
            ASSERT_GE(std::distance(first, words.end()), parts.size());
            for (qsizetype part = 1; part < parts.size(); ++part) {
                EXPECT_EQ(first[part].text, parts[part].toStdString());
                EXPECT_NEAR(first[part].top, first->top, 1);
            }
            EXPECT_GE(first->left, boxLeft);
            EXPECT_LE(first[parts.size() - 1].right, boxRight);
        }
    }
}

// The insurance listing as printed: road numbers end at one x, values start at the column's
// left edge, and the category total stands centred in its box.
TEST_F(ReportCatalogueTest, InsuranceListingNumbersLineUpAsTheLayoutAlignsThem) {
    writeRoster([](data::DataFile& roster) {
        addModel(roster, {"ATSF", "3651", "Boxcars", "A", "HO", "Athearn", "10.00"});
        addModel(roster, {"UP", "271584107198", "Boxcars", "B", "HO", "Kadee", "1234.50"});
    });
    data::sharedSlot(data::FileId::Rrcat).file.record().setText(data::rrcat::CATEGORY, "Boxcars");
    ASSERT_EQ(printReport("ReportInsuranceCategory").size(), 1u);
    const std::vector<PdfWord> words = pdfWords(pdfPath("ReportInsuranceCategory"));
    const auto word = [&](const std::string& text) {
        const auto found = std::find_if(words.begin(), words.end(),
                                        [&](const PdfWord& w) { return w.text == text; });
        EXPECT_NE(found, words.end()) << text;
        return found == words.end() ? PdfWord{} : *found;
    };
    // The page area starts at x 1021; the detail's value at 4833, the total's box at 3417,
    // 1490 wide.
    EXPECT_NEAR(word("3651").right, word("271584107198").right, 4);
    EXPECT_NEAR(word("10.00").left, 1021 + 4833, 4);
    EXPECT_NEAR(word("1,234.50").left, 1021 + 4833, 4);
    const PdfWord total = word("1,244.50");
    EXPECT_NEAR((total.left + total.right) / 2, 1021 + 3417 + 1490 / 2.0, 4);
}

}  // namespace
}  // namespace velmora::reports::testing
