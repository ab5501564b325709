/*
 * Turns the store's counts and sums per group into the overview's figures, then sorts, condenses
 * and words them. readOverview fetches the sums and hands them to makeOverview, which completes
 * the total before it derives gains and percentages, because a share needs the whole value.
 * chartBars works on a copy, so the order of the overview's own rows is left alone.
 */
#include "reports/overview_figures.h"

#include <algorithm>

#include "data/dictionary.h"
#include "data/nocase.h"
#include "data/picture.h"

namespace velmora::reports {

namespace ros = data::roster;
using data::Decimal;

// groupingDef uses the enum's value as an index here, so the entries must stand in the order of
// Grouping.
const std::vector<GroupingDef>& groupings() {
    static const std::vector<GroupingDef> all = {
        {Grouping::Category, ros::CATEGORY, "category"},
        {Grouping::Railroad, ros::MODROAD, "railroad"},
        {Grouping::Scale, ros::MODSCALE, "scale"},
        {Grouping::Manufacturer, ros::MODMFGR, "manufacturer"},
        {Grouping::Status, ros::LOCATION, "status"},
    };
    return all;
}

const GroupingDef& groupingDef(Grouping grouping) {
    return groupings()[static_cast<size_t>(grouping)];
}

// Wide enough for any two 18-digit amounts times a thousand.
__extension__ using Wide = __int128;

std::optional<Decimal> percentOf(const Decimal& part, const Decimal& whole) {
    if (whole.isZero()) {
        return std::nullopt;
    }
    const int places = std::max(part.places(), whole.places());
    // With both sides at the same number of places their units divide directly, and the factor
    // 1000 makes the result tenths of a percent. 2.00 of 3.00 is 200 * 1000 / 300 = 666, rest 200.
    const Wide numerator = static_cast<Wide>(part.rescaled(places).units()) * 1000;
    const Wide denominator = whole.rescaled(places).units();
    Wide tenths = numerator / denominator;
    const Wide rest = numerator % denominator;
    const Wide restTwice = (rest < 0 ? -rest : rest) * 2;
    // Division cuts toward zero, so a rest of at least half the divisor moves the result one tenth
    // outward: 666 with rest 200 becomes 667, which is 66.7. The sign comes from the operands
    // because a quotient of 0 carries none.
    if (restTwice >= (denominator < 0 ? -denominator : denominator)) {
        tenths += (numerator < 0) != (denominator < 0) ? -1 : 1;
    }
    return Decimal(static_cast<int64_t>(tenths), 1);
}

namespace {

// Adds only what can be summed; derive must run once the sums are complete, since percentages do
// not add up.
void addTo(OverviewRow& sum, const OverviewRow& row) {
    sum.models += row.models;
    sum.cost = sum.cost.plus(row.cost);
    sum.value = sum.value.plus(row.value);
}

// A cost of 200.00 and a value of 250.00 give a gain of 50.00 and a gain percentage of 25.0.
void derive(OverviewRow& row, const Decimal& wholeValue) {
    row.gain = row.value.minus(row.cost);
    row.gainPercent = percentOf(row.gain, row.cost);
    row.share = percentOf(row.value, wholeValue);
}

}  // namespace

Overview makeOverview(Grouping grouping, const std::vector<data::GroupTotals>& groups) {
    Overview overview;
    overview.grouping = grouping;
    for (const data::GroupTotals& group : groups) {
        OverviewRow row;
        row.group = group.value;
        row.models = group.records;
        // The positions follow `summed` in readOverview: cost first, then value.
        row.cost = group.sums.at(0);
        row.value = group.sums.at(1);
        addTo(overview.total, row);
        overview.rows.push_back(std::move(row));
    }
    // The total is its own whole, so its share is 100.0, or none when the value is zero.
    derive(overview.total, overview.total.value);
    for (OverviewRow& row : overview.rows) {
        derive(row, overview.total.value);
    }
    return overview;
}

int readOverview(data::DataFile& roster, Grouping grouping, Overview& overview) {
    static constexpr int summed[] = {ros::COST, ros::CURRENTVALUE};
    std::vector<data::GroupTotals> groups;
    const int code = roster.totalsBy(groupingDef(grouping).rosterField, summed, groups);
    // On an error the caller's overview is still replaced, by one with no rows and zero totals, so
    // no earlier figures remain.
    overview = makeOverview(grouping, code == 0 ? groups : std::vector<data::GroupTotals>{});
    return code;
}

namespace {

int compareGroups(const OverviewRow& a, const OverviewRow& b) {
    const std::string ua = data::upperCaseAscii(a.group);
    const std::string ub = data::upperCaseAscii(b.group);
    return ua < ub ? -1 : ub < ua ? 1 : 0;
}

int compareOptional(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
    // A missing percentage ranks below a present one, even a negative one; two missing ones are
    // equal.
    if (!a || !b) {
        return static_cast<int>(a.has_value()) - static_cast<int>(b.has_value());
    }
    return compare(*a, *b);
}

int compareBy(OverviewColumn column, const OverviewRow& a, const OverviewRow& b) {
    switch (column) {
        case OverviewColumn::Group:
            return compareGroups(a, b);
        case OverviewColumn::Models:
            return a.models < b.models ? -1 : a.models > b.models ? 1 : 0;
        case OverviewColumn::Cost:
            return compare(a.cost, b.cost);
        case OverviewColumn::Value:
            return compare(a.value, b.value);
        case OverviewColumn::Gain:
            return compare(a.gain, b.gain);
        case OverviewColumn::GainPercent:
            return compareOptional(a.gainPercent, b.gainPercent);
        case OverviewColumn::Share:
            return compareOptional(a.share, b.share);
    }
    return 0;
}

}  // namespace

void sortRows(std::vector<OverviewRow>& rows, OverviewColumn column, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const OverviewRow& a, const OverviewRow& b) {
        int order = compareBy(column, a, b);
        if (!ascending) {
            order = -order;
        }
        // The tie break ignores the direction: "Boxcar" and "Tank car", both worth 500.00, stand
        // in that order going up and going down.
        return order != 0 ? order < 0 : compareGroups(a, b) < 0;
    });
}

