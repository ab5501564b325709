// The collection overview's figures against the store: the sums of a sample roster as its dump
// lists them, with spellings that differ only in letter case or trailing blanks counted as one
// group, exact decimals, and an empty roster that shows zeros.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/nocase.h"
#include "data/record.h"
#include "data/store.h"
#include "reports/overview_figures.h"
#include "support/temp_dir.h"

namespace velmora::reports {
namespace {

using data::Decimal;
using data::FileId;
namespace ros = data::roster;

// VELMORA_BIN wins when it is set. Otherwise the folder comes from the link /proc/self/exe with
// its last part cut off, so /build/bin/some_test gives /build/bin.
QString velmoraDataPath() {
    const QString bin = qEnvironmentVariable("VELMORA_BIN");
    // Tests and programs share the build's bin folder.
    return (bin.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe"))
                                .symLinkTarget()
                                .section(QLatin1Char('/'), 0, -2)
                          : bin) +
           QStringLiteral("/velmora-data");
}

// Runs the data program as a process of its own and hands back what it wrote to standard output. A
// failed run is recorded with EXPECT, so the caller still gets the text, which may be empty.
std::string runVelmoraData(const std::string& dir, const QStringList& arguments) {
    QProcess process;
    // The two channels stay apart so that messages on standard error can't mix into the dump,
    // which is parsed line by line. They appear only in the failure text of the exit code check.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(velmoraDataPath(),
                  QStringList{QStringLiteral("--dir"), QString::fromStdString(dir)} + arguments);
    // Only a child that hangs is stopped; nothing depends on how long it takes.
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// Empty cells are kept, because the cells of a line are found by the header's column numbers. An
// empty line gives no cells at all.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    // getline yields nothing after a final tab, so "a\tb\t" would give two cells. The third, empty
    // one is added here, otherwise a line with a blank last column would come out one cell short.
    if (!line.empty() && line.back() == '\t')
        cells.emplace_back();
    return cells;
}

// The expected figures of one group. Decimal{0, 2} is zero with two decimals, the scale at which
// the cost and value cells are parsed.
struct Sums {
    int64_t models = 0;
    Decimal cost{0, 2};
    Decimal value{0, 2};
};

// What a key on `label` makes of the dump: groups of values equal but for the case of A to Z
// and blanks at the end.
std::map<std::string, Sums> sumsFromDump(const std::string& dump, const std::string& label) {
    std::stringstream in(dump);
    std::string line;
    // The first line of the dump holds the column names and must be taken off before the loop,
    // which treats each further line as a model.
    std::getline(in, line);
    const std::vector<std::string> header = splitTabs(line);
    // Columns are found by name, so their order in the dump doesn't matter. An unknown name gives
    // header.size(), and cells.at() then throws if the line is no longer than the header.
    const auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t group = column(label), cost = column("ROS:COST"),
                 value = column("ROS:CURRENTVALUE");
    std::map<std::string, Sums> sums;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = splitTabs(line);
        // The first model of a group creates its entry with zeros, later ones add to it. "Boxcar",
        // "boxcar" and "Boxcar " all arrive at the key "BOXCAR", and a blank cell at the empty
        // key.
        Sums& s = sums[data::upperCaseAscii(data::trimRight(cells.at(group)))];
        ++s.models;
        s.cost = s.cost.plus(*Decimal::parse(cells.at(cost), 2));
        s.value = s.value.plus(*Decimal::parse(cells.at(value), 2));
    }
    return sums;
}

class OverviewFiguresTest : public ::testing::Test {
  protected:
    // Scale and location are the same for each model added here, so these models differ only in
    // category, road, maker and amounts. A failed ASSERT leaves this helper but not the test that
    // called it.
    void addModel(data::DataFile& roster, const std::string& category, const std::string& road,
                  const std::string& maker, const char* cost, const char* value) {
        data::Record& r = roster.record();
        // The data file's one record is filled again for each model, so it is cleared first and
        // nothing of the model before stays behind.
        r.clear();
        r.setText(ros::CATEGORY, category);
        r.setText(ros::MODROAD, road);
        r.setText(ros::MODMFGR, maker);
        r.setText(ros::MODSCALE, "ho");
        r.setText(ros::LOCATION, "On the Layout ");
        r.setDecimal(ros::COST, *Decimal::parse(cost, 2));
        r.setDecimal(ros::CURRENTVALUE, *Decimal::parse(value, 2));
        ASSERT_EQ(roster.add(), 0);
    }

