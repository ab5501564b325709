// The report engine on small layouts: pagination, group breaks with exact totals, the page
// images and their removal, printed to PDF and read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "reports/pdf_text.h"
#include "reports/report.h"
#include "support/qt_application.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::reports {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::pdfPages;
using testing::PdfWord;
using testing::pdfWords;
using testing::printToPdf;

// Variables by name, one row of values per detail.
class TableValues : public ValueSource {
  public:
    explicit TableValues(std::vector<std::string> names) : names_(std::move(names)) {}

    // The values must stand in the order of the constructor's names, because value() applies the
    // index found by variableIndex() to the row. A row that is too short makes at() throw when the
    // missing value is read.
    void addRow(std::vector<ReportValue> row) { rows_.push_back(std::move(row)); }
    // Nothing is checked here; a row past the end shows up as an exception at the next value().
    void select(size_t row) { row_ = row; }
    size_t rows() const { return rows_.size(); }

    int variableIndex(std::string_view name) const override {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name) {
                return static_cast<int>(i);
            }
        }
        // Tells the caller that the table has no variable of this name.
        return -1;
    }
    ReportValue value(int index) const override {
        // A table without rows answers with a default value instead of throwing, so a report that
        // prints no detail can still ask for its variables.
        return rows_.empty() ? ReportValue() : rows_.at(row_).at(static_cast<size_t>(index));
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::vector<ReportValue>> rows_;
    size_t row_ = 0;
};

// The tests take a copy and change heights, details and groups to suit. The page area begins at
// 2000, below the header, which ends at 1500, and its 4000 hold four details of 1000; the footer
// stands apart at 10250.
ReportLayout smallLayout() {
    ReportLayout layout;
    layout.pageHeader = {
        1000, 500, 6000, 1000, {text("Small Report Title", 0, 0, 6000, 200, Align::Center)}};
    layout.pageArea = {1000, 2000, 6000, 4000};
    layout.pageFooter = {
        1000,
        10250,
        6010,
        406,
        {rule(0, 0, 6010, kHeavyLine), pageNumber(2719, 135, arial(8)), runDate("d2", 4875, 115)}};
    // These two names are looked up in the test's TableValues, so a test whose table lacks one of
    // them replaces the detail band.
    layout.detail = {
        0, 0, 6000, 1000, {field("NAME", "s20", 100, 100), field("VALUE", "n10.2", 3000, 100)}};
    return layout;
}

// A detail for every row of `values`, then the end of the report.
void printEveryRow(Report& report, TableValues& values) {
    // The row is selected before printDetail() because the report reads its variables through the
    // source, not from arguments. Without rows the loop is skipped and endReport() alone makes the
    // output.
    for (size_t row = 0; row < values.rows(); ++row) {
        values.select(row);
        report.printDetail();
    }
    report.endReport();
}

ReportValue money(int64_t cents) {
    // The amount is a whole number with two decimal places, so 2550 stands for 25.50 and no binary
    // fraction enters the sums.
    return ReportValue::ofNumber(data::Decimal(cents, 2));
}

std::string renderToPdf(Report& report, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, pdf);
    // Without this, close() discards the page images instead of printing them, as the last test of
    // this suite shows. The report must have been ended before, or its last page is still
    // unfinished.
    report.setPrintOnClose(true);
    EXPECT_TRUE(report.close(&printer));
    return pdf.toStdString();
}

class ReportEngineTest : public ::testing::Test {
  protected:
    // The folder belongs to the fixture, which is made anew for each test, so file names need to
    // differ only within one test.
    QString pdf(const char* name) const { return out_.filePath(QLatin1String(name)); }
    QTemporaryDir out_;
};

