#pragma once
// The overview's two bar charts as a band of report items (boxes and texts, in thousandths of
// an inch): value by group, and cost beside value for each group.  The window paints the same
// band scaled to its control and the printed overview prints it, so screen, paper and a saved
// picture show one chart.  Each bar carries its amount as the pictures print it ("1,234.50").
//
//     OverviewChart chart = layOutChart(ChartKind::Value, chartBars(overview), 6000);
//     report layout: footer band = chart.band;  window: paint chart.band, hit chart.rows

#include <QString>

#include <string>
#include <vector>

#include "reports/overview_figures.h"
#include "reports/report_layout.h"

class QPainter;

namespace velmora::reports {

enum class ChartKind : uint8_t {
    Value,         // one bar per group: its current value
    CostAndValue,  // two bars per group: what it cost, what it is worth
};

struct ChartRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct OverviewChart {
    Band band;                    // width and height given; empty for no bars
    std::vector<ChartRect> rows;  // the strip of each bar (or pair), in the bars' order
};

// The title over each chart.
std::string chartTitle(ChartKind kind, Grouping grouping);
// How high the chart of `bars` bars is, whatever its width.
int chartHeight(ChartKind kind, size_t bars);
// The chart `width` wide; no items when there are no bars.
OverviewChart layOutChart(ChartKind kind, const std::vector<OverviewRow>& bars, Grouping grouping,
                          int width);

// Draws the chart with its top-left corner at the painter's origin, one unit a thousandth of an
// inch (scale the painter to the target first).
void paintChart(QPainter& painter, const OverviewChart& chart);
// Saves the chart as a PNG picture at `dpi` or, for a path ending in ".pdf", as a one-page PDF
// of the chart's own size, in vectors.  False when the file cannot be written.
bool saveChart(const OverviewChart& chart, const QString& path, int dpi = 150);

// The colours of the bars (red-green-blue).
inline constexpr uint32_t kValueBar = 0x2F5F8F;
inline constexpr uint32_t kCostBar = 0xB4B4B4;

}  // namespace velmora::reports