    test::TempDir dir;
};

TEST_F(OverviewFiguresTest, EveryGroupingAddsUpToTheSumsOfTheDump) {
    runVelmoraData(dir.path(), {"sample", "--models", "300"});
    {
        // This scope ends before the dump is taken: the roster is closed and the store gone when
        // the other process reads the same folder.
        data::Store store(dir.path());
        data::DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), 0);
        // Spellings the keys hold equal, blanks, and amounts whose sum a double gets wrong.
        addModel(roster, "Boxcar", "UP", "Athearn", "0.10", "0.20");
        // With the line before, 0.10 + 0.20 must give exactly 0.30 on both the cost and the value
        // side. In doubles the sum is 0.30000000000000004.
        addModel(roster, "boxcar", "up", "athearn", "0.20", "0.10");
        addModel(roster, "Boxcar ", "Up ", "ATHEARN ", "0.00", "12.25");
        // Two models without category, road or maker form the blank group. The checks at the end
        // of the test expect it to hold just these two, with a cost of 5.00.
        addModel(roster, "", "", "", "5.00", "0.00");
        addModel(roster, "", "", "", "0.00", "0.00");
        roster.close();
    }
    const std::string dump = runVelmoraData(dir.path(), {"dump", "ROSTER"});

    data::Store store(dir.path());
    data::DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.open(), 0);
    // The loop takes the groupings from the code under test, so a grouping added there is checked
    // here too.
    for (const GroupingDef& grouping : groupings()) {
        SCOPED_TRACE(grouping.noun);
        // The dump's heading is built from the roster's own field name, which ties the column
        // summed here to the field the grouping reads.
        const std::string label =
            "ROS:" + std::string(roster.def().fields[grouping.rosterField].name());
        const std::map<std::string, Sums> expected = sumsFromDump(dump, label);
        Overview overview;
        ASSERT_EQ(readOverview(roster, grouping.grouping, overview), 0);
        ASSERT_EQ(overview.rows.size(), expected.size()) << "one row per group of the key";
        // A second sum, taken over the rows. Compared with the total below, it shows that no group
        // is dropped or counted twice on the way to the total.
        Sums whole;
        for (const OverviewRow& row : overview.rows) {
            // The dump writes UTF-8, the record (and so the row) holds Windows-1252.
            const auto it = expected.find(data::upperCaseAscii(data::cp1252ToUtf8(row.group)));
            ASSERT_NE(it, expected.end()) << row.group;
            EXPECT_EQ(row.models, it->second.models) << row.group;
            EXPECT_EQ(row.cost, it->second.cost) << row.group;
            EXPECT_EQ(row.value, it->second.value) << row.group;
            EXPECT_EQ(row.gain, it->second.value.minus(it->second.cost)) << row.group;
            whole.models += row.models;
            whole.cost = whole.cost.plus(row.cost);
            whole.value = whole.value.plus(row.value);
        }
        // 300 sample models and the five added above.
        EXPECT_EQ(overview.total.models, 305);
        EXPECT_EQ(overview.total.cost, whole.cost);
        EXPECT_EQ(overview.total.value, whole.value);
        // Decimal(1000, 1) is 100.0: the total's share is the whole, to one decimal.
        EXPECT_EQ(overview.total.share, Decimal(1000, 1));
    }

    Overview byCategory;
    ASSERT_EQ(readOverview(roster, Grouping::Category, byCategory), 0);
    // The comparison is exact, so this also checks which spelling names the row: "B" is character
    // 66 and "b" is 98, so "Boxcar" comes before "boxcar".
    const auto boxcar = std::find_if(byCategory.rows.begin(), byCategory.rows.end(),
                                     [](const OverviewRow& r) { return r.group == "Boxcar"; });
    ASSERT_NE(boxcar, byCategory.rows.end()) << "the first spelling in character-code order";
    // The sums are keyed by the upper-case spelling, hence "BOXCAR". The models added above make
    // sure that the key exists.
    const Sums sample = sumsFromDump(dump, "ROS:CATEGORY").at("BOXCAR");
    EXPECT_EQ(boxcar->models, sample.models);
    const auto blank = std::find_if(byCategory.rows.begin(), byCategory.rows.end(),
                                    [](const OverviewRow& r) { return r.group.empty(); });
    ASSERT_NE(blank, byCategory.rows.end());
    EXPECT_EQ(blank->models, 2);
    EXPECT_EQ(blank->cost.toString(), "5.00");
    EXPECT_EQ(groupLabel(*blank), "(none)");
}