TEST_F(ReportEngineTest, BandsThatDoNotFitStartANewPageWithHeaderAndFooter) {
    TableValues values({"NAME", "VALUE"});
    for (int i = 1; i <= 9; ++i) {
        values.addRow({ReportValue::ofText("Model " + std::to_string(i)), money(i * 100)});
    }
    const ReportLayout layout = smallLayout();
    Report report(layout, values, RunDate{2026, 12, 21});
    DrawnPages pages;
    report.open(&pages);
    printEveryRow(report, values);
    // 4000 of page area hold four bands of 1000: the fifth starts page 2, the ninth page 3.
    ASSERT_EQ(pages.count(), 3);
    for (int page = 1; page <= pages.count(); ++page) {
        const std::optional<QPicture> picture = pages.draw(page);
        ASSERT_TRUE(picture);
        // The images carry the whole letter sheet as their bounds, not just the part that was
        // drawn on.
        EXPECT_EQ(picture->boundingRect(), QRect(0, 0, 8500, 11000));
    }

    renderToPdf(report, pdf("pages.pdf"));
    // Printing on close uses the images up; the pages can be read from the PDF afterwards but no
    // longer from here.
    EXPECT_TRUE(pages.empty());
    const std::vector<std::string> text = pdfPages(pdf("pages.pdf"));
    ASSERT_EQ(text.size(), 3u);
    const char* firstOnPage[] = {"Model 1", "Model 5", "Model 9"};
    // Page 3 holds the ninth detail alone, so it is both first and last there.
    const char* lastOnPage[] = {"Model 4", "Model 8", "Model 9"};
    for (size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_THAT(text[page], HasSubstr("Small Report Title"));
        // The page number is padded on the left, which leaves three or four blanks after "Page" in
        // the extracted text.
        EXPECT_THAT(text[page], ContainsRegex("Page {3,4}" + std::to_string(page + 1)));
        EXPECT_THAT(text[page], HasSubstr("12/21/2026"));
        EXPECT_THAT(text[page], HasSubstr(firstOnPage[page]));
        EXPECT_THAT(text[page], HasSubstr(lastOnPage[page]));
    }
    EXPECT_THAT(text[0], Not(HasSubstr("Model 5")));
    // The eighth row's value, 800 cents, shown with two decimals on the page that holds rows 5 to
    // 8.
    EXPECT_THAT(text[1], HasSubstr("8.00"));
}

