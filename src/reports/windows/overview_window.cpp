/*
 * Reads the roster into one set of grouped figures, overview_, and feeds the totals, the table,
 * both charts, the printout and the saved chart from it. Opening the window, changing the tab or
 * gaining the focus leads to readFigures, which ends in showFigures. After a read the code goes by
 * overview_.grouping, the grouping the figures belong to, not by the tab. A row or bar goes to
 * openRoster, which must fill a shared lookup record before it starts the browse. Printing works
 * on a copy, held in printing_ until the preview answers or the window closes.
 */
#include "reports/windows/overview_window.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "data/message_boxes.h"
#include "data/warnings.h"
#include "reports/overview_chart.h"
#include "reports/windows/overview_chart_view.h"
#include "reports/windows/overview_models.h"
#include "reports/windows/overview_window_design.h"
#include "reports/windows/report_preview.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "ui/help_viewer.h"
#include "ui/shared_printer.h"

namespace velmora::reports {

namespace names = runtime::names;
using data::FileId;

namespace {

// The printed overview's width; a saved chart has the same.
constexpr int kPrintedWidth = 6000;

void tell(const std::string& caption, const std::string& text) {
    data::MessageBox box;
    box.caption = caption;
    box.text = text;
    data::messageBoxes().show(box);
}

// The first three groupings open a browse of one group, so they share a sentence with the noun
// filled in. A maker opens the whole roster in maker order and needs its own wording. Status
// leaves the switch for the closing sentence.
QString hintFor(Grouping grouping) {
    switch (grouping) {
        case Grouping::Category:
        case Grouping::Railroad:
        case Grouping::Scale:
            return QStringLiteral(
                       "Double-click a row, or click a bar, to list the models of that %1.")
                .arg(QLatin1String(groupingDef(grouping).noun));
        case Grouping::Manufacturer:
            return QStringLiteral(
                "Double-click a row, or click a bar, to list the roster by model manufacturer.");
        case Grouping::Status:
            break;
    }
    return QStringLiteral("No roster list shows the models of one status: the figures are all.");
}

}  // namespace

OverviewWindow::OverviewWindow() : Procedure(QLatin1String(names::CollectionOverview)) {}

OverviewWindow::~OverviewWindow() = default;

// Each slot() call in this window names one of these five files; a grouping with a new lookup file
// needs that file added here.
std::vector<FileId> OverviewWindow::dataFiles() const {
    // The lookup files for their shared records, through which a roster browse is told what
    // to show; RRUSER for the printed overview's header.
    return {FileId::Roster, FileId::Roadname, FileId::Rrcat, FileId::Scales, FileId::Rruser};
}

// The tab's index is used directly as an index into groupings(), so the two must keep the same
// order. Before the window exists the first grouping counts, and the -1 of a sheet without a
// current tab is raised to 0.
Grouping OverviewWindow::grouping() const {
    const int tab = groupingSheet_ ? groupingSheet_->currentIndex() : 0;
    return groupings()[static_cast<size_t>(std::max(tab, 0))].grouping;
}

// Relies on the enumerators being numbered in the order of the tabs, and needs the window to have
// been created. In an open window a real change of tab rereads the figures through currentChanged;
// setting the tab already shown emits nothing.
void OverviewWindow::setGrouping(Grouping grouping) {
    groupingSheet_->setCurrentIndex(static_cast<int>(grouping));
}

OverviewChartView* OverviewWindow::chartView(ChartKind kind) const {
    return kind == ChartKind::Value ? valueChart_ : costValueChart_;
}

// Index 1 is the cost and value tab; anything else, including a sheet not yet created, counts as
// the value chart.
ChartKind OverviewWindow::shownChart() const {
    return chartSheet_ && chartSheet_->currentIndex() == 1 ? ChartKind::CostAndValue
                                                           : ChartKind::Value;
}

QWidget* OverviewWindow::createWindow() {
    using namespace overview;
    // The design has three List controls: the one named kTable becomes the table, the other two
    // become charts. The callback returns null for the other kinds. The cast gives both branches
    // the one type QWidget*.
    built_ = ui::buildWindow(overviewWindowDesign(), [](const ui::ControlDesign& c, QWidget* on) {
        if (c.kind != ui::Kind::List) {
            return static_cast<QWidget*>(nullptr);
        }
        // Wrapped in a string_view so that the text is compared; two plain char pointers would
        // compare addresses.
        return std::string_view(c.name) == kTable
                   ? new QTableView(on)
                   : static_cast<QWidget*>(new OverviewChartView(on));
    });
    QWidget* window = built_.window();
    groupingSheet_ = built_.require<QTabWidget>(kGroupingSheet);
    chartSheet_ = built_.require<QTabWidget>(kChartSheet);
    hint_ = built_.require<QLabel>(kHint);
    // Emptied first, so that the labels stay one for one with kTotals even if the window is
    // created again; showFigures pairs them by index.
    totals_.clear();
    for (const char* total : kTotals) {
        totals_.push_back(built_.require<QLabel>(total));
    }

    tableModel_ = new OverviewTableModel(this);
    table_ = built_.require<QTableView>(kTable);
    table_->setModel(tableModel_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setSortingEnabled(true);
    // The groups worth most come first until the user picks another column.
    table_->sortByColumn(static_cast<int>(OverviewColumn::Value), Qt::DescendingOrder);
    // The headings sort by mouse; the same from the keyboard through the list's menu (the menu
    // key or Shift+F10).
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &OverviewWindow::sortMenu);
    // The view's row number indexes rows() directly. This holds because the model sorts its own
    // rows and no proxy model stands between it and the view.
    connect(table_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            openRoster(tableModel_->rows()[static_cast<size_t>(index.row())]);
        }
    });

    valueModel_ = new ChartModel(ChartKind::Value, this);
    costValueModel_ = new ChartModel(ChartKind::CostAndValue, this);
    valueChart_ = built_.require<OverviewChartView>(kValueChart);
    costValueChart_ = built_.require<OverviewChartView>(kCostValueChart);
    // Each view is paired with its own model, and the handler captures that model, so a bar's
    // index is looked up among the bars of the chart it came from. A mouse click arrives as
    // clicked, Enter as activated; both open the same browse.
    for (auto [view, model] :
         {std::pair{valueChart_, valueModel_}, std::pair{costValueChart_, costValueModel_}}) {
        view->setChartModel(model);
        const auto open = [this, model](const QModelIndex& index) {
            if (index.isValid()) {
                openRoster(model->bars()[static_cast<size_t>(index.row())]);
            }
        };
        connect(view, &QAbstractItemView::clicked, this, open);
        connect(view, &QAbstractItemView::activated, this, open);
    }

    // Tab changes while the window is still being built or restored are ignored; onWindowOpened
    // reads the figures for whichever tab is then current.
    connect(groupingSheet_, &QTabWidget::currentChanged, this, [this] {
        if (isRunning() && windowOpened()) {
            readFigures();
        }
    });
    printButton_ = built_.require<QPushButton>(kPrintButton);
    saveChartButton_ = built_.require<QPushButton>(kSaveChartButton);
    connect(printButton_, &QPushButton::clicked, this, &OverviewWindow::print);
    connect(saveChartButton_, &QPushButton::clicked, this, &OverviewWindow::chooseChartFile);
    connect(built_.require<QPushButton>(kHelpButton), &QPushButton::clicked, window,
            [window] { ui::HelpViewer::showHelpFor(window); });
    auto* close = built_.require<QPushButton>(kCloseButton);
    connect(close, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    setDialogButtons(nullptr, close);
    // Printing goes through the preview: without it there is no printing.
    connect(&runtime::ProcedureRegistry::instance(), &runtime::ProcedureRegistry::changed, this,
            &OverviewWindow::enableButtons);
    return window;
}

