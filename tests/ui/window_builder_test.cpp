// A window built from its table: every control where the table puts it, in the table's tab
// order, with its font, names and kind for the resizer; entries chosen by their pictures;
// pages, groups, menus and status zones as designed; one round of Tab through sheets and
// controls that hand their focus to a part of themselves.

#include "ui/window_builder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/qt_application.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/number_entry.h"
#include "ui/picture_entry.h"
#include "ui/resizer.h"
#include "ui/string_entry.h"

// Building the widgets, sending keys and following the focus all need a QApplication.
VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

// One table shared by the death tests and the placement test, built once and returned by
// reference. Its positions and sizes are in dialog units. C++ requires designated initializers to
// follow the order in which the members are declared, so a new value has to go in at its proper
// place in the row.
const WindowDesign& formDesign() {
    // The order of the rows carries meaning: it sets the tab order, and a prompt names the field
    // in the row after it. What a row leaves out is filled in by the builder, such as the size of
    // the entry "name" or the font family of "note".
    static const WindowDesign design{
        .name = "testForm",
        .title = "A test form",
        .width = 200,
        .height = 120,
        .font = {kMsSansSerif, 8},
        .helpKeyword = "Testing",
        .resizable = true,
        .statusBar = true,
        .statusZones = {0, 40},
        .controls =
            {
                {.kind = Kind::Prompt, .name = "namePrompt", .at = {5, 5}, .text = "&Name:"},
                {.kind = Kind::Entry, .name = "name", .at = {40, 5}, .picture = "@s6", .field = 3},
                {.kind = Kind::Prompt, .name = "costPrompt", .at = {5, 20}, .text = "Cost:"},
                {.kind = Kind::Entry,
                 .name = "cost",
                 .at = {40, 20, 50, 12},
                 .picture = "@n9.2",
                 .field = 4,
                 .disabled = true},
                {.kind = Kind::Text,
                 .name = "note",
                 .at = {100, 5, 90, 10},
                 .text = "Use TAB",
                 .font = {.points = 10, .bold = true},
                 .color = 0x0000FF},
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {5, 90, 60, 25},
                 .text = "&OK",
                 .icon = "TICK.ICO",
                 .tip = "Save"},
                {.kind = Kind::Button,
                 .name = "hiddenButton",
                 .at = {70, 90, 20, 25},
                 .text = "Help",
                 .hidden = true,
                 .helpKeyword = "Own topic"},
                {.kind = Kind::Group, .name = "group", .at = {100, 30, 90, 50}, .text = "Pages"},
                {.kind = Kind::SpinBox,
                 .name = "across",
                 .at = {110, 45, 30, 12},
                 .parent = "group",
                 .low = 1,
                 .high = 10},
                {.kind = Kind::ProgressBar, .name = "bar", .at = {5, 40, 80, 10}},
                {.kind = Kind::Check, .name = "keep", .at = {5, 55, 80, 10}, .text = "&Keep"},
                {.kind = Kind::Prompt, .name = "orderPrompt", .at = {5, 72}, .text = "Or&der:"},
                {.kind = Kind::Choice, .name = "order", .at = {40, 70, 50, 12}},
            },
    };
    return design;
}

// The window's code binds its controls by name: a name the table lacks (a typo) or a control
// of another type stops the program the first time the window is built, naming both, instead
// of handing back null and leaving a button that does nothing.
TEST(WindowBuilderDeathTest, ARequiredControlMissingOrOfAnotherTypeStopsTheProgramAndSaysWhich) {
    // In this style the child process runs the test program afresh instead of only forking, which
    // is the sounder choice when Qt may already have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window is built inside the statement, so this happens in the child process, which is the
    // one that dies. The expected message is a regular expression, hence the escaped parentheses.
    // Correcting the name okButon would let require succeed and make this check fail.
    EXPECT_DEATH(buildWindow(formDesign()).require<QPushButton>("okButon"),
                 "testForm has no control okButon \\(a QPushButton\\)");
    // Here the control exists, so the message has to give both its real class and the one asked
    // for.
    EXPECT_DEATH(buildWindow(formDesign()).require<QLineEdit>("okButton"),
                 "testForm: control okButton is a QPushButton, not a QLineEdit");
}

