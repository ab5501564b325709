/*
 * Paints a chart inside a table view. The model supplies the bars, layOut turns them into a chart
 * measured in thousandths of an inch and one scale, and painting, hit testing and cell geometry
 * work from those two results. A model reset or a resize lays the chart out again. Current row and
 * selection stay with QTableView, which finds the bars through indexAt and visualRect.
 */
#include "reports/windows/overview_chart_view.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace velmora::reports {

namespace {

constexpr int kMargin = 100;  // around the chart, thousandths of an inch
const QColor kCurrentRow(0xDD, 0xE6, 0xF0);

}  // namespace

OverviewChartView::OverviewChartView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control instead of stepping through the cells.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setFrameShape(QFrame::Box);
}

void OverviewChartView::setChartModel(ChartModel* model) {
    model_ = model;
    setModel(model);
    // Read anew, the chart keeps the highlight on its group where it can.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The reset makes the current index invalid, so its row is copied while the model still
        // holds the old bars.
        const QModelIndex current = currentIndex();
        highlighted_ =
            current.isValid()
                ? std::optional<OverviewRow>(model_->bars()[static_cast<size_t>(current.row())])
                : std::nullopt;
    });
    // Connected after setModel, so the view's own reset, which clears the current index, has run
    // before this sets it again. When the group is no longer charted, row stays 0 and the first
    // bar is highlighted.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        layOut();
        int row = 0;
        for (size_t i = 0; highlighted_ && i < model_->bars().size(); ++i) {
            const OverviewRow& bar = model_->bars()[i];
            if (bar.isOther == highlighted_->isOther && bar.group == highlighted_->group) {
                row = static_cast<int>(i);
            }
        }
        if (model_->rowCount() > 0) {
            setCurrentIndex(model_->index(row, 0));
        }
    });
    layOut();
}

void OverviewChartView::layOut() {
    // Drawn at the screen's true size where the bars fit, smaller where they do not.
    const double physical = logicalDpiY() / 1000.0;
    const QSize room = viewport()->size();
    const size_t bars = model_ ? model_->bars().size() : 0;
    const int height = chartHeight(model_ ? model_->kind() : ChartKind::Value, bars) + 2 * kMargin;
    // At 96 dpi true size is 0.096 pixels a unit; a chart 5000 units high in 400 pixels gets 0.08
    // instead. The floor keeps the division below from meeting zero when the control has no
    // height.
    scale_ = std::max(0.01, std::min(physical, room.height() / static_cast<double>(height)));
    // The width fills the control at that scale: 800 pixels at 0.08 are 10000 units, less two
    // margins 9800.
    const int width = std::max(1000, static_cast<int>(room.width() / scale_) - 2 * kMargin);
    chart_ = model_ ? layOutChart(model_->kind(), model_->bars(), model_->grouping(), width)
                    : OverviewChart{};
    viewport()->update();
}

QRect OverviewChartView::barRect(int row) const {
    if (row < 0 || row >= static_cast<int>(chart_.rows.size())) {
        return {};
    }
    const ChartRect& r = chart_.rows[static_cast<size_t>(row)];
    const auto px = [this](int mils) { return static_cast<int>((mils + kMargin) * scale_); };
    // QRect includes both corner points, hence the -1: at scale 0.1 a strip from 0 to 300 ends at
    // pixel 39 and the next starts at 40.
    return QRect(QPoint(px(r.x), px(r.y)), QPoint(px(r.x + r.width) - 1, px(r.y + r.height) - 1));
}

QModelIndex OverviewChartView::indexAt(const QPoint& point) const {
    for (int row = 0; model_ && row < static_cast<int>(chart_.rows.size()); ++row) {
        if (barRect(row).contains(point)) {
            return model_->index(row, 0);
        }
    }
    return {};
}

QRect OverviewChartView::visualRect(const QModelIndex& index) const {
    // The column plays no part: each cell of a row answers with the bar's whole strip.
    return index.isValid() ? barRect(index.row()) : QRect();
}

void OverviewChartView::scrollTo(const QModelIndex&, ScrollHint) {
    // The whole chart is always in view.
}

void OverviewChartView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    if (chart_.rows.empty()) {
        painter.drawText(viewport()->rect(), Qt::AlignCenter,
                         QStringLiteral("No models to chart."));
        return;
    }
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // Filled before the chart, so that the bars and texts lie over the highlight.
        painter.fillRect(barRect(current.row()), kCurrentRow);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling comes before the shift, so the margin counts in chart units, as it does in barRect.
    painter.scale(scale_, scale_);
    painter.translate(kMargin, kMargin);
    paintChart(painter, chart_);
    painter.restore();
    if (current.isValid() && hasFocus()) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // Drawn in pixels again after restore; an outline reaches one pixel past its rectangle's
        // size, so the rectangle is made one smaller.
        painter.drawRect(barRect(current.row()).adjusted(0, 0, -1, -1));
    }
}

void OverviewChartView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    layOut();
}

void OverviewChartView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    viewport()->update();
}

}  // namespace velmora::reports