TEST_F(OverviewFiguresTest, AmountsAddUpExactly) {
    data::Store store(dir.path());
    data::DataFile roster(FileId::Roster, store);
    // No sample was written into this folder, so the roster file has to be created before it can
    // be opened.
    ASSERT_EQ(roster.create(), 0);
    ASSERT_EQ(roster.open(), 0);
    addModel(roster, "Tank Car", "ATSF", "Atlas", "0.10", "0.20");
    addModel(roster, "tank car", "ATSF", "Atlas", "0.20", "0.10");
    Overview overview;
    ASSERT_EQ(readOverview(roster, Grouping::Category, overview), 0);
    ASSERT_EQ(overview.rows.size(), 1u);
    EXPECT_EQ(overview.rows[0].cost.toString(), "0.30");
    EXPECT_EQ(overview.rows[0].value.toString(), "0.30");
    EXPECT_EQ(overview.rows[0].gain.toString(), "0.00");
    // Cost and value are both 0.30, so the gain is 0.00 of 0.30. That is a real percentage of
    // zero, unlike the "-" shown when there is no cost to divide by.
    EXPECT_EQ(percentText(overview.rows[0].gainPercent), "0.0%");
    EXPECT_EQ(overview.rows[0].group, "Tank Car") << "\"T\" comes before \"t\"";
}

TEST_F(OverviewFiguresTest, AnEmptyRosterShowsZerosAndNoChart) {
    data::Store store(dir.path());
    data::DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.create(), 0);
    ASSERT_EQ(roster.open(), 0);
    // Without models there are no rows, yet the total is still filled in: its amounts are zero and
    // its percentages are absent, which percentText shows as "-".
    for (const GroupingDef& grouping : groupings()) {
        Overview overview;
        ASSERT_EQ(readOverview(roster, grouping.grouping, overview), 0);
        EXPECT_TRUE(overview.rows.empty());
        EXPECT_EQ(overview.total.models, 0);
        EXPECT_EQ(moneyText(overview.total.value), "0.00");
        EXPECT_EQ(percentText(overview.total.gainPercent), "-") << "no division by zero";
        EXPECT_EQ(percentText(overview.total.share), "-");
        EXPECT_TRUE(chartBars(overview).empty());
    }
}

TEST(OverviewPercent, RoundsHalfAwayFromZeroAndLeavesOutNothing) {
    struct Case {
        const char* part;
        const char* whole;
        const char* percent;
    };
    // 1.00 of 2000.00 is 0.05 percent, a half at one decimal, so it goes up to 0.1 and its
    // negative down to -0.1. A whole of zero gives no percentage, even for a part of zero. The
    // last case, in tenths, is far beyond 32 bits.
    const Case cases[] = {
        {"1.00", "3.00", "33.3"},
        {"2.00", "3.00", "66.7"},
        {"-1.00", "8.00", "-12.5"},
        {"1.00", "2000.00", "0.1"},
        {"-1.00", "2000.00", "-0.1"},
        {"0.01", "1000.00", "0.0"},
        {"5.00", "0.00", ""},
        {"0.00", "0.00", ""},
        {"99999999.99", "0.01", "999999999900.0"},
    };
    for (const Case& c : cases) {
        const auto percent = percentOf(*Decimal::parse(c.part), *Decimal::parse(c.whole));
        EXPECT_EQ(percent ? percent->toString() : "", c.percent) << c.part << " of " << c.whole;
    }
}