std::string columnTitle(OverviewColumn column, Grouping grouping) {
    switch (column) {
        case OverviewColumn::Group: {
            std::string noun = groupingDef(grouping).noun;
            noun[0] = data::upperAscii(noun[0]);
            return noun;
        }
        case OverviewColumn::Models:
            return "Models";
        case OverviewColumn::Cost:
            return "Cost";
        case OverviewColumn::Value:
            return "Current Value";
        case OverviewColumn::Gain:
            return "Gain or Loss";
        case OverviewColumn::GainPercent:
            return "Gain %";
        case OverviewColumn::Share:
            return "Share";
    }
    return {};
}

std::vector<OverviewRow> chartBars(const Overview& overview, size_t top) {
    std::vector<OverviewRow> bars = overview.rows;
    sortRows(bars, OverviewColumn::Value, false);
    if (bars.size() <= top) {
        return bars;
    }
    OverviewRow other;
    other.isOther = true;
    // Summed before resize drops these rows. With 18 groups and a top of 15, the last three become
    // one row and the chart has 16 bars.
    for (size_t i = top; i < bars.size(); ++i) {
        addTo(other, bars[i]);
    }
    // The share is of the whole collection's value, as for the other rows.
    derive(other, overview.total.value);
    bars.resize(top);
    bars.push_back(std::move(other));
    return bars;
}

std::string groupLabel(const OverviewRow& row) {
    // Tested first, because the combined row has an empty group and would otherwise read "(none)".
    if (row.isOther) {
        return "other";
    }
    return row.group.empty() ? "(none)" : row.group;
}

std::string moneyText(const Decimal& amount) {
    // Parsed once, on the first call. The result is dereferenced untested, so the picture must
    // stay one that parse accepts.
    static const data::NumberPicture picture = *data::NumberPicture::parse("n-18.2");
    return picture.formatTrimmed(amount);
}

std::string percentText(const std::optional<Decimal>& percent) {
    static const data::NumberPicture picture = *data::NumberPicture::parse("n-12.1");
    return percent ? picture.formatTrimmed(*percent) + "%" : "-";
}

}  // namespace velmora::reports
