// The "Collection Overview" window on a real roster, offscreen: its figures, the groupings,
// sorting by a heading, a bar or a row opening the roster browse of that railroad, category or
// scale, the charts read as tables, printing through the preview onto a PDF, saving a chart,
// and an empty roster.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "reports/report_windows_fixture.h"
#include "reports/windows/overview_chart_view.h"
#include "reports/windows/overview_models.h"
#include "reports/windows/overview_window.h"
#include "reports/windows/overview_window_design.h"

namespace velmora::reports::testing {
namespace {

namespace ros = data::roster;
using data::FileId;

// Adds the roster browse's procedures and the overview's own to the base set-up, since the tests
// start the overview and then open roster browses from it.
class OverviewEnvironment : public ReportsEnvironment {
  public:
    void SetUp() override {
        ReportsEnvironment::SetUp();
        browse::registerBrowseProcedures();
        registerOverviewProcedure();
    }
};

// The lambda runs while the program's statics are set up, before any test starts. GoogleTest takes
// ownership of the environment and deletes it, so nothing here may. self() points to the same
// object.
[[maybe_unused]] const auto* const environment = [] {
    auto* made = new OverviewEnvironment;
    runtime::testing::AppEnvironment::self() = made;
    ::testing::AddGlobalTestEnvironment(made);
    return made;
}();

// One model of the test roster, all as text, the amounts too. The status is stored in the roster's
// LOCATION field.
struct Piece {
    const char* category;
    const char* road;
    const char* scale;
    const char* maker;
    const char* status;
    const char* cost;
    const char* value;
};

// Two spellings of one category, and a model without a railroad.
const Piece kCollection[] = {
    {"Boxcar", "ATSF", "HO", "Athearn", "Display case", "10.00", "25.50"},
    {"boxcar", "ATSF", "HO", "Athearn", "Display case", "5.00", "4.50"},
    {"Boxcar", "UP", "N", "Atlas", "Layout", "0.10", "0.20"},
    {"Tank Car", "UP", "N", "Atlas", "Layout", "20.00", "30.00"},
    {"Caboose", "", "HO", "Bachmann", "Stored", "0.20", "0.10"},
};

class OverviewWindowTest : public ReportWindowTest {
  protected:
    // Writes the roster, the lookup files for categories, railroads and scales, and the user's
    // record, whose name the printed report is checked for. The lookups hold "Boxcar" but not
    // "boxcar", which decides what the browse lists later.
    void writeCollection() {
        writeRoster([](data::DataFile& roster) {
            for (const Piece& p : kCollection) {
                data::Record& r = roster.record();
                r.clear();
                r.setText(ros::CATEGORY, p.category);
                r.setText(ros::MODROAD, p.road);
                r.setText(ros::MODSCALE, p.scale);
                r.setText(ros::MODMFGR, p.maker);
                r.setText(ros::LOCATION, p.status);
                r.setText(ros::COST, p.cost);
                r.setText(ros::CURRENTVALUE, p.value);
                // A failed ASSERT leaves only this lambda, so the models after it are not written
                // and the rest of the set-up still runs.
                ASSERT_EQ(roster.add(), 0);
            }
        });
        writeLookup(FileId::Rrcat, data::rrcat::CATEGORY, {"Boxcar", "Tank Car", "Caboose"});
        writeLookup(FileId::Roadname, data::roadname::RPTMARK, {"ATSF", "UP"});
        writeLookup(FileId::Scales, data::scales::SCALE, {"HO", "N"});
        writeUser("Harold J. Whitcomb", "1427 Junction Road", "Altoona, PA 16601");
    }
    void writeLookup(FileId id, int field, std::initializer_list<const char*> values) {
        data::DataFile file(id);
        // A missing file is created first and then opened in a second step. A file that is already
        // there is used as it is, and the values are added to what it holds.
        if (file.open() == data::FileNotFoundErr) {
            ASSERT_EQ(file.create(), 0);
            ASSERT_EQ(file.open(), 0);
        }
        for (const char* value : values) {
            file.record().clear();
            file.record().setText(field, value);
            ASSERT_EQ(file.add(), 0);
        }
        file.close();
    }

