/*
 * Builds the page layout of the collection overview and supplies the report engine with its
 * values. overviewLayout writes the totals, headings and charts into bands as finished items,
 * while the table's cells are fields known only by variable name. For these OverviewPrint is the
 * source: make steps current_ through the rows, and value answers for the row it stands on. The
 * names in kTable, kVariables and the groups must therefore agree.
 */
#include "reports/overview_report.h"

#include <array>

#include "reports/overview_chart.h"
#include "reports/report_definition.h"

namespace velmora::reports {

namespace {

constexpr uint32_t kHeadingGrey = 0xC0C0C0;
constexpr int kWidth = 6000;
constexpr int kChartSpace = 250;  // above each chart

// The table's columns: where each stands in the detail band, and how it shows.
struct TableColumn {
    OverviewColumn column;
    const char* variable;
    const char* picture;
    int x;
    int width;
    Align align;
};

// Each column starts 20 after the previous one ends, and the last ends at 5960, leaving the same
// 40 at the right as at the left. The percentages have text pictures because value delivers them
// as finished text, with "%" or as "-".
constexpr std::array<TableColumn, kOverviewColumns> kTable = {{
    {OverviewColumn::Group, "OVW:GROUP", "s30", 40, 1720, Align::Left},
    {OverviewColumn::Models, "OVW:MODELS", "n9", 1780, 560, Align::Right},
    {OverviewColumn::Cost, "OVW:COST", "n-15.2", 2360, 880, Align::Right},
    {OverviewColumn::Value, "OVW:VALUE", "n-15.2", 3260, 880, Align::Right},
    {OverviewColumn::Gain, "OVW:GAIN", "n-15.2", 4160, 880, Align::Right},
    {OverviewColumn::GainPercent, "OVW:GAINPERCENT", "s12", 5060, 440, Align::Right},
    {OverviewColumn::Share, "OVW:SHARE", "s12", 5520, 440, Align::Right},
}};

// The variables the engine asks for, by index: the collector's three lines first, in the
// order of the user record's fields.
enum class Variable : int {
    // value passes the first three to the user record as field numbers, so they must keep 0, 1 and
    // 2.
    UserName,
    Address,
    Location,
    All,
    Group,
    Models,
    Cost,
    Value,
    Gain,
    GainPercent,
    Share,
    VariableCount
};
// Must follow the order of Variable. An entry too many does not compile, but one too few leaves a
// null pointer at the end for variableIndex to compare with.
constexpr std::array<const char*, static_cast<size_t>(Variable::VariableCount)> kVariables = {
    "RRU:USERNAME", "RRU:ADDRESS", "RRU:LOCATION", "OVW:ALL",         "OVW:GROUP", "OVW:MODELS",
    "OVW:COST",     "OVW:VALUE",   "OVW:GAIN",     "OVW:GAINPERCENT", "OVW:SHARE"};

Item tableText(std::string shown, const TableColumn& c, int y, ItemFont font) {
    Item item = text(std::move(shown), c.x, y, c.width, 0, c.align, std::move(font));
    // Keeps the grey box behind the headings visible.
    item.transparent = true;
    return item;
}

// The whole collection's figures and the table's headings, once, before the first row.
Band totalsBand(const Overview& overview) {
    const OverviewRow& total = overview.total;
    // Five figures of 1200 each fill the width of 6000, so a sixth would need narrower ones.
    const std::pair<const char*, std::string> figures[] = {
        {"Models", std::to_string(total.models)},           {"Cost", moneyText(total.cost)},
        {"Current Value", moneyText(total.value)},          {"Gain or Loss", moneyText(total.gain)},
        {"Gain or Loss %", percentText(total.gainPercent)},
    };
    Band band{0, 0, kWidth, 900, {}};
    int x = 0;
    for (const auto& [caption, figure] : figures) {
        band.items.push_back(text(caption, x, 0, 1200, 208, Align::Center, arial(8)));
        band.items.push_back(text(figure, x, 208, 1200, 220, Align::Center, arial(10, true)));
        x += 1200;
    }
    band.items.push_back(box(0, 560, kWidth, 271, kHeadingGrey));
    for (const TableColumn& c : kTable) {
        band.items.push_back(
            tableText(columnTitle(c.column, overview.grouping), c, 610, arial(8, true)));
    }
    return band;
}

// Holds no figures itself, so one band serves for each group's row.
Band detailBand() {
    Band band{0, 0, kWidth, 230, {}};
    for (const TableColumn& c : kTable) {
        band.items.push_back(
            field(c.variable, c.picture, c.x, 31, c.width, 167, c.align, arial(8)));
    }
    // Runs from 40 to 5960, the outer edges of the columns.
    band.items.push_back(rule(40, 215, kWidth - 80));
    return band;
}

// The chart is laid out from 0 and moved down, and the band grows by the same amount to keep the
// last row inside. Five value bars give 240 + 5 * 190 = 1190, with the space 1440. Without groups
// only the empty 250 remain.
Band chartBand(ChartKind kind, const Overview& overview) {
    OverviewChart chart = layOutChart(kind, chartBars(overview), overview.grouping, kWidth);
    Band band{0, 0, kWidth, chart.band.height + kChartSpace, {}};
    for (Item& item : chart.band.items) {
        item.y += kChartSpace;
        band.items.push_back(std::move(item));
    }
    return band;
}

}  // namespace

ReportLayout overviewLayout(const Overview& overview) {
    ReportLayout layout;
    const std::string by = "By " + std::string(groupingDef(overview.grouping).noun);
    layout.pageHeader = standardPageHeader("Collection Overview", 1229,
                                           {text(by, 490, 927, 5000, 208, Align::Center)});
    layout.pageArea = {1021, 2000, kWidth, 8250};
    layout.pageFooter = standardPageFooter();
    // Two groups that never break: the outer one opens with the totals and closes with the
    // pairs of cost and value, the inner one closes with the value chart.
    layout.groups.push_back(
        Group{"OVW:ALL", totalsBand(overview), chartBand(ChartKind::CostAndValue, overview)});
    // value answers "all" for this variable on each row, which is why neither group breaks.
    layout.groups.push_back(Group{"OVW:ALL", {}, chartBand(ChartKind::Value, overview)});
    layout.detail = detailBand();
    return layout;
}

// The parameter has been moved from, so the layout is built from the member overview_. This relies
// on overview_ being declared, and so initialised, before layout_.
OverviewPrint::OverviewPrint(Overview overview, const data::Record& user, RunDate runDate)
    : overview_(std::move(overview)), user_(user), layout_(overviewLayout(overview_)) {
    report_ = std::make_unique<Report>(layout_, *this, runDate);
}

// Members are destroyed in reverse order of declaration, so report_ goes before the pages_ it was
// opened on and the layout_ it was built from.
OverviewPrint::~OverviewPrint() = default;

void OverviewPrint::make() {
    report_->open(&pages_);
    // The counter is a member because value reads it to find the row. After the loop it equals the
    // number of rows, so no row is current during endReport.
    for (current_ = 0; current_ < overview_.rows.size(); ++current_) {
        report_->printDetail();
    }
    report_->endReport();
}

// Names must match exactly; an unknown one gives -1, which value answers with an empty result.
int OverviewPrint::variableIndex(std::string_view name) const {
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (name == kVariables[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ReportValue OverviewPrint::value(int index) const {
    // Must come before the test against Location: -1 would pass it and reach the user record as a
    // field number.
    if (index < 0) {
        return {};
    }
    const auto variable = static_cast<Variable>(index);
    if (variable <= Variable::Location) {
        return ReportValue::ofText(user_.string(index));
    }
    // With no current row, after the last one or in an empty overview, the table's variables also
    // give "all" instead of reading beyond the vector.
    if (variable == Variable::All || current_ >= overview_.rows.size()) {
        return ReportValue::ofText("all");
    }
    const OverviewRow& row = overview_.rows[current_];
    switch (variable) {
        case Variable::Group:
            return ReportValue::ofText(groupLabel(row));
        case Variable::Models:
            return ReportValue::ofNumber(data::Decimal::fromInteger(row.models));
        case Variable::Cost:
            return ReportValue::ofNumber(row.cost);
        case Variable::Value:
            return ReportValue::ofNumber(row.value);
        case Variable::Gain:
            return ReportValue::ofNumber(row.gain);
        case Variable::GainPercent:
            return ReportValue::ofText(percentText(row.gainPercent));
        case Variable::Share:
            return ReportValue::ofText(percentText(row.share));
        default:
            break;
    }
    return {};
}

}  // namespace velmora::reports