void OverviewWindow::beforeRestore() {
    built_.setUpResizer(content());
}

void OverviewWindow::afterRestore() {
    built_.layOutControls();
    // A line of text a row, as in the program's other lists.
    QHeaderView* rows = table_->verticalHeader();
    // The text height plus 3 pixels: a font 13 pixels high gives rows of 16.
    const int wanted = table_->fontMetrics().height() + 3;
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum comes down before the default is set, so that it cannot stand above the wanted
    // height. With a minimum of 20 and 16 wanted it becomes 16; with a minimum of 12 it stays 12.
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), wanted));
    rows->setDefaultSectionSize(wanted);
}

// The figures are read before the table takes the focus, so the keyboard starts on a current row
// if there are groups. The window chooses its opening focus itself, as choosesOpeningFocus says.
void OverviewWindow::onWindowOpened() {
    readFigures();
    table_->setFocus(Qt::OtherFocusReason);
}

void OverviewWindow::onGainedFocus() {
    // Other windows may have changed the roster meanwhile.
    if (!isWaiting()) {
        readFigures();
    }
}

void OverviewWindow::readFigures() {
    // Nonzero means the read failed. The user is warned, and the display is still refreshed from
    // what overview_ then holds, so labels, table, charts and buttons agree with one another.
    if (readOverview(slot(FileId::Roster).file, grouping(), overview_) != 0) {
        data::ShowWarning(data::WarningRecordRetrieval, "roster");
    }
    showFigures();
}