    // The plain pointer is taken before the window is moved into the procedure system, which owns
    // it from then on. Callers use the pointer but must not delete it.
    OverviewWindow* open() {
        auto made = std::make_unique<OverviewWindow>();
        OverviewWindow* window = made.get();
        EXPECT_NE(runtime::Procedure::start(std::move(made)), 0);
        // Pending events are worked off before the window is asked whether it has opened, so the
        // tests can read its labels at once.
        settle();
        EXPECT_TRUE(window->windowOpened());
        return window;
    }

    // Finds a label by its object name, which has to exist in the window, because the result of
    // the search is used directly.
    static QString label(OverviewWindow* window, const char* name) {
        return window->content()->findChild<QLabel*>(QLatin1String(name))->text();
    }
    // A column's texts, one after the other.
    static std::string column(QTableView* table, int column) {
        // Read through the model in its present row order, so the joined text shows the sorting as
        // well as the contents.
        QStringList texts;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            texts << table->model()->index(row, column).data().toString();
        }
        return texts.join(QStringLiteral(", ")).toStdString();
    }
    // Compares the spelling exactly and gives -1 when no row matches. A group without a name is
    // the empty string here, not the "(none)" that the table shows.
    static int rowOf(const std::vector<OverviewRow>& rows, const std::string& group) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].group == group) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The roster browses open now.
    static std::vector<browse::BrowseWindow*> rosterBrowses() {
        // Goes through the procedures of each started thread. The cast passes over those that are
        // no browse, and isRunning those that have ended but are still listed.
        std::vector<browse::BrowseWindow*> found;
        for (runtime::ProcedureThread* thread : runtime::ProcedureThreads::instance().started()) {
            for (runtime::Procedure* procedure : thread->procedures()) {
                auto* browse = dynamic_cast<browse::BrowseWindow*>(procedure);
                if (browse && browse->isRunning() && browse->name() == "Browseroster") {
                    found.push_back(browse);
                }
            }
        }
        return found;
    }
};

TEST_F(OverviewWindowTest, ShowsTheWholeCollectionAndEachGrouping) {
    writeCollection();
    OverviewWindow* window = open();
    EXPECT_EQ(window->content()->windowTitle(), "Collection Overview");
    EXPECT_EQ(label(window, "totalModels"), "5");
    // 10.00 + 5.00 + 0.10 + 20.00 + 0.20 is 35.30 and the values add up to 60.30. The gain of
    // 25.00 is 70.8% of the cost.
    EXPECT_EQ(label(window, "totalCost"), "35.30");
    EXPECT_EQ(label(window, "totalValue"), "60.30");
    EXPECT_EQ(label(window, "totalGain"), "25.00");
    EXPECT_EQ(label(window, "totalGainPercent"), "70.8%");

    struct Case {
        Grouping grouping;
        const char* heading;
        const char* groups;  // by value, highest first
    };
    // The groups lie close together on purpose of the order: Boxcar has 30.20 and Tank Car 30.00,
    // UP 30.20 and ATSF 30.00, N 30.20 and HO 30.10. One model put in the wrong group would change
    // a row's place.
    const Case cases[] = {
        {Grouping::Category, "Category", "Boxcar, Tank Car, Caboose"},
        {Grouping::Railroad, "Railroad", "UP, ATSF, (none)"},
        {Grouping::Scale, "Scale", "N, HO"},
        {Grouping::Manufacturer, "Manufacturer", "Atlas, Athearn, Bachmann"},
        {Grouping::Status, "Status", "Layout, Display case, Stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        window->setGrouping(c.grouping);
        settle();
        QTableView* table = window->table();
        EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), c.heading);
        EXPECT_EQ(column(table, 0), c.groups);
        // With at most three groups nothing is gathered into "other", so the chart has as many
        // rows as the table.
        EXPECT_EQ(window->chartView(ChartKind::Value)->chartModel()->rowCount(),
                  table->model()->rowCount());
        EXPECT_EQ(label(window, "totalModels"), "5") << "the whole collection stays";
    }
    window->setGrouping(Grouping::Category);
    settle();
    // The rows belong to the table's model, so the reference is taken only after the grouping has
    // been set back and the events are worked off.
    const std::vector<OverviewRow>& rows = window->tableModel()->rows();
    const OverviewRow& boxcar = rows[static_cast<size_t>(rowOf(rows, "Boxcar"))];
    EXPECT_EQ(boxcar.models, 3) << "\"Boxcar\" and \"boxcar\" are one group";
    EXPECT_EQ(boxcar.cost.toString(), "15.10");
    EXPECT_EQ(boxcar.value.toString(), "30.20");
}

