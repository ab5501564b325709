// The report engine on small layouts: pagination, group breaks with exact totals, the page
// images and their removal, printed to PDF and read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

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
using testing::printToPdf;

// Variables by name, one row of values per detail.
class TableValues : public ValueSource {
  public:
    explicit TableValues(std::vector<std::string> names) : names_(std::move(names)) {}

    void addRow(std::vector<ReportValue> row) { rows_.push_back(std::move(row)); }
    void select(size_t row) { row_ = row; }
    size_t rows() const { return rows_.size(); }

    int variableIndex(std::string_view name) const override {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    ReportValue value(int index) const override {
        return rows_.empty() ? ReportValue() : rows_.at(row_).at(static_cast<size_t>(index));
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::vector<ReportValue>> rows_;
    size_t row_ = 0;
};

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
    layout.detail = {
        0, 0, 6000, 1000, {field("NAME", "s20", 100, 100), field("VALUE", "n10.2", 3000, 100)}};
    return layout;
}

ReportValue money(int64_t cents) {
    return ReportValue::ofNumber(data::Decimal(cents, 2));
}

std::string renderToPdf(Report& report, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, pdf);
    report.setPrintOnClose(true);
    EXPECT_TRUE(report.close(&printer));
    return pdf.toStdString();
}

class ReportEngineTest : public ::testing::Test {
  protected:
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
    PageImageList pages;
    ASSERT_TRUE(report.open(&pages));
    for (size_t row = 0; row < values.rows(); ++row) {
        values.select(row);
        report.printDetail();
    }
    report.endReport();
    // 4000 of page area hold four bands of 1000: the fifth starts page 2, the ninth page 3.
    ASSERT_EQ(pages.size(), 3u);
    for (const std::string& page : pages) {
        EXPECT_LE(page.size(), static_cast<size_t>(kPageImageNameLimit));
        QPicture picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(page)));
        EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 8500, 11000));
    }
    const std::vector<std::string> kept = pages;

    renderToPdf(report, pdf("pages.pdf"));
    EXPECT_TRUE(pages.empty());
    for (const std::string& page : kept) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(page))) << page;
    }
    const std::vector<std::string> text = pdfPages(pdf("pages.pdf"));
    ASSERT_EQ(text.size(), 3u);
    const char* firstOnPage[] = {"Model 1", "Model 5", "Model 9"};
    const char* lastOnPage[] = {"Model 4", "Model 8", "Model 9"};
    for (size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_THAT(text[page], HasSubstr("Small Report Title"));
        EXPECT_THAT(text[page], ContainsRegex("Page {3,4}" + std::to_string(page + 1)));
        EXPECT_THAT(text[page], HasSubstr("12/21/2026"));
        EXPECT_THAT(text[page], HasSubstr(firstOnPage[page]));
        EXPECT_THAT(text[page], HasSubstr(lastOnPage[page]));
    }
    EXPECT_THAT(text[0], Not(HasSubstr("Model 5")));
    EXPECT_THAT(text[1], HasSubstr("8.00"));
}

TEST_F(ReportEngineTest, GroupFootersShowTheirLastDetailAndExactSums) {
    ReportLayout layout = smallLayout();
    layout.pageArea.height = 8000;
    layout.detail.height = 300;
    Group outer{
        "OWNER",
        {},
        {0, 0, 6000, 300, {text("Grand", 100, 0), total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}};
    Group inner{"CATEGORY",
                {0, 0, 6000, 52, {}},
                {0,
                 0,
                 6000,
                 300,
                 {field("CATEGORY", "s30", 100, 0), text("sum", 2000, 0),
                  total("VALUE", "n-15.2", 3000, 0, 1500, 200)}}};
    layout.groups = {outer, inner};
    TableValues values({"NAME", "VALUE", "CATEGORY", "OWNER"});
    // 0.10 + 0.20 is exactly 0.30 here, as it never is in binary floating point.
    const auto owner = ReportValue::ofText("Collector");
    values.addRow({ReportValue::ofText("a"), money(10), ReportValue::ofText("Boxcars  "), owner});
    values.addRow({ReportValue::ofText("b"), money(20), ReportValue::ofText("Boxcars"), owner});
    values.addRow({ReportValue::ofText("c"), money(1000), ReportValue::ofText("Diesels"), owner});
    values.addRow({ReportValue::ofText("d"), money(2550), ReportValue::ofText("Diesels"), owner});
    values.addRow({ReportValue::ofText("e"), money(-500), ReportValue::ofText("diesels"), owner});
    Report report(layout, values, RunDate{2026, 1, 5});
    PageImageList pages;
    ASSERT_TRUE(report.open(&pages));
    for (size_t row = 0; row < values.rows(); ++row) {
        values.select(row);
        report.printDetail();
    }
    report.endReport();
    renderToPdf(report, pdf("groups.pdf"));
    const std::vector<std::string> text = pdfPages(pdf("groups.pdf"));
    ASSERT_EQ(text.size(), 1u);
    const std::string& page = text[0];
    // Trailing blanks make no break; a difference of letter case does.
    const std::regex footers(
        "Boxcars\\s+sum\\s+0\\.30[\\s\\S]*Diesels\\s+sum\\s+35\\.50[\\s\\S]*"
        "diesels\\s+sum\\s+-5\\.00[\\s\\S]*Grand\\s+30\\.80");
    EXPECT_TRUE(std::regex_search(page, footers)) << page;
    EXPECT_THAT(page, ContainsRegex("(^|[^0-9])1/05/2026"));
}

TEST_F(ReportEngineTest, AReportWithoutBandsHasOnePageOfHeaderAndFooter) {
    TableValues values({"NAME", "VALUE"});
    const ReportLayout layout = smallLayout();
    Report report(layout, values, RunDate{2026, 12, 21});
    PageImageList pages;
    ASSERT_TRUE(report.open(&pages));
    report.endReport();
    ASSERT_EQ(pages.size(), 1u);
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
    PageImageList pages;
    std::vector<std::string> written;
    {
        Report report(layout, values, RunDate{});
        ASSERT_TRUE(report.open(&pages));
        for (int i = 0; i < 10; ++i) {
            report.printDetail();
        }
        // Two pages finished, the third still being drawn: a cancelled run.
        written = pages;
        ASSERT_EQ(written.size(), 2u);
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf("never.pdf"));
        EXPECT_TRUE(report.close(&printer));
    }
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(QFile::exists(pdf("never.pdf")));
    for (const std::string& page : written) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(page)));
    }
}

}  // namespace
}  // namespace velmora::reports
