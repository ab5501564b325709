#pragma once
// What the overview window's table and charts show, as item models: the table of groups (any
// column sorts it, either way) and the bars of each chart.  A screen reader reads a chart
// through its model as a table of groups and amounts.

#include <QAbstractTableModel>

#include <vector>

#include "reports/overview_chart.h"
#include "reports/overview_figures.h"

namespace velmora::reports {

class OverviewTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows keep the sort in force.
    void setOverview(const Overview& overview);
    const std::vector<OverviewRow>& rows() const { return rows_; }
    int sortColumn() const { return static_cast<int>(sortColumn_); }
    bool ascending() const { return ascending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    Grouping grouping_ = Grouping::Category;
    std::vector<OverviewRow> rows_;
    OverviewColumn sortColumn_ = OverviewColumn::Value;
    bool ascending_ = false;
};

class ChartModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ChartModel(ChartKind kind, QObject* parent = nullptr);

    ChartKind kind() const { return kind_; }
    Grouping grouping() const { return grouping_; }
    void setBars(Grouping grouping, std::vector<OverviewRow> bars);
    const std::vector<OverviewRow>& bars() const { return bars_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    ChartKind kind_;
    Grouping grouping_ = Grouping::Category;
    std::vector<OverviewRow> bars_;
};

// A text of the records' single-byte form, for the screen.
QString screenText(const std::string& singleByte);

}  // namespace velmora::reports