TEST_F(OverviewWindowTest, AHeadingSortsByItsColumnEitherWay) {
    writeCollection();
    OverviewWindow* window = open();
    QTableView* table = window->table();
    QHeaderView* header = table->horizontalHeader();
    // A click on a new heading sorts names A to Z and figures highest first; a second click
    // the other way.
    struct Click {
        OverviewColumn heading;
        const char* groups;
    };
    // The gains are 15.10 for Boxcar, 10.00 for Tank Car and -0.10 for Caboose; the percentages
    // 100.0, 50.0 and -50.0. By models, Tank Car and Caboose tie at one each and go by name. The
    // order of the clicks matters: a repeated heading turns the sorting round.
    const Click clicks[] = {
        {OverviewColumn::Group, "Boxcar, Caboose, Tank Car"},
        {OverviewColumn::Group, "Tank Car, Caboose, Boxcar"},
        {OverviewColumn::Gain, "Boxcar, Tank Car, Caboose"},
        {OverviewColumn::Gain, "Caboose, Tank Car, Boxcar"},
        {OverviewColumn::Models, "Boxcar, Caboose, Tank Car"},
        {OverviewColumn::GainPercent, "Boxcar, Tank Car, Caboose"},
        {OverviewColumn::Share, "Boxcar, Tank Car, Caboose"},
    };
    for (const Click& click : clicks) {
        const int section = static_cast<int>(click.heading);
        // A real click on the heading, four pixels inside its left edge. The values of
        // OverviewColumn serve as the table's section numbers, so the two must stay in the same
        // order.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 4, 4));
        settle();
        EXPECT_EQ(column(table, 0), click.groups) << section;
    }
    // From the keyboard: the list's menu.
    const auto sortFromMenu = [&](const QString& item) {
        // The timer is set before the menu is asked for and fires once events are handled with the
        // menu up, even if the menu runs an event loop of its own. The item is captured by value
        // because the lambda runs later.
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == item) {
                    action->trigger();
                }
            }
            // Closed in any case, so a menu without the wanted item can't stay open and hold up
            // the test.
            menu->close();
        });
        // The event gives the keyboard as its reason, as the menu key does, so this is the way to
        // sort without a mouse.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                  table->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(table, &menuKey);
        settle();
    };
    sortFromMenu(QStringLiteral("Sort by Category"));
    EXPECT_EQ(column(table, 0), "Boxcar, Caboose, Tank Car");
    sortFromMenu(QStringLiteral("Sort by Category"));
    EXPECT_EQ(column(table, 0), "Tank Car, Caboose, Boxcar");
    // A figure starts with the highest: Tank Car cost 20.00, Boxcar 15.10 and Caboose 0.20. The
    // sorting by category before it doesn't carry its direction over.
    sortFromMenu(QStringLiteral("Sort by Cost"));
    EXPECT_EQ(column(table, 0), "Tank Car, Boxcar, Caboose");
}

// How the user reaches a group: a click on its bar in one of the charts, or Enter on its row.
enum class Reach { ValueBar, CostValueBar, EnterOnRow };