TEST_F(ReportEngineTest, GroupFootersShowTheirLastDetailAndExactSums) {
    ReportLayout layout = smallLayout();
    layout.pageArea.height = 8000;
    // With details of 300 everything stays on one page: five details, three category headers of
    // 52, three category footers and the owner's footer come to at most 2856 of the 8000.
    layout.detail.height = 300;
    Group outer{
        "OWNER",
        {},
        {0, 0, 6000, 300, {text("Grand", 100, 0), total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}};
    // A break is noticed when the next row is already selected. The CATEGORY field in this footer
    // must nevertheless show the group just ended: "Boxcars" beside 0.30, though the source then
    // stands on a "Diesels" row.
    Group inner{"CATEGORY",
                {0, 0, 6000, 52, {}},
                {0,
                 0,
                 6000,
                 300,
                 {field("CATEGORY", "s30", 100, 0), text("sum", 2000, 0),
                  total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}};
    // Outer group first: a category ends within its owner, and the owner's footer follows that of
    // the last category.
    layout.groups = {outer, inner};
    TableValues values({"NAME", "VALUE", "CATEGORY", "OWNER"});
    // 0.10 + 0.20 is exactly 0.30 here, as it never is in binary floating point.
    const auto owner = ReportValue::ofText("Collector");
    values.addRow({ReportValue::ofText("a"), money(10), ReportValue::ofText("Boxcars  "), owner});
    values.addRow({ReportValue::ofText("b"), money(20), ReportValue::ofText("Boxcars"), owner});
    values.addRow({ReportValue::ofText("c"), money(1000), ReportValue::ofText("Diesels"), owner});
    values.addRow({ReportValue::ofText("d"), money(2550), ReportValue::ofText("Diesels"), owner});
    // The negative amount forms a group of its own and lowers the grand total: 0.30 + 35.50 - 5.00
    // = 30.80.
    values.addRow({ReportValue::ofText("e"), money(-500), ReportValue::ofText("diesels"), owner});
    Report report(layout, values, RunDate{2026, 1, 5});
    DrawnPages pages;
    report.open(&pages);
    printEveryRow(report, values);
    renderToPdf(report, pdf("groups.pdf"));
    const std::vector<std::string> text = pdfPages(pdf("groups.pdf"));
    ASSERT_EQ(text.size(), 1u);
    const std::string& page = text[0];
    // Trailing blanks make no break; a difference of letter case does.
    const std::regex footers(
        "Boxcars\\s+sum\\s+0\\.30[\\s\\S]*Diesels\\s+sum\\s+35\\.50[\\s\\S]*"
        "diesels\\s+sum\\s+-5\\.00[\\s\\S]*Grand\\s+30\\.80");
    EXPECT_TRUE(std::regex_search(page, footers)) << page;
    // The month is printed without a leading zero and the day with one. The group in front rejects
    // another digit before the 1, so "01/05/2026" would fail.
    EXPECT_THAT(page, ContainsRegex("(^|[^0-9])1/05/2026"));
}

// A page drawn again from where it started (the report's state then, the row printed last
// before it read once more, the rows after it) is the page the straight run drew, byte for
// byte, wherever the group headers, footers and their totals fall against the page ends.
TEST_F(ReportEngineTest, APageDrawnAgainFromItsStartIsTheStraightRunsWhereverGroupsBreak) {
    ReportLayout layout = smallLayout();
    layout.detail.height = 300;
    layout.groups = {Group{"OWNER",
                           {},
                           {0,
                            0,
                            6000,
                            250,
                            {text("Grand", 100, 0), total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}},
                     Group{"CATEGORY",
                           {0, 0, 6000, 200, {field("CATEGORY", "s30", 100, 0)}},
                           {0,
                            0,
                            6000,
                            350,
                            {text("sum", 100, 0), total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}}};
    TableValues values({"NAME", "VALUE", "CATEGORY", "OWNER"});
    // Lengths of the categories in rows, 22 in total. Runs of one row put a header and a footer
    // close together, and the sixth run begins both a new category and a new owner.
    const int runs[] = {1, 3, 2, 4, 1, 1, 5, 2, 3};
    int row = 0;
    for (size_t run = 0; run < std::size(runs); ++run) {
        for (int i = 0; i < runs[run]; ++i, ++row) {
            // The amount grows with the row, 3.75 for row 3, so a total resumed from the wrong row
            // comes out different.
            values.addRow({ReportValue::ofText("Model " + std::to_string(row)), money(row * 125),
                           ReportValue::ofText("Category " + std::to_string(run)),
                           ReportValue::ofText(run < 5 ? "Ann" : "Bob")});
        }
    }
    const int rows = static_cast<int>(values.rows());
    // The heights move the page ends through the bands. A category header, one detail and the
    // category footer need 200 + 300 + 350 = 850: at 800 the footer goes to the next page, at 900
    // it stays.
    for (const int height : {800, 900, 1000, 1150, 1300, 1700, 2600}) {
        SCOPED_TRACE(height);
        layout.pageArea.height = height;
        // Declared outside the block below, so that the images outlast the report that drew them
        // and can serve as the expected pages.
        DrawnPages straight;
        {
            Report report(layout, values, RunDate{2026, 12, 21});
            report.open(&straight);
            printEveryRow(report, values);
        }
        struct Start {
            Report::State before;
            int resumeRow;  // the row printed last before the page; -1 for none
        };
        std::vector<Start> starts;
        // The callback reads this by reference at the moment a page starts, so it has to be
        // declared before paginate() and kept up to date by the loop.
        int printedLast = -1;
        Report laidOut(layout, values, RunDate{2026, 12, 21});
        laidOut.paginate([&](int page, const Report::State& before) {
            // Pages must be announced from 1 upwards without gaps, since starts is indexed by page
            // - 1 further down.
            EXPECT_EQ(page, static_cast<int>(starts.size()) + 1);
            starts.push_back({before, printedLast});
        });
        for (printedLast = -1; printedLast + 1 < rows;) {
            values.select(static_cast<size_t>(printedLast + 1));
            laidOut.printDetail();
            // Raised after printDetail() returns: if laying out row 4 starts a page, the callback
            // still sees 3, and the redraw prints from row 4. A page started within endReport()
            // gets the last row, so its redraw prints no rows at all.
            ++printedLast;
        }
        laidOut.endReport();
        ASSERT_EQ(static_cast<int>(starts.size()), straight.count());
        // With a single page nothing would be resumed and the comparison would prove little.
        ASSERT_GT(straight.count(), 1);
        // Going backwards with a new Report each time shows that a page needs its recorded start
        // and the rows, not the drawing of the page before it.
        for (int page = straight.count(); page >= 1; --page) {
            SCOPED_TRACE(page);
            const Start& start = starts[static_cast<size_t>(page - 1)];
            Report drawer(layout, values, RunDate{2026, 12, 21});
            if (start.resumeRow >= 0) {
                // The record keeps just the row's number, so the source has to be put back on that
                // row before drawPage() takes over the state.
                values.select(static_cast<size_t>(start.resumeRow));
            }
            drawer.drawPage(page, start.before);
            // The loop stops as soon as the page is complete. The last page runs out of rows
            // instead and is finished by endReport() below.
            for (int next = start.resumeRow + 1; next < rows && !drawer.pageDrawn(); ++next) {
                values.select(static_cast<size_t>(next));
                drawer.printDetail();
            }
            drawer.endReport();
            ASSERT_TRUE(drawer.pageDrawn());
            const std::optional<QPicture> again = drawer.takeDrawnPage();
            const std::optional<QPicture> expected = straight.draw(page);
            ASSERT_TRUE(again && expected);
            // Recorded drawing commands are compared, not pixels, so a changed order shows as well
            // as a changed place. The length is passed because the data may contain zero bytes.
            EXPECT_EQ(QByteArray(again->data(), static_cast<qsizetype>(again->size())),
                      QByteArray(expected->data(), static_cast<qsizetype>(expected->size())));
        }
    }
}

// The words of page `page` that read `text`.
std::vector<PdfWord> wordsReading(const std::vector<PdfWord>& words, const std::string& text,
                                  int page = 1) {
    // Whole words are compared, so "3651" does not match inside a longer number. The result keeps
    // the order of the input and is empty if nothing matches.
    std::vector<PdfWord> found;
    for (const PdfWord& word : words) {
        if (word.page == page && word.text == text) {
            found.push_back(word);
        }
    }
    return found;
}

// A number stands in its box as the layout aligns it, whatever blanks its picture leads with.
TEST_F(ReportEngineTest, NumbersStandAtTheEdgeOrCentreOfTheirBox) {
    struct Case {
        const char* picture;
        Align align;
        int width;  // 0: the natural size of the picture
        // Every amount goes through money(), so road numbers carry two extra zeros: 365100 is
        // shown as 3651.
        int64_t cents;
        const char* shown;
    };
    // The first two cases must stay first: the check at the end compares their right edges by
    // position.
    const Case cases[] = {
        // A road number that fills its picture, and one of four digits, in the same column.
        {"n_12", Align::Right, 0, 27158410719800, "271584107198"},
        {"n_12", Align::Right, 0, 365100, "3651"},
        {"n_12", Align::Left, 1229, 365100, "3651"},
        {"n_12", Align::Center, 1229, 365100, "3651"},
        {"n10.2", Align::Left, 0, 123450, "1,234.50"},
        {"n10.2", Align::Left, 0, 1000, "10.00"},
        {"n-15.2", Align::Center, 1490, 3550, "35.50"},
        {"n-15.2", Align::Center, 1490, -123456789, "-1,234,567.89"},
        {"n-15.2", Align::Right, 1219, -500, "-5.00"},
        {"n-18.2", Align::Left, 1792, 141325, "1,413.25"},
    };
    constexpr int kX = 700;
    constexpr int kRowHeight = 300;
    ReportLayout layout = smallLayout();
    layout.pageArea.height = 8000;
    // A single band carries every case, one per 300 of height; ten cases make 3000, well inside
    // the page area.
    layout.detail = {0, 0, 6000, kRowHeight * static_cast<int>(std::size(cases)), {}};
    std::vector<std::string> names;
    std::vector<ReportValue> row;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        names.push_back("V" + std::to_string(i));
        row.push_back(money(c.cents));
        layout.detail.items.push_back(field(names.back(), c.picture, kX,
                                            kRowHeight * static_cast<int>(i), c.width, 0, c.align));
    }
    TableValues values(names);
    values.addRow(row);
    Report report(layout, values, RunDate{2026, 12, 21});
    DrawnPages pages;
    report.open(&pages);
    report.printDetail();
    report.endReport();
    renderToPdf(report, pdf("numbers.pdf"));
    const std::vector<PdfWord> words = pdfWords(pdf("numbers.pdf"));
    ASSERT_FALSE(words.empty());

    // The page area's 1000 plus 700: each box begins at 1700 on the sheet.
    const double left = layout.pageArea.x + kX;
    std::vector<double> rightOfNatural;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.picture) + " " + c.shown);
        const double top = layout.pageArea.y + kRowHeight * static_cast<double>(i);
        const PdfWord* word = nullptr;
        // "3651" is printed three times, so the text alone does not identify the case. The word
        // within 150 of the case's own row is taken, at 2600 for the third. The vector is named
        // because word points into it.
        std::vector<PdfWord> found = wordsReading(words, c.shown);
        for (const PdfWord& candidate : found) {
            if (std::abs(candidate.top - top) < kRowHeight / 2.0) {
                word = &candidate;
            }
        }
        ASSERT_NE(word, nullptr);
        const double right = left + c.width;
        if (c.width == 0) {
            // Gathers the right edges of natural-size boxes in case order, whatever their
            // alignment; entries 0 and 1 are the two "n_12" numbers.
            rightOfNatural.push_back(word->right);
        }
        // pdftotext places words by their glyphs' advances; a thousandth or two is rounding.
        constexpr double kNear = 4;
        switch (c.align) {
            case Align::Left:
                EXPECT_NEAR(word->left, left, kNear);
                break;
            case Align::Right:
                // The width of a natural box is not known here, so those cases are left to the
                // comparison after the loop. With a width of 1219 the number must end at 2919.
                if (c.width > 0) {
                    EXPECT_NEAR(word->right, right, kNear);
                }
                break;
            case Align::Center:
                // The middle of the word is compared with the middle of the box, 2445 for a width
                // of 1490, so the length of the number does not matter.
                EXPECT_NEAR((word->left + word->right) / 2, (left + right) / 2, kNear);
                break;
        }
    }
    // Right-aligned in the natural box of "n_12": the widest number fills it from its left
    // edge, and the short one ends where the wide one ends.
    const std::vector<PdfWord> widest = wordsReading(words, "271584107198");
    ASSERT_EQ(widest.size(), 1u);
    EXPECT_NEAR(widest[0].left, left, 4);
    ASSERT_GE(rightOfNatural.size(), 2u);
    EXPECT_NEAR(rightOfNatural[1], rightOfNatural[0], 4);
}

