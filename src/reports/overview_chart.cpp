/*
 * Turns rows of group figures into bars, labels and amounts in thousandths of an inch, then draws
 * them on a painter or writes them to a PDF or PNG file. layOutChart does the measuring: it finds
 * the largest amount, reserves room for labels and amounts, and gives what is left to the bars.
 * paintChart and saveChart work from the finished OverviewChart, so a chart must first be laid out
 * for the width it will have.
 */
#include "reports/overview_chart.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "data/codepage.h"
#include "reports/report_painting.h"

namespace velmora::reports {

namespace {

using data::Decimal;
__extension__ using Wide = __int128;

constexpr int kTitleHeight = 240;  // the title's line and the space under it
constexpr int kValueRow = 190;
constexpr int kPairRow = 290;
constexpr int kGap = 30;            // between a row's bars and the next row
constexpr int kLabelGap = 60;       // between a label and the axis
constexpr int kAmountGap = 40;      // between a bar's end and its amount
constexpr double kLabelPoints = 8;  // group names
constexpr double kAmountPoints = 7;
// Arial's digits are about 0.56 of an em; an estimate is enough to keep room for the amounts.
constexpr double kCharWidth = 0.56 * 1000.0 / 72.0;

// Counts one byte as one character, since the texts are single-byte. "1,234.50" at 7 points is 8 *
// 7.78 * 7, about 435.6, cut to 435 and raised by 1 to 436.
int textWidth(const std::string& text, double points) {
    return static_cast<int>(static_cast<double>(text.size()) * kCharWidth * points) + 1;
}

// A name cut to the room it has, marked where it was cut.
std::string fitted(const std::string& text, int room, double points) {
    if (textWidth(text, points) <= room) {
        return text;
    }
    // Three characters are given up for the dots; keeping at least one also keeps a negative count
    // out of size_t. With room 1800 at 8 points a character takes about 62.2, so 28.9 less 3
    // leaves 25: a name of 29 characters is cut, one of 28 stays whole.
    const auto chars = static_cast<size_t>(std::max(1.0, room / (kCharWidth * points) - 3));
    return text.substr(0, chars) + "...";
}

// In hundredths, so that amounts compare as integers. A negative amount counts as 0: it gets no
// bar, though its text still shows the real figure.
int64_t units(const Decimal& amount) {
    return std::max<int64_t>(0, amount.rescaled(2).units());
}

int barLength(const Decimal& amount, int64_t largest, int span) {
    // Without an amount above zero there is no scale, and the division below would be by zero.
    if (largest <= 0) {
        return 0;
    }
    // Multiplied first to keep precision, in 128 bits because the product can exceed 64. 250.00
    // against a largest of 1,000.00 over a span of 3000 gives 25000 * 3000 / 100000 = 750.
    return static_cast<int>(static_cast<Wide>(units(amount)) * span / largest);
}

Item bar(int x, int y, int length, int height, uint32_t colour) {
    return box(x, y, std::max(length, 0), height, colour, 0);
}

Item amount(const Decimal& value, int x, int y, int height) {
    return text(moneyText(value), x, y, 0, height, Align::Left, arial(kAmountPoints));
}

int rowHeight(ChartKind kind) {
    return kind == ChartKind::Value ? kValueRow : kPairRow;
}

}  // namespace

std::string chartTitle(ChartKind kind, Grouping grouping) {
    const std::string noun = groupingDef(grouping).noun;
    return kind == ChartKind::Value ? "Current value by " + noun
                                    : "Cost and current value by " + noun;
}

// layOutChart places its rows by the same constants, so the two must change together. Sixteen
// value bars take 240 + 16 * 190 = 3280.
int chartHeight(ChartKind kind, size_t bars) {
    return bars == 0 ? 0 : kTitleHeight + static_cast<int>(bars) * rowHeight(kind);
}

OverviewChart layOutChart(ChartKind kind, const std::vector<OverviewRow>& bars, Grouping grouping,
                          int width) {
    OverviewChart chart;
    chart.band.width = width;
    chart.band.height = chartHeight(kind, bars.size());
    if (bars.empty()) {
        return chart;
    }
    std::vector<Item>& items = chart.band.items;
    items.push_back(text(chartTitle(kind, grouping), 0, 0, 0, 0, Align::Left, arial(9, true)));
    if (kind == ChartKind::CostAndValue) {
        // The legend, at the right of the title.
        const int x = width - 2400;
        items.push_back(bar(x, 30, 110, 110, kCostBar));
        items.push_back(text("Cost", x + 160, 10, 0, 0, Align::Left, arial(kAmountPoints)));
        items.push_back(bar(x + 900, 30, 110, 110, kValueBar));
        items.push_back(
            text("Current value", x + 1060, 10, 0, 0, Align::Left, arial(kAmountPoints)));
    }

    int64_t largest = 0;
    int amountRoom = 0;
    for (const OverviewRow& row : bars) {
        largest = std::max(largest, units(row.value));
        amountRoom = std::max(amountRoom, textWidth(moneyText(row.value), kAmountPoints));
        // Cost counts only where it is drawn; both bars of a pair then share one scale and compare
        // by length.
        if (kind == ChartKind::CostAndValue) {
            largest = std::max(largest, units(row.cost));
            amountRoom = std::max(amountRoom, textWidth(moneyText(row.cost), kAmountPoints));
        }
    }
    const int labelRoom = std::min(1800, width * 3 / 10);
    const int axis = labelRoom + kLabelGap;
    // The longest bar must leave room for the widest amount. At width 6000 with "1,234.50" as the
    // widest, the axis is at 1860 and the bars get 6000 - 1860 - 40 - 436 = 3664. Too narrow a
    // width gives 0, not a negative span.
    const int span = std::max(0, width - axis - kAmountGap - amountRoom);
    const int row = rowHeight(kind);

    for (size_t i = 0; i < bars.size(); ++i) {
        const OverviewRow& group = bars[i];
        const int top = kTitleHeight + static_cast<int>(i) * row;
        // The strip takes in the full width and the gap under the bars, so strips touch and a
        // point beside a short bar still finds its group.
        chart.rows.push_back({0, top, width, row});
        items.push_back(text(fitted(groupLabel(group), labelRoom, kLabelPoints), 0,
                             top + (row - kGap) / 2 - 70, labelRoom, 0, Align::Left,
                             arial(kLabelPoints)));
        if (kind == ChartKind::Value) {
            const int height = row - kGap;
            const int length = barLength(group.value, largest, span);
            items.push_back(bar(axis, top, length, height, kValueBar));
            items.push_back(
                amount(group.value, axis + length + kAmountGap, top + height / 2 - 55, 0));
        } else {
            const int height = (row - kGap) / 2;
            const int cost = barLength(group.cost, largest, span);
            const int value = barLength(group.value, largest, span);
            items.push_back(bar(axis, top, cost, height, kCostBar));
            items.push_back(amount(group.cost, axis + cost + kAmountGap, top + height / 2 - 55, 0));
            items.push_back(bar(axis, top + height, value, height, kValueBar));
            items.push_back(
                amount(group.value, axis + value + kAmountGap, top + height + height / 2 - 55, 0));
        }
    }
    // Nothing is laid under the texts: they stand on the page beside the bars.
    for (Item& item : items) {
        item.transparent = true;
    }
    // The axis the bars stand on.
    items.push_back(
        bar(axis - 10, kTitleHeight - 20, 10, static_cast<int>(bars.size()) * row + 20, 0x000000));
    return chart;
}

void paintChart(QPainter& painter, const OverviewChart& chart) {
    for (const Item& item : chart.band.items) {
        if (item.kind == ItemKind::Text) {
            paintText(painter, item, reportFont(item.font), 0, 0,
                      QString::fromStdString(data::cp1252ToUtf8(item.text)), false, 0);
        } else {
            paintShape(painter, item, 0, 0);
        }
    }
}

bool saveChart(const OverviewChart& chart, const QString& path, int dpi) {
    const Band& band = chart.band;
    // A chart laid out for no bars has height 0 and stops here, before a file is made.
    if (band.width <= 0 || band.height <= 0) {
        return false;
    }
    // A tenth of an inch of white around the chart.
    constexpr int margin = 100;
    const int width = band.width + 2 * margin;
    const int height = band.height + 2 * margin;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(path);
        // At 1000 dots to the inch a painter unit equals a chart unit, so nothing is scaled and
        // `dpi` plays no part. Page size and margins must be set before begin starts the first
        // page.
        pdf.setResolution(1000);
        pdf.setPageSize(QPageSize(QSizeF(width / 1000.0, height / 1000.0), QPageSize::Inch,
                                  QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF());
        QPainter painter;
        if (!painter.begin(&pdf)) {
            return false;
        }
        painter.translate(margin, margin);
        paintChart(painter, chart);
        return painter.end();
    }
    const double scale = dpi / 1000.0;
    // The added 1 makes up for the fraction the cast drops: at 150 dpi a chart 6000 wide gives
    // 6200 * 0.15 = 930, so 931 pixels.
    QImage image(static_cast<int>(width * scale) + 1, static_cast<int>(height * scale) + 1,
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Scaling comes before the translation, so the margin is measured in chart units, not
        // pixels.
        painter.scale(scale, scale);
        painter.translate(margin, margin);
        paintChart(painter, chart);
    }
    return image.save(path, "PNG");
}

}  // namespace velmora::reports