TEST(WindowBuilder, PlacesEveryControlAsDesignedWithItsFontNamesAndTabOrder) {
    DesignedWindow built = buildWindow(formDesign());
    // The test takes ownership of the window, and the window owns its controls. The pointers
    // obtained from built are good only as long as this object lives.
    std::unique_ptr<QWidget> window(built.window());
    const DialogUnits& units = built.units();
    EXPECT_EQ(window->objectName(), "testForm");
    EXPECT_EQ(window->windowTitle(), "A test form");
    EXPECT_EQ(HelpViewer::helpKeyword(window.get()), "Testing");
    EXPECT_EQ(window->minimumSize(), window->size()) << "resizable, no smaller than designed";
    EXPECT_EQ(window->width(), units.toPixelsX(200));

    auto* name = built.require<QLineEdit>("name");
    ASSERT_NE(name, nullptr);
    // The table gives no size, so the width comes from "@s6": four units for each of six
    // characters and four more, 28 in all, by 10 high.
    EXPECT_EQ(name->geometry(), units.rect(40, 5, 4 * 6 + 4, 10)) << "sized by its picture";
    // The ampersand and the colon of "&Name:" are dropped, as a screen reader should not speak
    // them.
    EXPECT_EQ(name->accessibleName(), "Name") << "named by its prompt";
    EXPECT_EQ(built.require<QLabel>("namePrompt")->buddy(), name);
    EXPECT_EQ(controlKindOf(name), ControlKind::Entry);

    auto* cost = built.require<QLineEdit>("cost");
    // A size given in the table is used as it stands, whatever the picture would ask for.
    EXPECT_EQ(cost->geometry(), units.rect(40, 20, 50, 12));
    EXPECT_FALSE(cost->isEnabled());
    EXPECT_EQ(cost->accessibleName(), "Cost");

    auto* note = built.require<QLabel>("note");
    // The row's own font sets only points and bold, so the family has to come from the window's
    // font.
    EXPECT_EQ(note->font().family(), kMsSansSerif) << "the window's family";
    EXPECT_EQ(note->font().pointSizeF(), 10);
    EXPECT_TRUE(note->font().bold());
    // 0x0000FF comes out as blue, so colours in the table are written with red in the high byte
    // and blue in the low one.
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(controlKindOf(note), ControlKind::String);

    auto* ok = built.require<QPushButton>("okButton");
    EXPECT_EQ(ok->geometry(), units.rect(5, 90, 60, 25));
    EXPECT_EQ(ok->accessibleName(), "OK");
    EXPECT_EQ(ok->toolTip(), "Save");
    EXPECT_EQ(ok->iconSize().height(), iconSide(ok->height(), units));
    // The window has not been shown yet, so isVisible() would be false for every control.
    // isVisibleTo tells whether the button would appear together with the window.
    EXPECT_FALSE(built.require<QPushButton>("hiddenButton")->isVisibleTo(window.get()));
    EXPECT_EQ(HelpViewer::helpKeyword(built.control("hiddenButton")), "Own topic");

    // A control inside a group is placed in the window's units, like the rest.
    auto* across = built.require<QSpinBox>("across");
    EXPECT_EQ(across->parentWidget(), built.require<QGroupBox>("group"));
    // The geometry of a child is relative to its group, so the corner is mapped to the window
    // before it is compared.
    EXPECT_EQ(QRect(across->mapTo(window.get(), QPoint()), across->size()),
              units.rect(110, 45, 30, 12));
    EXPECT_EQ(across->accessibleName(), "Pages") << "named by its group's caption";
    EXPECT_EQ(across->minimum(), 1);
    EXPECT_EQ(across->maximum(), 10);
    // The row gives the bar no range, and it then runs up to 100.
    EXPECT_EQ(built.require<QProgressBar>("bar")->maximum(), 100);

    // A check box is called by its caption, a choice by its prompt; both take the focus.
    auto* keep = built.require<QCheckBox>("keep");
    EXPECT_EQ(keep->accessibleName(), "Keep");
    EXPECT_EQ(controlKindOf(keep), ControlKind::CheckBox);
    auto* order = built.require<QComboBox>("order");
    EXPECT_EQ(order->geometry(), units.rect(40, 70, 50, 12));
    EXPECT_EQ(order->accessibleName(), "Order");
    EXPECT_EQ(built.require<QLabel>("orderPrompt")->buddy(), order);
    EXPECT_EQ(controlKindOf(order), ControlKind::ComboBox);
    // The next widget in the chain may be one that Tab passes over, such as the label orderPrompt,
    // which stands between the two in the table. The loop goes on to the next one that accepts
    // Tab.
    QWidget* afterKeep = keep->nextInFocusChain();
    while (!(afterKeep->focusPolicy() & Qt::TabFocus)) afterKeep = afterKeep->nextInFocusChain();
    EXPECT_EQ(afterKeep, order) << "in the table's order";
    EXPECT_TRUE(order->focusPolicy() & Qt::TabFocus);

    // Tab order follows the table; prompts, texts and groups take no part.
    std::vector<QWidget*> chain;
    // The focus chain is a ring, so the loop ends even if it has to pass name again. It looks only
    // at the focus policy, so the disabled cost field still shows its place, although a real Tab
    // key would skip it.
    for (QWidget* w = name; chain.size() < 4; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    }
    EXPECT_EQ(chain[1], cost);
    EXPECT_EQ(chain[2], ok);

    // The status bar sits below the client area, its first zone taking the rest.
    ASSERT_NE(built.statusBar(), nullptr);
    EXPECT_EQ(built.statusBar()->y(), units.toPixelsY(120));
    // Zones are numbered from 1: the second is the one designed 40 units wide, and a number past
    // the last gives null.
    EXPECT_EQ(built.statusZone(2)->width(), units.toPixelsX(40));
    EXPECT_EQ(built.statusZone(3), nullptr);
}