TEST_F(OverviewWindowTest, ABarOrARowOpensTheRosterBrowseOfItsGroup) {
    writeCollection();
    OverviewWindow* window = open();
    struct Case {
        Grouping grouping;
        const char* group;
        Reach reach;
        int tab;         // of the roster browse that opens; -1 none opens
        int listColumn;  // the browse's column that shows the group
        const char* listed;
    };
    // The browse lists the models whose value is exactly the lookup's (letter case counts
    // there), so of the three boxcars it lists the two spelt "Boxcar".
    const Case cases[] = {
        {Grouping::Category, "Boxcar", Reach::ValueBar, 1, 1, "Boxcar, Boxcar"},
        {Grouping::Railroad, "ATSF", Reach::EnterOnRow, 0, 0, "ATSF, ATSF"},
        {Grouping::Scale, "N", Reach::CostValueBar, 2, 4, "N, N"},
        {Grouping::Manufacturer, "Atlas", Reach::ValueBar, 3, 5,
         "Athearn, Athearn, Atlas, Atlas, Bachmann"},
        {Grouping::Status, "Layout", Reach::ValueBar, -1, 0, ""},
        {Grouping::Status, "Stored", Reach::EnterOnRow, -1, 0, ""},
    };
    // Looked up once: changing the grouping keeps the same tab sheet.
    auto* chartSheet = window->content()->findChild<QTabWidget*>(overview::kChartSheet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        window->setGrouping(c.grouping);
        settle();
        if (c.reach == Reach::EnterOnRow) {
            const int row = rowOf(window->tableModel()->rows(), c.group);
            window->table()->setFocus();
            // Enter acts on the current row, so the group's row is made current before the key is
            // sent.
            window->table()->setCurrentIndex(window->tableModel()->index(row, 0));
            QTest::keyClick(window->table(), Qt::Key_Return);
        } else {
            const ChartKind kind =
                c.reach == Reach::ValueBar ? ChartKind::Value : ChartKind::CostAndValue;
            // The chart's tab is brought to the front and laid out first, because the click needs
            // the place of a bar on a chart that is shown.
            chartSheet->setCurrentIndex(kind == ChartKind::Value ? 0 : 1);
            settle();
            OverviewChartView* chart = window->chartView(kind);
            // The bar is looked up among the chart's own bars, not the table's rows, as the two
            // can be in different orders. A group without a bar stops the test here, before its
            // place is asked for.
            const int bar = rowOf(chart->chartModel()->bars(), c.group);
            ASSERT_GE(bar, 0);
            QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->barRect(bar).center());
        }
        settle();
        const std::vector<browse::BrowseWindow*> browses = rosterBrowses();
        if (c.tab < 0) {
            EXPECT_TRUE(browses.empty()) << "no roster list shows one status";
            continue;
        }
        ASSERT_EQ(browses.size(), 1u);
        browse::BrowseWindow* browse = browses.front();
        EXPECT_EQ(browse->content()->findChild<QTabWidget*>("rosterSheet")->currentIndex(), c.tab);
        EXPECT_EQ(column(browse->list()->table(), c.listColumn), c.listed);
        // Each case closes its browse again. One left open would be counted in the next case,
        // which expects exactly one, or none for a status.
        EXPECT_TRUE(browse->closeDown());
        settle();
    }
    // The row for "other" stands for several groups, so openRoster has nothing to look up and
    // answers false.
    OverviewRow other;
    other.isOther = true;
    EXPECT_FALSE(window->openRoster(other)) << "\"other\" is no one group";
}

TEST_F(OverviewWindowTest, AScreenReaderReadsEachChartAsATable) {
    writeCollection();
    OverviewWindow* window = open();
    for (ChartKind kind : {ChartKind::Value, ChartKind::CostAndValue}) {
        QAccessibleInterface* chart =
            QAccessible::queryAccessibleInterface(window->chartView(kind));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->role(), QAccessible::Table);
        QAccessibleTableInterface* table = chart->tableInterface();
        ASSERT_NE(table, nullptr);
        // One row for each of the three categories. The first column names the group and the last
        // is the current value in both charts; the second chart has the cost between them, hence
        // three columns.
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->columnCount(), kind == ChartKind::Value ? 2 : 3);
        EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "Boxcar");
        EXPECT_EQ(table->cellAt(0, table->columnCount() - 1)->text(QAccessible::Name), "30.20");
        EXPECT_FALSE(chart->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(OverviewWindowTest, PrintsTableAndChartsThroughThePreviewOntoPaper) {
    writeCollection();
    OverviewWindow* window = open();
    // The table sorted by name: the paper follows it.
    window->table()->sortByColumn(static_cast<int>(OverviewColumn::Group), Qt::AscendingOrder);
    const QString pdf = pdfPath("overview");
    // The printer's target and the preview's answer are both set before print(), which uses them
    // on the way.
    printToPdf(printer(), pdf);
    preview().answer = runtime::ResponseCompleted;
    window->print();
    // print() may return while the window still waits for the preview, so the PDF is read only
    // when that wait is over.
    ASSERT_TRUE(waitUntil([&] { return !window->isWaiting(); }));
    ASSERT_EQ(preview().calls.size(), 1u);
    EXPECT_TRUE(preview().calls[0].everyPageExists);
    EXPECT_EQ(preview().calls[0].pages, 1);
    const std::vector<std::string> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u) << "three groups and both charts fit on one page";
    for (const std::string& page : pages) {
        EXPECT_NE(page.find("Collection Overview"), std::string::npos);
        EXPECT_NE(page.find("Harold J. Whitcomb"), std::string::npos);
        EXPECT_NE(page.find("By category"), std::string::npos);
        EXPECT_NE(page.find("Velmora for Windows"), std::string::npos);
    }
    const std::string& first = pages[0];
    // 15.10 is both the cost and the gain of Boxcar, and 50.1% its share: 30.20 of 60.30.
    for (const char* text :
         {"Models", "35.30", "60.30", "25.00", "70.8%", "Current Value", "Gain or Loss", "Share",
          "15.10", "100.0%", "50.1%", "Current value by category"}) {
        EXPECT_NE(first.find(text), std::string::npos) << text;
    }
    EXPECT_LT(first.find("Boxcar"), first.find("Caboose"));
    // This is the line that shows the table's sorting on paper, as Boxcar comes first by value as
    // well as by name.
    EXPECT_LT(first.find("Caboose"), first.find("Tank Car"));
    // The search respects letter case, so "Current value by category" doesn't match inside "Cost
    // and current value by category", and the two headings can be told apart.
    EXPECT_LT(first.find("Current value by category"),
              first.find("Cost and current value by category"));

    // Left in the preview without printing: nothing more on paper.
    printToPdf(printer(), pdfPath("overview-not-printed"));
    preview().answer = runtime::ResponseCancelled;
    window->print();
    ASSERT_TRUE(waitUntil([&] { return !window->isWaiting(); }));
    EXPECT_EQ(preview().calls.size(), 2u);
    EXPECT_FALSE(QFile::exists(pdfPath("overview-not-printed")));
}