// Bands of details that print nothing, between the footers of their groups: the footers
// follow one another at the footer's height, on one page, however many details lie between.
TEST_F(ReportEngineTest, EmptyDetailsTakeNoRoom) {
    ReportLayout layout = smallLayout();
    // The height is not zero on purpose: the 171 details below would take 8892 if they counted,
    // more than two page areas of 4000, while the five footers need 1460.
    layout.detail = {0, 0, 6000, 52, {}};
    layout.groups = {
        {"CATEGORY", {}, {0, 0, 6000, 292, {field("CATEGORY", "s30", 100, 10, 3000, 208)}}}};
    TableValues values({"CATEGORY"});
    // The counts differ widely, so a gap that depended on the details would stand out, as between
    // Alpha and Bravo with 80 of them.
    const std::pair<const char*, int> groups[] = {
        {"Alpha", 10}, {"Bravo", 80}, {"Charlie", 1}, {"Delta", 60}, {"Echo", 20}};
    for (const auto& [name, details] : groups) {
        for (int i = 0; i < details; ++i) {
            values.addRow({ReportValue::ofText(name)});
        }
    }
    Report report(layout, values, RunDate{2026, 12, 21});
    DrawnPages pages;
    report.open(&pages);
    printEveryRow(report, values);
    EXPECT_EQ(pages.count(), 1);
    renderToPdf(report, pdf("empty-details.pdf"));
    const std::vector<PdfWord> words = pdfWords(pdf("empty-details.pdf"));
    std::vector<double> tops;
    for (const auto& [name, details] : groups) {
        const std::vector<PdfWord> found = wordsReading(words, name);
        ASSERT_EQ(found.size(), 1u) << name;
        tops.push_back(found[0].top);
    }
    for (size_t i = 1; i < tops.size(); ++i) {
        // Between two footers lie the details of the later group and nothing else that has a
        // height.
        EXPECT_NEAR(tops[i] - tops[i - 1], 292, 2) << groups[i].first;
    }
}