TEST(WindowBuilder, EntriesAreChosenByTheirPictures) {
    struct Case {
        const char* picture;
        const char* accepted;
        const char* refused;
        int maxLength;
    };
    // Each refused text breaks one rule of its picture: "12a" has a letter in a number, "1.2.3" a
    // second decimal point, "1.234" three decimals where two are allowed, and "-12" a sign that
    // "@n6" does not provide for. Grouping commas are accepted, as in "1,234.50".
    const Case cases[] = {
        {"@s4", "HO", "HO\u2713", 4},
        {"@n_12", "1234", "12a", 12},
        {"@n-15.2", "-1,234.50", "1.2.3", 15},
        {"@n10.2", "1,234.50", "1.234", 10},
        {"@n6", "12", "-12", 6},
        {"@d2", "12/31/2026", "12-31", 10},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLineEdit> entry(makePictureEntry(QLatin1String(c.picture)));
        // The picture's length is a lower bound: an entry may allow more characters but must not
        // cut off a value that fits.
        EXPECT_GE(entry->maxLength(), c.maxLength) << c.picture;
        // QLineEdit::setText puts a text in even if the validator refuses it, so the verdict has
        // to be read from hasAcceptableInput.
        entry->setText(QLatin1String(c.accepted));
        EXPECT_TRUE(entry->hasAcceptableInput()) << c.picture << " " << c.accepted;
        entry->setText(QLatin1String(c.refused));
        EXPECT_FALSE(entry->hasAcceptableInput()) << c.picture << " " << c.refused;
    }
    std::unique_ptr<QLineEdit> text(makePictureEntry(QStringLiteral("@s30")));
    // makePictureEntry returns a plain QLineEdit pointer, and qobject_cast gives null for any
    // other class. This shows that the letter after the @ selects the class: s for StringEntry and
    // n for NumberEntry.
    EXPECT_NE(qobject_cast<StringEntry*>(text.get()), nullptr);
    std::unique_ptr<QLineEdit> number(makePictureEntry(QStringLiteral("@n9.2")));
    EXPECT_NE(qobject_cast<NumberEntry*>(number.get()), nullptr);
}

