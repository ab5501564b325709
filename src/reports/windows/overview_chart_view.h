#pragma once
// A chart of the overview on screen: the chart's band painted to fit the control, one bar (or
// pair) a row of its ChartModel.  It is a table view underneath, so that the keyboard moves
// from bar to bar, a click or Enter reports the bar (clicked, activated), and screen readers
// read it as the table of groups and amounts it is.

#include <QTableView>

#include <optional>

#include "reports/overview_chart.h"
#include "reports/windows/overview_models.h"

namespace velmora::reports {

class OverviewChartView : public QTableView {
    Q_OBJECT

  public:
    explicit OverviewChartView(QWidget* parent = nullptr);

    void setChartModel(ChartModel* model);
    ChartModel* chartModel() const { return model_; }
    // The chart as it is drawn now, in thousandths of an inch, and the pixels one of them takes.
    const OverviewChart& chart() const { return chart_; }
    double scale() const { return scale_; }
    // The bar's strip in the control's pixels.
    QRect barRect(int row) const;

    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void layOut();

    ChartModel* model_ = nullptr;
    std::optional<OverviewRow> highlighted_;
    OverviewChart chart_;
    double scale_ = 0.1;
};

}  // namespace velmora::reports