// A break that compares as a case-insensitive key orders puts "Boxcars", "boxcars" and
// "BOXCARS  " in one group; the default break still tells them apart.
TEST_F(ReportEngineTest, ABreakCanIgnoreLetterCaseAsItsKeyDoes) {
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase);
        ReportLayout layout = smallLayout();
        layout.detail = {0, 0, 6000, 0, {}};
        Group group{"CATEGORY",
                    {},
                    {0,
                     0,
                     6000,
                     300,
                     {text("sum", 2000, 0), total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}};
        group.ignoreCase = ignoreCase;
        layout.groups = {group};
        TableValues values({"CATEGORY", "VALUE"});
        // Amounts of 1, 2, 4 and 8 give every grouping its own sum: 7.00 can come only from the
        // first three rows together.
        values.addRow({ReportValue::ofText("Boxcars"), money(100)});
        values.addRow({ReportValue::ofText("boxcars"), money(200)});
        values.addRow({ReportValue::ofText("BOXCARS  "), money(400)});
        values.addRow({ReportValue::ofText("Diesels"), money(800)});
        Report report(layout, values, RunDate{2026, 12, 21});
        DrawnPages pages;
        report.open(&pages);
        printEveryRow(report, values);
        // Both rounds share the fixture's folder, so the second needs another name to leave the
        // first file alone.
        const QString file = pdf(ignoreCase ? "nocase.pdf" : "case.pdf");
        renderToPdf(report, file);
        const std::vector<std::string> text = pdfPages(file);
        ASSERT_EQ(text.size(), 1u);
        // Nothing but white space may stand between the sums, so an extra footer among them makes
        // the match fail.
        const std::regex footers(ignoreCase ? "sum\\s+7\\.00\\s+sum\\s+8\\.00\\s"
                                            : "sum\\s+1\\.00\\s+sum\\s+2\\.00\\s+sum\\s+4\\.00\\s+"
                                              "sum\\s+8\\.00\\s");
        EXPECT_TRUE(std::regex_search(text[0], footers)) << text[0];
    }
}