TEST(WindowBuilder, TabsCarryTheirControlsAndMenusAnswerByNumber) {
    // A menu can carry a number just like an item: 9 is the Zoom menu itself and 10 the item in
    // it. The tabs have no position, since the sheet places its pages, while the buttons on them
    // are still given in the window's units.
    static const WindowDesign design{
        .name = "sheetWindow",
        .width = 200,
        .height = 150,
        .font = {kMsSansSerif, 8},
        .menus = {{.text = "&File",
                   .items = {{.text = "&Print", .number = 2, .message = "Print the report"},
                             {.text = "-"},
                             {.text = "E&xit", .number = 3}}},
                  {.text = "&Zoom",
                   .number = 9,
                   .items = {{.text = "No &Zoom", .number = 10, .checkable = true}}}},
        .controls =
            {
                {.kind = Kind::Sheet, .name = "sheet", .at = {1, 10, 198, 130}},
                {.kind = Kind::Tab, .name = "first", .text = "First", .parent = "sheet"},
                {.kind = Kind::Button,
                 .name = "onFirst",
                 .at = {10, 60, 50, 20},
                 .text = "One",
                 .parent = "first"},
                {.kind = Kind::Tab,
                 .name = "second",
                 .text = "Second",
                 .font = {.bold = true},
                 .parent = "sheet"},
                {.kind = Kind::Button,
                 .name = "onSecond",
                 .at = {80, 60, 50, 20},
                 .text = "Two",
                 .parent = "second"},
            },
    };
    DesignedWindow built = buildWindow(design);
    std::unique_ptr<QWidget> window(built.window());
    const DialogUnits& units = built.units();
    auto* sheet = built.require<QTabWidget>("sheet");
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->tabText(1), "Second");
    // A tab bar has one font for all its tabs, so a single bold tab in the table makes the whole
    // bar bold.
    EXPECT_TRUE(sheet->tabBar()->font().bold());

    ASSERT_NE(built.menuBar(), nullptr);
    // The menu bar is added on top of the designed height, so each expected position below is
    // moved down by this many pixels.
    const int top = built.menuBar()->height();
    EXPECT_EQ(window->height(), units.toPixelsY(150) + top) << "the client area lies below";
    EXPECT_EQ(built.menuAction(2)->text(), "&Print");
    EXPECT_EQ(built.menuAction(2)->statusTip(), "Print the report");
    EXPECT_TRUE(built.menuAction(10)->isCheckable());
    EXPECT_EQ(built.menuAction(9)->text(), "&Zoom");

    window->show();
    // isVisible() is true only in a window that has been shown, and the sheet settles the place of
    // its page when it is laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* one = built.require<QPushButton>("onFirst");
    auto* two = built.require<QPushButton>("onSecond");
    EXPECT_EQ(QRect(one->mapTo(window.get(), QPoint()), one->size()),
              units.rect(10, 60, 50, 20).translated(0, top))
        << "placed in the window's units although it lies on a tab";
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
    // Only the page of the current tab is visible, so the second button is checked after the
    // switch.
    sheet->setCurrentIndex(1);
    EXPECT_TRUE(two->isVisible());
    EXPECT_EQ(QRect(two->mapTo(window.get(), QPoint()), two->size()),
              units.rect(80, 60, 50, 20).translated(0, top));
}

// A list as the windows make their own: a frame whose table takes the focus for it, with a
// caption as its first child.
QWidget* makeCompoundList(const ControlDesign& c, QWidget* parent) {
    if (c.kind != Kind::List) {
        return nullptr;
    }
    auto* list = new QWidget(parent);
    // Set before the proxy on purpose of order: Qt passes a later change of policy on to the focus
    // proxy, which would take the table out of the tab order as well.
    list->setFocusPolicy(Qt::NoFocus);
    new QLabel(QStringLiteral("Caption"), list);
    auto* table = new QTableView(list);
    // Gives the table a name that can be recognised in a focus round: the list "rows" gets
    // "rowsTable".
    table->setObjectName(QLatin1String(c.name) + QLatin1String("Table"));
    list->setFocusProxy(table);
    return list;
}

