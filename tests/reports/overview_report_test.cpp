// The printed overview of a collection of many groups, through the report engine onto a PDF:
// the table runs on as long as it must, and the charts show the fifteen groups of the highest
// value and "other", each bar with its amount.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "data/store.h"
#include "reports/overview_report.h"
#include "reports/pdf_text.h"
#include "support/qt_application.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::reports {
namespace {

using data::Decimal;

TEST(OverviewReport, ManyGroupsRunOnAndTheChartsTakeTheTopFifteenAndOther) {
    std::vector<data::GroupTotals> groups;
    for (int i = 1; i <= 40; ++i) {
        groups.push_back(
            {"Road " + std::to_string(100 + i), i, {Decimal(i * 100, 2), Decimal(i * 250, 2)}});
    }
    OverviewPrint print(makeOverview(Grouping::Railroad, groups),
                        data::Record(data::FileId::Rruser), RunDate{2026, 12, 21});
    print.make();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("overview.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    testing::printToPdf(printer, pdf);
    print.report().setPrintOnClose(true);
    ASSERT_TRUE(print.report().close(&printer));

    const std::vector<std::string> pages = testing::pdfPages(pdf);
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (const std::string& page : pages) all += page;
    for (int i = 1; i <= 40; ++i) {
        EXPECT_NE(all.find("Road " + std::to_string(100 + i)), std::string::npos) << i;
    }
    EXPECT_NE(all.find("Current value by railroad"), std::string::npos);
    EXPECT_NE(all.find("Cost and current value by railroad"), std::string::npos);
    // The 25 groups beyond the top fifteen: 25 * 26 / 2 * 2.50 of value, 1.00 of cost.
    EXPECT_NE(all.find("812.50"), std::string::npos) << "the value of \"other\"";
    EXPECT_NE(all.find("325.00"), std::string::npos) << "the cost of \"other\"";
    EXPECT_NE(all.find("other"), std::string::npos);
}

}  // namespace
}  // namespace velmora::reports
