// Browseroster and PickInsCat as the collector uses them under the offscreen platform: laid
// out as designed, a railroad or category chosen through the lookup browse changes the list, a
// tab shows its own models and message, and the print buttons follow the page and the reports.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "forms/forms_fixture.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "runtime/status_text.h"
#include "ui/dialog_units.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using browse::BrowseWindow;
using runtime::testing::settle;
using Strings = std::vector<std::string>;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// The last status text shown, as the frame's status bar would show it.
struct StatusCapture : runtime::StatusTextPort {
    void setStatusText(int zone, const QString& text) override {
        if (zone == 1)
            last = text.toStdString();
    }
    std::string last;
};

class RosterWindows : public test::FormsTest {
  protected:
    void SetUp() override {
        test::FormsTest::SetUp();
        previousPort_ = runtime::statusTextPort();
        runtime::setStatusTextPort(&status);
        runtime::testing::removeSettings();
        app::registerAllProcedures();
        // The lookup buffers are the program's: start every test with nothing chosen.
        for (FileId id : {FileId::Roadname, FileId::Rrcat, FileId::Scales})
            sharedSlot(id).file.record().clear();
        station.addRailroad("Union Pacific", "UP");
        station.addRailroad("Santa Fe", "ATSF");
        station.addCategory("BOXCAR");
        station.addCategory("CABOOSE");
        station.addScale("HO");
        station.addModel({1, "UP", "BOXCAR", "HO", "", 101});
        station.addModel({2, "ATSF", "CABOOSE", "HO", "", 202});
        station.addModel({3, "UP", "CABOOSE", "HO", "", 303});
        station.addModel({4, "ATSF", "BOXCAR", "HO", "", 404});
    }
    void TearDown() override {
        runtime::testing::closeEverything();
        runtime::setStatusTextPort(previousPort_);
        test::FormsTest::TearDown();
    }

    BrowseWindow* start(const char* name) {
        const int number = Procedure::start(QLatin1String(name));
        settle();
        ProcedureThread* thread = ProcedureThreads::instance().find(number);
        return thread ? dynamic_cast<BrowseWindow*>(thread->front()) : nullptr;
    }
    static Strings column(BrowseWindow* w, int rowField) {
        Strings out;
        for (int row = 1; row <= w->engine()->RowCount(); ++row)
            out.push_back(w->engine()->rowFieldText(row, rowField));
        return out;
    }
    template <typename T = QWidget>
    static T* control(BrowseWindow* w, const char* name) {
        return w->content()->findChild<T*>(QLatin1String(name));
    }
    static void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Chooses the `down`-th record after the highlighted one in the lookup browse the
    // button opened, and selects it.
    static void choose(BrowseWindow* w, const char* button, int down) {
        click(control<QPushButton>(w, button));
        auto* lookup = dynamic_cast<BrowseWindow*>(w->callee());
        ASSERT_NE(lookup, nullptr);
        ASSERT_TRUE(lookup->engine()->selectMode());
        for (int i = 0; i < down; ++i) {
            QTest::keyClick(lookup->list()->table(), Qt::Key_Down);
            settle();
        }
        click(lookup->button(browse::SelectButton));
    }

    test::Station station;
    StatusCapture status;
    runtime::StatusTextPort* previousPort_ = nullptr;
};

