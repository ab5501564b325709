/*
 * Serves overview rows to Qt views through two flat, read-only models. Both format their cells
 * with cellText and take their column titles from the grouping, so new contents arrive together
 * with their grouping inside one model reset. The table model sorts its own copy of the rows and
 * remembers the order for the next contents; the chart model keeps the bars in the order given and
 * shows a subset of the columns, chosen by its kind.
 */
#include "reports/windows/overview_models.h"

#include "data/codepage.h"

namespace velmora::reports {

QString screenText(const std::string& singleByte) {
    // Goes by way of UTF-8 because fromStdString reads its bytes as UTF-8; a Windows-1252 byte
    // above 127 passed straight in would be misread.
    return QString::fromStdString(data::cp1252ToUtf8(singleByte));
}

namespace {

QString cellText(const OverviewRow& row, OverviewColumn column) {
    // The amounts become finished text here, so sorting has to work on the rows themselves and not
    // on what the cells show.
    switch (column) {
        case OverviewColumn::Group:
            return screenText(groupLabel(row));
        case OverviewColumn::Models:
            return QString::number(row.models);
        case OverviewColumn::Cost:
            return screenText(moneyText(row.cost));
        case OverviewColumn::Value:
            return screenText(moneyText(row.value));
        case OverviewColumn::Gain:
            return screenText(moneyText(row.gain));
        case OverviewColumn::GainPercent:
            return screenText(percentText(row.gainPercent));
        case OverviewColumn::Share:
            return screenText(percentText(row.share));
    }
    return {};
}

QVariant alignment(OverviewColumn column) {
    return QVariant::fromValue(column == OverviewColumn::Group
                                   ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                   : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

}  // namespace

void OverviewTableModel::setOverview(const Overview& overview) {
    beginResetModel();
    grouping_ = overview.grouping;
    rows_ = overview.rows;
    // Sorted before the reset ends, so that views first see the new rows in the order already in
    // force.
    sortRows(rows_, sortColumn_, ascending_);
    endResetModel();
    // The titles depend on the grouping as well as on the column, so the header is told to read
    // them again.
    emit headerDataChanged(Qt::Horizontal, 0, kOverviewColumns - 1);
}

int OverviewTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children: a table model answers 0 for them.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OverviewTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kOverviewColumns;
}

QVariant OverviewTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto column = static_cast<OverviewColumn>(index.column());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return cellText(rows_[static_cast<size_t>(index.row())], column);
    }
    if (role == Qt::TextAlignmentRole) {
        return alignment(column);
    }
    return {};
}

QVariant OverviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kOverviewColumns) {
        // Row headers and sections outside the table get Qt's default answer.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const auto column = static_cast<OverviewColumn>(section);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return QString::fromStdString(columnTitle(column, grouping_));
    }
    if (role == Qt::TextAlignmentRole) {
        return alignment(column);
    }
    if (role == Qt::InitialSortOrderRole) {
        // Names from A, figures from the highest.
        return column == OverviewColumn::Group ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    return {};
}

void OverviewTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kOverviewColumns) {
        // A column outside the table leaves both the rows and the remembered order as they were,
        // and no signal goes out.
        return;
    }
    emit layoutAboutToBeChanged();
    // Stored before sorting, since setOverview sorts later rows by these same two fields.
    sortColumn_ = static_cast<OverviewColumn>(column);
    ascending_ = order == Qt::AscendingOrder;
    sortRows(rows_, sortColumn_, ascending_);
    emit layoutChanged();
}

ChartModel::ChartModel(ChartKind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {}

void ChartModel::setBars(Grouping grouping, std::vector<OverviewRow> bars) {
    // Must come before the fields change: on this signal OverviewChartView reads the highlighted
    // bar from the old bars. On endResetModel it lays the chart out, so grouping and bars must
    // both be set by then.
    beginResetModel();
    grouping_ = grouping;
    bars_ = std::move(bars);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ChartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(bars_.size());
}

int ChartModel::columnCount(const QModelIndex& parent) const {
    // The group and one amount for a Value chart, the group and two amounts otherwise.
    return parent.isValid() ? 0 : kind_ == ChartKind::Value ? 2 : 3;
}

namespace {

// The chart's columns: the group, then the amounts its bars stand for.
OverviewColumn chartColumn(ChartKind kind, int section) {
    if (section == 0) {
        return OverviewColumn::Group;
    }
    // With CostAndValue, section 1 is Cost and section 2 is Value; with Value, section 1 is
    // already Value.
    return kind == ChartKind::CostAndValue && section == 1 ? OverviewColumn::Cost
                                                           : OverviewColumn::Value;
}

}  // namespace

QVariant ChartModel::data(const QModelIndex& index, int role) const {
    // The column limit depends on the kind: column 2 has a cell in a CostAndValue chart and none
    // in a Value chart.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return cellText(bars_[static_cast<size_t>(index.row())],
                        chartColumn(kind_, index.column()));
    }
    return {};
}

QVariant ChartModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        // Roles other than the two text ones also go to the base class, so these headers set no
        // alignment or first sort order of their own.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromStdString(columnTitle(chartColumn(kind_, section), grouping_));
}

}  // namespace velmora::reports