TEST_F(OverviewWindowTest, SavesTheChartShownAsPictureOrPdf) {
    writeCollection();
    OverviewWindow* window = open();
    const QString png = out.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(window->saveChart(png));
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // Six inches at 150 dots are 900, which leaves 31 dots for the margins.
    EXPECT_EQ(picture.width(), 931) << "six inches and the margins at 150 dots an inch";

    // saveChart takes the chart on the tab in front, so the second tab is chosen before saving.
    // The heading found in the PDF shows that it was this chart.
    window->content()->findChild<QTabWidget*>(overview::kChartSheet)->setCurrentIndex(1);
    const QString pdf = out.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(window->saveChart(pdf));
    const std::vector<std::string> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Cost and current value by category"), std::string::npos);
    EXPECT_NE(pages[0].find("15.10"), std::string::npos) << "the amounts on the bars";
    // A folder that doesn't exist makes saveChart answer false.
    EXPECT_FALSE(window->saveChart(out.filePath(QStringLiteral("no/such/folder/chart.png"))));
}

TEST_F(OverviewWindowTest, AnEmptyRosterShowsZerosAndNoChart) {
    // The roster is written without a single model, so the window opens on an empty file.
    writeRoster([](data::DataFile&) {});
    OverviewWindow* window = open();
    EXPECT_EQ(label(window, "totalModels"), "0");
    EXPECT_EQ(label(window, "totalCost"), "0.00");
    EXPECT_EQ(label(window, "totalValue"), "0.00");
    EXPECT_EQ(label(window, "totalGain"), "0.00");
    EXPECT_EQ(label(window, "totalGainPercent"), "-");
    EXPECT_EQ(window->table()->model()->rowCount(), 0);
    for (ChartKind kind : {ChartKind::Value, ChartKind::CostAndValue}) {
        EXPECT_EQ(window->chartView(kind)->chartModel()->rowCount(), 0);
        EXPECT_TRUE(window->chartView(kind)->chart().band.items.empty());
    }
    EXPECT_FALSE(window->content()->findChild<QPushButton*>(overview::kPrintButton)->isEnabled());
    EXPECT_FALSE(
        window->content()->findChild<QPushButton*>(overview::kSaveChartButton)->isEnabled());
    // Called directly although the button is disabled: print() itself has to do nothing without
    // models, neither opening the preview nor showing a message.
    window->print();
    settle();
    EXPECT_TRUE(preview().calls.empty());
    EXPECT_TRUE(boxes.shown().empty()) << "no warning";
}

}  // namespace
}  // namespace velmora::reports::testing