TEST_F(ReportEngineTest, AReportWithoutBandsHasOnePageOfHeaderAndFooter) {
    TableValues values({"NAME", "VALUE"});
    const ReportLayout layout = smallLayout();
    Report report(layout, values, RunDate{2026, 12, 21});
    DrawnPages pages;
    report.open(&pages);
    // No detail was printed, so endReport() itself has to start the page and finish it.
    report.endReport();
    ASSERT_EQ(pages.count(), 1);
    renderToPdf(report, pdf("empty.pdf"));
    const std::vector<std::string> text = pdfPages(pdf("empty.pdf"));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_THAT(text[0], HasSubstr("Small Report Title"));
    EXPECT_THAT(text[0], ContainsRegex("Page {3,4}1"));
}

TEST_F(ReportEngineTest, ClosingWithoutPrintingDiscardsEveryImage) {
    TableValues values({"NAME", "VALUE"});
    values.addRow({ReportValue::ofText("x"), money(1)});
    const ReportLayout layout = smallLayout();
    DrawnPages pages;
    {
        Report report(layout, values, RunDate{});
        report.open(&pages);
        // The same row ten times is enough, since only the number of bands counts: four on each of
        // two pages and two on the third.
        for (int i = 0; i < 10; ++i) {
            report.printDetail();
        }
        // Two pages finished, the third still being drawn: a cancelled run.
        ASSERT_EQ(pages.count(), 2);
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf("never.pdf"));
        // A printer is passed although printing was never asked for, so the outcome rests on the
        // missing setPrintOnClose(true). Discarding counts as success, hence the true result.
        EXPECT_TRUE(report.close(&printer));
    }
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(QFile::exists(pdf("never.pdf")));
}

}  // namespace
}  // namespace velmora::reports