// A widget as a failure names it: the tab bars of two sheets are told apart by their sheets.
std::string nameOf(const QWidget* widget) {
    if (!widget)
        return "(nothing)";
    return (widget->objectName() + QLatin1Char('@') + widget->parentWidget()->objectName())
        .toStdString();
}

// Where the focus goes from the control that has it, by `key`, until it comes back.
std::vector<std::string> focusRound(Qt::Key key) {
    std::vector<std::string> round;
    QWidget* start = QApplication::focusWidget();
    for (QWidget* at = start; round.size() < 20;) {
        // Each key goes to the widget that has the focus at that moment, as it would from a
        // keyboard, so every control handles its own Tab.
        QTest::keyClick(at, key);
        at = QApplication::focusWidget();
        round.push_back(nameOf(at));
        if (!at || at == start)
            break;
    }
    return round;
}

TEST(WindowBuilder, TabGoesOnceRoundTwoSheetsAndListsAndShiftTabTheSameWayBack) {
    // The list "rows" names no parent, so it lies on the window in front of the upper sheet, while
    // "chart" is on the lower sheet's first page. Pages a, b and d hold no controls and must not
    // add a stop.
    static const WindowDesign design{
        .name = "twoSheets",
        .width = 300,
        .height = 200,
        .font = {kMsSansSerif, 8},
        .controls =
            {
                {.kind = Kind::Entry, .name = "name", .at = {5, 5, 60, 10}, .picture = "@s20"},
                {.kind = Kind::Sheet, .name = "upper", .at = {5, 20, 140, 150}},
                {.kind = Kind::Tab, .name = "a", .text = "A", .parent = "upper"},
                {.kind = Kind::Tab, .name = "b", .text = "B", .parent = "upper"},
                {.kind = Kind::List, .name = "rows", .at = {10, 40, 130, 120}},
                {.kind = Kind::Sheet, .name = "lower", .at = {150, 20, 140, 150}},
                {.kind = Kind::Tab, .name = "c", .text = "C", .parent = "lower"},
                {.kind = Kind::List, .name = "chart", .at = {155, 40, 130, 120}, .parent = "c"},
                {.kind = Kind::Tab, .name = "d", .text = "D", .parent = "lower"},
                {.kind = Kind::Button, .name = "ok", .at = {5, 180, 60, 15}, .text = "OK"},
            },
    };
    DesignedWindow built = buildWindow(design, makeCompoundList);
    std::unique_ptr<QWidget> window(built.window());
    window->show();
    QApplication::setActiveWindow(window.get());
    // QApplication::focusWidget() is null while none of the program's windows is active, and
    // focusRound would have no starting point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* name = built.control("name");
    name->setFocus(Qt::TabFocusReason);

    // Qt itself names the bar of a QTabWidget qt_tabwidget_tabbar. Each list appears once, through
    // its table; the widget around it must not be a stop of its own.
    const std::vector<std::string> forward = {
        "qt_tabwidget_tabbar@upper", "rowsTable@rows", "qt_tabwidget_tabbar@lower",
        "chartTable@chart",          "ok@twoSheets",   "name@twoSheets"};
    EXPECT_EQ(focusRound(Qt::Key_Tab), forward);
    // The forward round ends on name, where the backward one starts, so rbegin() + 1 skips it and
    // it is added at the end instead: ok, chartTable, the lower bar, rowsTable, the upper bar,
    // name.
    std::vector<std::string> backward(forward.rbegin() + 1, forward.rend());
    backward.push_back(nameOf(name));
    EXPECT_EQ(focusRound(Qt::Key_Backtab), backward);
}

}  // namespace
}  // namespace velmora::ui