void OverviewWindow::showFigures() {
    using namespace overview;
    const OverviewRow& total = overview_.total;
    // In the order of kTotals, one text for each label; a figure added to one must be added to the
    // other at the same place.
    const QString figures[] = {QString::number(total.models), screenText(moneyText(total.cost)),
                               screenText(moneyText(total.value)),
                               screenText(moneyText(total.gain)),
                               screenText(percentText(total.gainPercent))};
    for (size_t i = 0; i < std::size(kTotals); ++i) {
        totals_[i]->setText(figures[i]);
    }
    // The highlight stays on its group where it can.
    const QModelIndex current = table_->currentIndex();
    // The group's name is taken before setOverview replaces the rows, because a row number means
    // nothing afterwards. If "Diesel" was in row 2 and is now in row 5, row 5 becomes current; if
    // it is gone, row 0 does.
    const std::string group = current.isValid()
                                  ? tableModel_->rows()[static_cast<size_t>(current.row())].group
                                  : std::string();
    tableModel_->setOverview(overview_);
    int row = 0;
    for (size_t i = 0; i < tableModel_->rows().size(); ++i) {
        if (tableModel_->rows()[i].group == group) {
            row = static_cast<int>(i);
        }
    }
    if (tableModel_->rowCount() > 0) {
        table_->setCurrentIndex(tableModel_->index(row, 0));
    }
    // Both charts get the same bars, so a group has the same position in each.
    const std::vector<OverviewRow> bars = chartBars(overview_);
    valueModel_->setBars(overview_.grouping, bars);
    costValueModel_->setBars(overview_.grouping, bars);
    hint_->setText(hintFor(overview_.grouping));
    enableButtons();
}

void OverviewWindow::sortMenu(const QPoint& at) {
    QMenu menu(table_);
    menu.setAccessibleName(QStringLiteral("Sort the groups"));
    for (int column = 0; column < kOverviewColumns; ++column) {
        const QString title = QString::fromStdString(
            columnTitle(static_cast<OverviewColumn>(column), overview_.grouping));
        QAction* sort = menu.addAction(QStringLiteral("Sort by ") + title);
        connect(sort, &QAction::triggered, this, [this, column] {
            // Again on the column in force turns the order round; a new one starts as its
            // heading would.
            QHeaderView* header = table_->horizontalHeader();
            // With Value in force and descending, choosing Value again gives ascending. Choosing
            // another column takes the order its heading reports as InitialSortOrderRole.
            const Qt::SortOrder order =
                header->sortIndicatorSection() == column
                    ? (header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                          : Qt::AscendingOrder)
                    : static_cast<Qt::SortOrder>(
                          tableModel_->headerData(column, Qt::Horizontal, Qt::InitialSortOrderRole)
                              .toInt());
            table_->sortByColumn(column, order);
        });
    }
    // The position comes in the viewport's coordinates, not the table's, so the viewport maps it;
    // the table would put the menu too high by the height of the headings.
    menu.exec(table_->viewport()->mapToGlobal(at));
}

void OverviewWindow::enableButtons() {
    // Nothing to enable until createWindow has bound the buttons.
    if (!printButton_) {
        return;
    }
    // An empty collection can be neither printed nor saved as a chart; print and chooseChartFile
    // check the same again for themselves.
    const bool models = overview_.total.models > 0;
    printButton_->setEnabled(models && runtime::ProcedureRegistry::instance().contains(
                                           QLatin1String(names::PrintPreview)));
    saveChartButton_->setEnabled(models);
}

bool OverviewWindow::openRoster(const OverviewRow& row) {
    // This row stands for no single group, so there is no value to put into a lookup record.
    if (row.isOther) {
        return false;
    }
    // What the lookup browse would leave in its record when the user chose the group there:
    // the lookup's own record where it has one (its spelling is the one the roster browse
    // lists), else the value as the models hold it.
    const auto choose = [&](FileId file, int field, int key) {
        data::Record& record = slot(file).file.record();
        // Cleared first, so that nothing of the record used before remains beside the group. If
        // the lookup fails, the record is built afresh in the same way and carries the group
        // alone.
        record.clear();
        record.setString(field, row.group);
        if (slot(file).file.get(key) != 0) {
            record.clear();
            record.setString(field, row.group);
        }
    };
    const char* browse = nullptr;
    switch (overview_.grouping) {
        case Grouping::Railroad:
            choose(FileId::Roadname, data::roadname::RPTMARK, data::roadname::ROADNAME);
            browse = names::Browseroster;
            break;
        case Grouping::Category:
            choose(FileId::Rrcat, data::rrcat::CATEGORY, data::rrcat::RRCATEGORY);
            browse = names::BrowserosterCategoryTab;
            break;
        case Grouping::Scale:
            choose(FileId::Scales, data::scales::SCALE, data::scales::MODSCALE);
            browse = names::BrowserosterScaleTab;
            break;
        case Grouping::Manufacturer:
            // The manufacturer tab lists every model with a maker, by maker; it has none for
            // the models without one.
            if (!row.group.empty()) {
                browse = names::BrowserosterManufacturerTab;
            }
            break;
        case Grouping::Status:
            break;
    }
    // The record is already filled here, as the started browse reads it. Status, and models
    // without a maker, leave browse null and give false; so does a start that returns 0.
    return browse && Procedure::start(QLatin1String(browse)) != 0;
}

