#pragma once
// The figures of the collection overview, without a window: the whole roster's models, cost,
// current value and gain or loss, and the same for each railroad, category, scale, maker or
// status (the grouping chosen), with each group's share of the current value.  The store counts
// and sums in one pass (DataFile::totalsBy), so the groups are those of the keys: "Boxcar",
// "boxcar" and "Boxcar " are one.  Every figure is an exact decimal; a percentage of nothing
// (no cost, no value) is left out rather than divided by zero.
//
//     Overview overview;
//     if (readOverview(roster, Grouping::Category, overview) != 0) ... the store's error
//     sortRows(overview.rows, OverviewColumn::Value, false);
//     std::vector<OverviewRow> bars = chartBars(overview.rows);   // top 15 and "other"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/decimal.h"
#include "data/store.h"

namespace velmora::reports {

enum class Grouping : uint8_t { Category, Railroad, Scale, Manufacturer, Status };

struct GroupingDef {
    Grouping grouping;
    int rosterField;   // the ROSTER field the models are grouped by
    const char* noun;  // "category", for texts that name the grouping
};
// In the order the overview offers them.
const std::vector<GroupingDef>& groupings();
const GroupingDef& groupingDef(Grouping grouping);

struct OverviewRow {
    // Single-byte text as the record holds it, without trailing blanks; blank for the models
    // that have none.
    std::string group;
    bool isOther = false;  // the groups beyond the chart's top ones, taken together
    int64_t models = 0;
    data::Decimal cost{0, 2};
    data::Decimal value{0, 2};
    data::Decimal gain{0, 2};                  // value less cost
    std::optional<data::Decimal> gainPercent;  // of the cost, one decimal; none without cost
    std::optional<data::Decimal> share;        // of the whole value, one decimal; none without
};

struct Overview {
    Grouping grouping = Grouping::Category;
    OverviewRow total;  // the whole roster
    std::vector<OverviewRow> rows;
};

// `part` as a percentage of `whole`, with one decimal rounded half away from zero; none when
// `whole` is zero.
std::optional<data::Decimal> percentOf(const data::Decimal& part, const data::Decimal& whole);

// The overview of the groups the store counted (cost and value summed, in this order).
Overview makeOverview(Grouping grouping, const std::vector<data::GroupTotals>& groups);
// Counts and sums ROSTER through the store; returns its error code (0 done).
int readOverview(data::DataFile& roster, Grouping grouping, Overview& overview);

enum class OverviewColumn : uint8_t { Group, Models, Cost, Value, Gain, GainPercent, Share };
inline constexpr int kOverviewColumns = 7;
// The heading of a column: the grouping's name for the first ("Category"), then "Models",
// "Cost", "Current Value", "Gain or Loss", "Gain %", "Share".
std::string columnTitle(OverviewColumn column, Grouping grouping);

// Sorted by `column` (texts without regard to letter case), ties by group; rows without a
// percentage come first going up.
void sortRows(std::vector<OverviewRow>& rows, OverviewColumn column, bool ascending);

// What a chart shows: the `top` groups of the highest value, highest first, and the rest added
// up as one row "other" (none when nothing is left over).
inline constexpr size_t kChartTop = 15;
std::vector<OverviewRow> chartBars(const Overview& overview, size_t top = kChartTop);

// How a group is named on screen and paper, single-byte: the value itself, "(none)" for a
// blank one, "other" for the rest.
std::string groupLabel(const OverviewRow& row);
// Money as the pictures print it ("1,234.50", "-12.00"); a percentage as "12.5%", or "-" for
// none.
std::string moneyText(const data::Decimal& amount);
std::string percentText(const std::optional<data::Decimal>& percent);

}  // namespace velmora::reports