TEST_F(RosterWindows, BrowserosterIsLaidOutAsDesignedAndEnabledInTheMenu) {
    BrowseWindow* w = start(names::Browseroster);
    ASSERT_NE(w, nullptr);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(w->content());
    EXPECT_EQ(w->content()->windowTitle(), "View the Velmora Roster for Selected  Model Items");
    EXPECT_EQ(w->content()->minimumSize(), units.toPixels(QSize(451, 201)));
    EXPECT_EQ(w->list()->geometry(), units.rect(8, 36, 434, 124));

    auto* sheet = control<QTabWidget>(w, "rosterSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->geometry(), units.rect(1, 10, 447, 189));
    const Strings tabs = {"   Model RR   ", "   Model Equipment Category   ", "   Scale   ",
                          "   Model Manufacturer   "};
    ASSERT_EQ(sheet->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet->tabText(i).toStdString(), tabs[size_t(i)]);
    EXPECT_TRUE(sheet->tabBar()->font().bold());

    const struct {
        const char* name;
        QRect at;
        const char* tip;
    } choosers[] = {
        {"selectRoadname", units.rect(4, 164, 90, 30), "Select a Railroad to view or list"},
        {"selectCategory", units.rect(4, 164, 90, 30), "Select a Category to view or list"},
        {"selectScale", units.rect(4, 164, 90, 30), "Select a Scale to view or list"},
    };
    for (const auto& c : choosers) {
        auto* b = control<QPushButton>(w, c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->geometry(), c.at) << c.name;
        EXPECT_EQ(b->toolTip(), c.tip);
        EXPECT_TRUE(b->font().bold());
    }
    EXPECT_EQ(control<QPushButton>(w, "printRailroad")->font().pointSize(), 12);
    EXPECT_EQ(control<QPushButton>(w, "printScale")->font().pointSize(), 16);
    EXPECT_EQ(w->button(browse::ChangeButton)->geometry(), units.rect(99, 164, 90, 30));
    EXPECT_EQ(w->button(browse::ExitButton)->geometry(), units.rect(322, 164, 120, 30));
    EXPECT_EQ(w->button(browse::HelpButton)->geometry(), units.rect(403, 3, 45, 14));
    EXPECT_FALSE(w->button(browse::InsertButton)->isVisible());
    EXPECT_FALSE(w->button(browse::InsertButton)->isEnabled());
    EXPECT_FALSE(w->button(browse::DeleteButton)->isVisible());
    EXPECT_EQ(w->button(browse::SelectButton), nullptr);

    // Tab 1 shows its boxcar, chooser and the railroad's name; the others' stay hidden.
    EXPECT_TRUE(control(w, "railroadBoxcar")->isVisible());
    EXPECT_TRUE(control(w, "selectRoadname")->isVisible());
    EXPECT_FALSE(control(w, "selectCategory")->isVisible());
    auto* roadName = control<QLabel>(w, "ROA:ROADNAMES");
    ASSERT_NE(roadName, nullptr);
    EXPECT_EQ(roadName->font().family(), "Times New Roman");
    EXPECT_EQ(roadName->geometry(), units.rect(53, 25, 231, 10));

    EXPECT_TRUE(ProcedureRegistry::instance().contains(QLatin1String(names::Browseroster)));
    EXPECT_TRUE(ProcedureRegistry::instance().contains(QLatin1String(names::PickInsCat)));
}

TEST_F(RosterWindows, AChosenRailroadAndATabChangeListTheirModels) {
    BrowseWindow* w = start(names::Browseroster);
    ASSERT_NE(w, nullptr);
    auto* print = control<QPushButton>(w, "printRailroad");
    // Nothing chosen yet: no railroad's models, nothing to print.
    EXPECT_EQ(w->engine()->RowCount(), 0);
    EXPECT_FALSE(print->isEnabled());

    // The lookup opens on its first railroad (ATSF); one down is UP.
    choose(w, "selectRoadname", 1);
    EXPECT_EQ(w->callee(), nullptr);
    EXPECT_EQ(column(w, 0), (Strings{"UP", "UP"}));
    EXPECT_EQ(column(w, 1), (Strings{"BOXCAR", "CABOOSE"}));
    EXPECT_EQ(control<QLabel>(w, "ROA:ROADNAMES")->text(), "Union Pacific");
    EXPECT_EQ(print->isEnabled(),
              ProcedureRegistry::instance().contains(QLatin1String(names::ReportRosterByRailroad)))
        << "a page to print, when the report is there";

    auto* sheet = control<QTabWidget>(w, "rosterSheet");
    sheet->setCurrentIndex(1);
    settle();
    EXPECT_EQ(status.last, "list the model railroad equipment for the selected category");
    EXPECT_TRUE(control(w, "selectCategory")->isVisible());
    EXPECT_FALSE(control(w, "selectRoadname")->isVisible());
    choose(w, "selectCategory", 1);
    EXPECT_EQ(column(w, 1), (Strings{"CABOOSE", "CABOOSE"}));
    EXPECT_EQ(column(w, 0), (Strings{"ATSF", "UP"})) << "railroad order within the category";

    // Back on tab 1 the railroad chosen there is still in force.
    sheet->setCurrentIndex(0);
    settle();
    EXPECT_EQ(column(w, 0), (Strings{"UP", "UP"}));
    EXPECT_EQ(status.last, "list the model equipment for the selected railroad");
}

// Models are added in the entire roster: the hidden Add here stays disabled, so neither the
// Insert key nor the frame's toolbar opens the model form, whatever the page holds.
TEST_F(RosterWindows, TheHiddenAddOfBrowserosterOpensNoForm) {
    BrowseWindow* w = start(names::Browseroster);
    ASSERT_NE(w, nullptr);
    for (int chosen : {-1, 1}) {  // an empty page, then UP's models
        if (chosen >= 0)
            choose(w, "selectRoadname", chosen);
        QPushButton* add = w->button(browse::InsertButton);
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(add->isVisible());
        EXPECT_FALSE(FrameToolbar::instance().isEnabled(ToolbarInsert));
        w->list()->table()->setFocus();
        QTest::keyClick(w->list()->table(), Qt::Key_Insert);
        settle();
        EXPECT_EQ(w->callee(), nullptr) << "no model form was opened";
        EXPECT_EQ(station.file(FileId::Roster).records(), 4) << "nothing was added";
    }
}

TEST_F(RosterWindows, PickInsCatListsTheChosenCategory) {
    BrowseWindow* w = start(names::PickInsCat);
    ASSERT_NE(w, nullptr);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(w->content());
    EXPECT_EQ(w->content()->windowTitle(), "View Insurance Data for a Category");
    EXPECT_EQ(w->content()->minimumSize(), QSize(0, 0));
    EXPECT_EQ(w->list()->geometry(), units.rect(5, 18, 270, 156));
    EXPECT_EQ(control<QLabel>(w, "categoryPrompt")->text(), "The Selected Category is:");
    auto* chooser = control<QPushButton>(w, "selectCategory");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->geometry(), units.rect(279, 29, 100, 30));
    EXPECT_EQ(chooser->toolTip(), "Select a Category to view or list");
    EXPECT_EQ(w->button(browse::ChangeButton)->geometry(), units.rect(281, 79, 100, 30));
    EXPECT_EQ(w->button(browse::InsertButton), nullptr);
    EXPECT_EQ(w->button(browse::DeleteButton), nullptr);
    EXPECT_FALSE(control<QPushButton>(w, "printCategory")->isEnabled());

    choose(w, "selectCategory", 0);
    EXPECT_EQ(control<QLabel>(w, "CAT:CATEGORY")->text().trimmed(), "BOXCAR");
    EXPECT_EQ(column(w, 0), (Strings{"ATSF", "UP"}));
    EXPECT_EQ(column(w, 1), (Strings{"404", "101"}));
}