bool OverviewWindow::saveChart(const QString& path) const {
    const ChartKind kind = shownChart();
    // Laid out anew from overview_ at the printed width, so the size of the window has no effect
    // on the saved chart.
    return reports::saveChart(
        layOutChart(kind, chartBars(overview_), overview_.grouping, kPrintedWidth), path);
}

void OverviewWindow::chooseChartFile() {
    // Asking for a file makes sense only while the window runs, waits for no other procedure and
    // has models to draw.
    if (!isRunning() || isWaiting() || overview_.total.models == 0) {
        return;
    }
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        content(), QStringLiteral("Save Chart As"), QDir::home().filePath("overview-chart.png"),
        QStringLiteral("PNG picture (*.png);;PDF file (*.pdf)"), &selected,
        QFileDialog::DontUseNativeDialog);
    // An empty path means that the user cancelled the dialog.
    if (path.isEmpty()) {
        return;
    }
    if (!path.contains(QLatin1Char('.'))) {
        path += selected.startsWith(QLatin1String("PDF")) ? QStringLiteral(".pdf")
                                                          : QStringLiteral(".png");
    }
    if (!saveChart(path)) {
        tell("Save Chart As", "The chart could not be saved as " + path.toStdString() + ".");
    }
}

void OverviewWindow::print() {
    // A printing_ that is set means an overview is still with the preview; a second one would
    // replace the pages that preview is showing.
    if (!isRunning() || isWaiting() || printing_ || overview_.total.models == 0) {
        return;
    }
    // A copy, so that later reads of the figures do not change what is being printed.
    Overview shown = overview_;
    shown.rows = tableModel_->rows();  // in the order the table shows
    data::Record user(FileId::Rruser);
    data::DataFile& users = slot(FileId::Rruser).file;
    // Record 1 holds the lines for the header; if it cannot be read, the record stays blank and
    // the overview is printed all the same.
    if (users.getByNumber(1) == 0) {
        user = users.record();
    }
    const QDate today = QDate::currentDate();
    printing_ = std::make_unique<OverviewPrint>(std::move(shown), user,
                                                RunDate{today.year(), today.month(), today.day()});
    printing_->make();
    // The preview works on pages owned by printing_, which must therefore live until the answer
    // comes. Without a preview the print is dropped at once, leaving Print free for another try.
    std::unique_ptr<runtime::Procedure> preview = makePreview(printing_->pages(), {});
    if (!preview) {
        printing_.reset();
        return;
    }
    call(std::move(preview), 0, [this](runtime::CallResult result) { previewAnswered(result); });
}

void OverviewWindow::previewAnswered(runtime::CallResult result) {
    // onClosing may already have closed and dropped the report; then there is nothing left to
    // answer for.
    if (!printing_) {
        return;
    }
    const bool printIt = result.response == runtime::ResponseCompleted;
    Report& report = printing_->report();
    // Set before close, which does the printing. Any answer but completed closes the report with
    // no printer, so nothing is printed.
    report.setPrintOnClose(printIt);
    if (!report.close(printIt ? &ui::sharedPrinter() : nullptr)) {
        tell("Print Error",
             "The overview could not be printed on the printer chosen in Print Setup.");
    }
    printing_.reset();
}

// A window closed while its preview is still out ends the report unprinted, and previewAnswered
// then finds nothing to do.
void OverviewWindow::onClosing() {
    if (printing_) {
        printing_->report().close(nullptr);
        printing_.reset();
    }
}

// The registry keeps a factory, not a window: each call of it makes a new OverviewWindow with its
// own figures.
void registerOverviewProcedure() {
    runtime::ProcedureRegistry::instance().add(QLatin1String(names::CollectionOverview),
                                               [] { return std::make_unique<OverviewWindow>(); });
}

}  // namespace velmora::reports
