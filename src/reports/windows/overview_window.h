#pragma once
// "Collection Overview": what the collection holds, what it cost and what it is worth, for the
// whole roster and by category, railroad, scale, manufacturer or status (a tab each), as a
// sortable table and two bar charts.  A double-click (or Enter) on a row, or a click on a bar,
// opens the roster browse of that railroad, category or scale, which finds it in its lookup
// file's shared record buffer as if the user had chosen it there; a maker opens the browse by
// manufacturer; a status has no browse of its own and opens nothing.  "&Print" lays the
// overview out through the report engine and shows it in the preview; "Save C&hart As..."
// writes the chart shown as a PNG picture or a PDF file.  Started from the frame's menu on a
// thread of its own; the figures are read anew whenever the window gains the focus.
//
//     Procedure::start(std::make_unique<OverviewWindow>());

#include <QPointer>
#include <QString>

#include <memory>

#include "reports/overview_chart.h"
#include "reports/overview_figures.h"
#include "reports/overview_report.h"
#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QLabel;
class QPoint;
class QPushButton;
class QTabWidget;
class QTableView;

namespace velmora::reports {

class ChartModel;
class OverviewChartView;
class OverviewTableModel;

class OverviewWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    OverviewWindow();
    ~OverviewWindow() override;

    const Overview& overview() const { return overview_; }
    Grouping grouping() const;
    void setGrouping(Grouping grouping);
    QTableView* table() const { return table_; }
    OverviewChartView* chartView(ChartKind kind) const;
    OverviewTableModel* tableModel() const { return tableModel_; }
    // The chart on the chart sheet's current tab.
    ChartKind shownChart() const;

    // Opens the roster browse for the group (see above); false when there is none to open.
    bool openRoster(const OverviewRow& row);
    // Saves the chart shown; the file's type follows its name (".pdf", otherwise PNG).
    bool saveChart(const QString& path) const;
    // Lays the overview out and calls the preview; printed on the shared printer when the
    // preview answers so.
    void print();

  protected:
    std::vector<data::FileId> dataFiles() const override;
    QWidget* createWindow() override;
    void beforeRestore() override;
    void afterRestore() override;
    void onWindowOpened() override;
    bool choosesOpeningFocus() const override { return true; }
    void onGainedFocus() override;
    void onClosing() override;

  private:
    void readFigures();
    void showFigures();
    void enableButtons();
    void sortMenu(const QPoint& at);
    void chooseChartFile();
    void previewAnswered(runtime::CallResult result);

    ui::DesignedWindow built_;
    QTabWidget* groupingSheet_ = nullptr;
    QTabWidget* chartSheet_ = nullptr;
    QTableView* table_ = nullptr;
    OverviewChartView* valueChart_ = nullptr;
    OverviewChartView* costValueChart_ = nullptr;
    OverviewTableModel* tableModel_ = nullptr;
    ChartModel* valueModel_ = nullptr;
    ChartModel* costValueModel_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<QLabel*> totals_;  // in the order of kTotals
    QPushButton* printButton_ = nullptr;
    QPushButton* saveChartButton_ = nullptr;
    Overview overview_;
    std::unique_ptr<OverviewPrint> printing_;
};

// Makes "CollectionOverview" known to the frame's menu.
void registerOverviewProcedure();

}  // namespace velmora::reports