// The contrast of two colours as the readability guidelines reckon it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    double lighter = luminance(a), darker = luminance(b);
    if (lighter < darker)
        std::swap(lighter, darker);
    return (lighter + 0.05) / (darker + 0.05);
}

// How well the text drawn in `label` reads on what lies behind it, from the window as drawn:
// the commonest colour of its place is the background, the colour farthest from it the text.
double drawnContrast(QWidget* window, QLabel* label) {
    const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
    const QImage drawn = window->grab(place).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) ++counts[drawn.pixel(x, y)];
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    double best = 1;
    for (const auto& [rgb, count] : counts)
        best = std::max(best, contrast(QColor(rgb), background));
    return best;
}

// Each of the first three tabs shows what it lists (the railroad's name, the category, the
// scale) where it can be read on the tab page.
TEST_F(RosterWindows, EveryTabShowsItsChoiceReadably) {
    BrowseWindow* w = start(names::Browseroster);
    ASSERT_NE(w, nullptr);
    auto* sheet = control<QTabWidget>(w, "rosterSheet");
    const struct {
        const char* button;
        int down;
        const char* shown;
        const char* text;
    } tabs[] = {
        {"selectRoadname", 1, "ROA:ROADNAMES", "Union Pacific"},
        {"selectCategory", 1, "CAT:CATEGORY", "CABOOSE"},
        {"selectScale", 0, "SCA:SCALE", "HO"},
    };
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tabs[tab].shown);
        sheet->setCurrentIndex(tab);
        settle();
        choose(w, tabs[tab].button, tabs[tab].down);
        auto* label = control<QLabel>(w, tabs[tab].shown);
        ASSERT_NE(label, nullptr) << "the tab shows its choice";
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text().trimmed(), tabs[tab].text);
        EXPECT_GE(drawnContrast(w->content(), label), 4.5) << "readable on the tab page";
    }
}