// Group i has i models and a cost of 0.50. Numbering from 101 gives each name three digits, so
// sorting by text follows the numbers for the sizes used here.
Overview overviewOf(int groups) {
    std::vector<data::GroupTotals> totals;
    for (int i = 1; i <= groups; ++i) {
        // Values 1.00 to groups.00, two groups of the same value at the top.
        const int64_t value = i == groups ? (groups - 1) * 100 : i * 100;
        totals.push_back({"G" + std::to_string(100 + i), i, {Decimal(50, 2), Decimal(value, 2)}});
    }
    return makeOverview(Grouping::Railroad, totals);
}

TEST(OverviewChart, TakesTheFifteenOfHighestValueAndAddsUpTheRestAsOther) {
    const Overview overview = overviewOf(20);
    const std::vector<OverviewRow> bars = chartBars(overview);
    ASSERT_EQ(bars.size(), 16u);
    EXPECT_EQ(bars[0].group, "G119") << "equal values go by group";
    EXPECT_EQ(bars[1].group, "G120");
    // After the tie of G119 and G120 the values fall by 1.00 a bar: G118 is at index 2, so index
    // 14 is G106. G101 to G105 are left for "other", with 15.00 of value and 5 * 0.50 of cost.
    EXPECT_EQ(bars[14].group, "G106");
    EXPECT_TRUE(bars[15].isOther);
    EXPECT_EQ(groupLabel(bars[15]), "other");
    EXPECT_EQ(bars[15].models, 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(bars[15].value, Decimal(1500, 2));
    EXPECT_EQ(bars[15].cost, Decimal(250, 2));
    EXPECT_EQ(chartBars(overviewOf(15)).size(), 15u) << "no \"other\" when nothing is left over";
}

TEST(OverviewSort, AnyColumnEitherWay) {
    // The gains are -5.00 for ho, 9.00 for N and 2.00 for O, the percentages -50.0, none and
    // 100.0. Of the value of 18.00, N holds half, ho 5.00 and O 4.00.
    Overview overview =
        makeOverview(Grouping::Scale, {{"ho", 3, {Decimal(1000, 2), Decimal(500, 2)}},
                                       {"N", 1, {Decimal(0, 2), Decimal(900, 2)}},
                                       {"O", 2, {Decimal(200, 2), Decimal(400, 2)}}});
    struct Case {
        OverviewColumn column;
        bool ascending;
        const char* order;
    };
    const Case cases[] = {
        {OverviewColumn::Group, true, "ho N O"},       {OverviewColumn::Group, false, "O N ho"},
        {OverviewColumn::Models, true, "N O ho"},      {OverviewColumn::Cost, false, "ho O N"},
        {OverviewColumn::Value, false, "N ho O"},      {OverviewColumn::Gain, true, "ho O N"},
        {OverviewColumn::GainPercent, true, "N ho O"},  // N has no cost: no percentage
        {OverviewColumn::Share, false, "N ho O"},
    };
    for (const Case& c : cases) {
        // The same rows are sorted again and again, each time from the order the last case left.
        // "ho N O" by group means that letter case doesn't count, as by character code "h" would
        // come after "N" and "O".
        sortRows(overview.rows, c.column, c.ascending);
        std::string order;
        for (const OverviewRow& row : overview.rows)
            order += (order.empty() ? "" : " ") + row.group;
        EXPECT_EQ(order, c.order) << static_cast<int>(c.column) << " " << c.ascending;
    }
}

}  // namespace
}  // namespace velmora::reports