// Two windows at once, each with its own category: choosing another one in the roster browse
// changes neither the insurance window's list nor its caption, nor what its print prints.
TEST_F(RosterWindows, EachWindowKeepsItsOwnChoiceAndPrintsIt) {
    // The insurance listing, as a stand-in that notes the category it would print.
    auto printed = std::make_shared<Strings>();
    for (const char* report : {names::ReportInsuranceCategory, names::ReportRosterByCategory}) {
        ProcedureRegistry::instance().add(QLatin1String(report), [printed] {
            auto run = std::make_unique<runtime::testing::TestWindow>(QStringLiteral("Report"));
            run->files = {FileId::Rrcat};
            run->endInPrepare = true;
            run->onPrepare = [printed](runtime::testing::TestWindow&) {
                printed->push_back(
                    sharedSlot(FileId::Rrcat).file.record().trimmed(rrcat::CATEGORY));
            };
            return run;
        });
    }
    BrowseWindow* insurance = start(names::PickInsCat);
    ASSERT_NE(insurance, nullptr);
    choose(insurance, "selectCategory", 0);  // BOXCAR
    BrowseWindow* roster = start(names::Browseroster);
    ASSERT_NE(roster, nullptr);
    auto* sheet = control<QTabWidget>(roster, "rosterSheet");
    sheet->setCurrentIndex(1);
    settle();
    EXPECT_EQ(column(roster, 1), (Strings{"BOXCAR", "BOXCAR"})) << "a new window starts on the "
                                                                   "last category chosen";
    choose(roster, "selectCategory", 1);  // CABOOSE
    EXPECT_EQ(column(roster, 1), (Strings{"CABOOSE", "CABOOSE"}));

    insurance->bringForward();
    settle();
    insurance->engine()->handle(browse::BrowseEvent::window(browse::EventKind::GainedFocus));
    settle();
    EXPECT_EQ(control<QLabel>(insurance, "CAT:CATEGORY")->text().trimmed(), "BOXCAR");
    EXPECT_EQ(column(insurance, 1), (Strings{"404", "101"})) << "still the boxcars";

    click(control<QPushButton>(insurance, "printCategory"));
    click(control<QPushButton>(roster, "printCategory"));
    EXPECT_EQ(*printed, (Strings{"BOXCAR", "CABOOSE"}));

    // The insurance window's own lookup opens on its own category.
    click(control<QPushButton>(insurance, "selectCategory"));
    auto* lookup = dynamic_cast<BrowseWindow*>(insurance->callee());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->engine()->rowFieldText(lookup->engine()->state().CurrentRow, 0), "BOXCAR");
    click(lookup->button(browse::ExitButton));
}

}  // namespace
}  // namespace velmora::forms

namespace velmora::forms {
namespace {

// A browse opens with its list in the keyboard's hands, whatever control comes first in the
// window: Down moves the highlight at once.
TEST_F(RosterWindows, TheListHasTheKeyboardWhenTheWindowOpens) {
    for (const char* name : {names::Browseroster, names::PickInsCat}) {
        SCOPED_TRACE(name);
        // Two models each: Union Pacific's, and the cabooses.
        sharedSlot(FileId::Roadname).file.record().setString(roadname::RPTMARK, "UP");
        sharedSlot(FileId::Rrcat).file.record().setString(rrcat::CATEGORY, "CABOOSE");
        BrowseWindow* w = start(name);
        ASSERT_NE(w, nullptr);
        QWidget* focused = w->content()->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, w->list()->table()) << focused->objectName().toStdString();
        ASSERT_EQ(w->engine()->RowCount(), 2);
        ASSERT_EQ(w->engine()->state().CurrentRow, 1);
        QTest::keyClick(focused, Qt::Key_Down);
        settle();
        EXPECT_EQ(w->engine()->state().CurrentRow, 2);
        runtime::testing::closeEverything();
        settle();
    }
}

}  // namespace
}  // namespace velmora::forms
