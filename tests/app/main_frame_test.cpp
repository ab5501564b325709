// The application frame on the screen: its window, menu, toolbar and status bar as designed,
// the splash it shows, the About window, how it hands toolbar presses on, and how it closes.

#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/backdrop_area.h"
#include "app/program.h"
#include "app/splash_screen.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"

namespace velmora::app::testing {

using namespace runtime;
using namespace runtime::testing;
namespace {

// Drives the running frame through its own widgets, then checks what shows on the screen, which
// procedure threads run and what the settings file holds. The MainFrame fixture starts Main on the
// first thread for each test, finds menu actions by text and toolbar buttons by number, and can
// register test windows under procedure names. The OwnWindows fixture starts the splash and About
// without a frame. The tests share process-wide state, namely the procedure registry, the thread
// list, the toolbar and the settings file, so each fixture closes everything afterwards. An action
// is mostly followed by settle() before its results are read.
[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

// Expected sizes are written in dialog units and turned into pixels through this font, so 517 by
// 288 is never compared as pixels and the checks follow the font's real measure.
ui::DialogUnits frameUnits() {
    return ui::DialogUnits::forFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
}

// Every menu entry as one line: its depth, text, status-bar message and state.
void describeMenu(const QMenu* menu, int depth, std::vector<std::string>& lines) {
    // Two blanks for each level: depth 1 gives two and depth 2 gives four, which is the
    // indentation the expected table is written with.
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    for (const QAction* action : menu->actions()) {
        // A separator becomes a lone dash, and the rest of the loop is skipped so that it is not
        // also written as an entry with empty quotes.
        if (action->isSeparator()) {
            lines.push_back(indent + "-");
            continue;
        }
        // The quotes make blanks at the ends of a text visible, such as the one that closes
        // "&Complete Roster/ADD NEW models ".
        std::string line = indent + "\"" + action->text().toStdString() + "\"";
        if (!action->statusTip().isEmpty()) {
            line += " | " + action->statusTip().toStdString();
        }
        lines.push_back(line);
        // A submenu's entries follow directly after the entry that opens it, one level deeper, so
        // the lines come out in the order the table reads.
        if (action->menu()) {
            describeMenu(action->menu(), depth + 1, lines);
        }
    }
}

// Writes each title of the bar unindented and then its menu from depth 1. Every action on the bar
// must have a menu, because the pointer is handed to describeMenu without a test for null.
std::vector<std::string> describeMenuBar(const QMenuBar* bar) {
    std::vector<std::string> lines;
    for (const QAction* action : bar->actions()) {
        std::string line = "\"" + action->text().toStdString() + "\"";
        if (!action->statusTip().isEmpty()) {
            line += " | " + action->statusTip().toStdString();
        }
        lines.push_back(line);
        describeMenu(action->menu(), 1, lines);
    }
    return lines;
}

// Gives each test a fresh frame and checks afterwards that neither the frame nor any started
// thread is left over for the next test.
class MainFrame : public ::testing::Test {
  protected:
    // The procedures are registered before Main starts. If no frame comes up, the fatal check here
    // makes GoogleTest skip the test body, so the tests may use frame_ without testing it;
    // TearDown still runs.
    void SetUp() override {
        registerAppProcedures();
        // Ownership of Main goes to the thread, so the fixture fetches its pointer from
        // Main::instance() once things have settled.
        Procedure::startOnFirstThread(std::make_unique<Main>());
        settle();
        frame_ = Main::instance();
        ASSERT_NE(frame_, nullptr);
    }
    // The registry outlives the test, and the factories made by registerWindow hold a pointer to
    // this fixture, so they must go before it is destroyed. A test that registers a further name
    // has to add it to this list. Names that the test did not register are removed all the same.
    void TearDown() override {
        for (const char* name : {"Browseroadname", "Browsescales", "warning", "viewUser"}) {
            ProcedureRegistry::instance().remove(QLatin1String(name));
        }
        // Closing comes before the two checks below, which hold only when the frame and every
        // started thread have ended.
        closeEverything();
        EXPECT_EQ(Main::instance(), nullptr);
        EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0);
    }

    // Takes the text exactly as the menu table has it, ampersands and blanks included. A missing
    // entry is reported with its text but does not stop the test, so the caller then gets null.
    QAction* action(const char* text) const {
        QAction* found = frame_->menuAction(QLatin1String(text));
        EXPECT_NE(found, nullptr) << text;
        return found;
    }

    // The cast gives null for a control that is not a button, such as the help label at the end of
    // the toolbar.
    QToolButton* button(int control) const {
        return qobject_cast<QToolButton*>(frame_->toolbarControl(control));
    }

    // Registers a test window under `name` whose instances the test can reach afterwards.
    void registerWindow(const char* name, std::function<void(TestWindow&)> setUp = {}) {
        // The name is captured as a bare pointer, not copied, so it must stay valid as long as the
        // registration does; the string literals used by the tests do.
        ProcedureRegistry::instance().add(QLatin1String(name), [this, name, setUp] {
            auto window = std::make_unique<TestWindow>(QLatin1String(name));
            if (setUp)
                setUp(*window);
            // The address is noted before the window is handed to the caller, after setUp has
            // prepared it. It is good only while the window lives.
            made_.push_back(window.get());
            return window;
        });
    }

    // Asks for the current subwindow, not the active one, because Qt reports no active subwindow
    // while the application itself is not active. Gives null when no document window is there.
    Procedure* activeProcedure() const {
        QMdiSubWindow* active = frame_->mdiArea()->currentSubWindow();
        return active ? Procedure::owning(active) : nullptr;
    }

    // Does nothing when the splash has already gone, as its thread is then not found. Tests that
    // count threads or windows call this first, since the splash has a started thread of its own
    // and the first menu choice or toolbar press would end it in the middle of the count.
    void closeSplash() {
        if (ProcedureThread* splash = ProcedureThreads::instance().find(frame_->splashThread())) {
            splash->front()->closeDown();
        }
        settle();
    }

    // Not owned, and no longer valid once the frame has closed; a test that closes the frame looks
    // at Main::instance() from then on.
    Main* frame_ = nullptr;
    // The windows made through registerWindow in the order they were made, not owned.
    std::vector<TestWindow*> made_;
};

// A frame the user left at a place and size of his own opens there as he left it, even when
// that is smaller than the one it opens at the first time.
TEST(MainFrameSaved, ASavedPlaceAndSizeAreKeptAsTheyStand) {
    // Stands outside the fixture because the settings must be written before Main starts, while
    // the fixture starts it before the test body runs.
    registerAppProcedures();
    {
        // The file is closed at the end of this block, so its text is on disk before the frame
        // reads it.
        QFile file(AppEnvironment::settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Width and height are in dialog units, as the check below converts them. Both are a
        // little under the 517 by 288 of the design, so a frame that grew to its first-time size
        // would be caught.
        file.write("[Main]\nMaximize=No\nXPosit=30\nYPosit=20\nWidth=500\nHeight=280\n");
    }
    Procedure::startOnFirstThread(std::make_unique<Main>());
    settle();
    ASSERT_NE(Main::instance(), nullptr);
    EXPECT_EQ(Main::instance()->frameWindow()->size(), frameUnits().toPixels(QSize(500, 280)));
    closeEverything();
    // Without this the saved place would be taken up by the frames of later tests.
    removeSettings();
}

TEST_F(MainFrame, TheFrameWindowIsAsDesigned) {
    QMainWindow* window = frame_->frameWindow();
    EXPECT_EQ(window->windowTitle(), "Velmora for Windows");
    // At least as designed; larger where the largest document windows need it.
    const QSize designed = frameUnits().toPixels(QSize(517, 288));
    // expandedTo takes the larger value in each direction, so this holds only if neither side is
    // under the design. With a design of 900 by 600, a window of 1000 by 500 would give 1000 by
    // 600 and fail.
    EXPECT_EQ(window->size().expandedTo(designed), window->size());
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->font().pointSize(), 8);
    EXPECT_FALSE(window->windowIcon().isNull());
    auto* area = qobject_cast<BackdropArea*>(frame_->mdiArea());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->pictureName(), "10WHEEL.bmp");
    EXPECT_EQ(Procedure::documentArea(), area) << "document windows open in the frame";
}

// A scroll bar coming and going (as it does while a document window opens) covers a strip of
// the backdrop; the picture is not fitted again to what is left.
TEST_F(MainFrame, TheBackdropKeepsItsFitWhenAScrollBarComes) {
    // An area of its own, apart from the frame's, so that its size is fixed and nothing else is
    // open in it.
    BackdropArea area(QStringLiteral("10WHEEL.bmp"));
    area.resize(640, 300);
    area.show();
    const QImage whole = area.viewport()->grab().toImage();
    // A document window reaching below the area: a scroll bar down the right side.
    QMdiSubWindow* document = area.addSubWindow(new QWidget);
    // The document reaches down to 610 in an area 300 high, which calls for the scroll bar. Its
    // right edge is at 210, leaving the backdrop free beyond that.
    document->setGeometry(10, 10, 200, 600);
    document->show();
    // Delivers the layout events still waiting, so that the scroll bar stands before the second
    // picture is taken.
    QCoreApplication::sendPostedEvents();
    const QImage covered = area.viewport()->grab().toImage();
    // Proves that the scroll bar really took its strip. Without it the comparison below would pass
    // without having tested anything.
    ASSERT_LT(covered.width(), whole.width());
    // Beside the document window, the picture as it stood.
    const QRect beside(220, 0, covered.width() - 220, covered.height());
    EXPECT_EQ(covered.copy(beside), whole.copy(beside));
}

TEST_F(MainFrame, TheMenuIsExactlyAsTheTable) {
    const std::vector<std::string> expected = {
        "\"&File\"",
        "  \"&Print Setup ...\" | Setup printer",
        "  \"&Backup/Restore\"",
        // The import from spreadsheets, an addition of our own.
        "  \"&Import Models\" | Add models from a spreadsheet's CSV file",
        "  \"&User Information\" | View/Update the user information",
        "  -",
        // A roster on a database server in a program process of its own, an addition.
        "  \"Open Club &Roster...\" | Open a club's roster on a database server in a window of "
        "its own",
        "  -",
        "  \"E&xit\" | Exit this application",
        "\"&Edit\"",
        "  \"Cu&t\" | Remove item to Windows Clipboard",
        "  \"&Copy\" | Copy item to Windows Clipboard",
        "  \"&Paste\" | Paste contents of Windows Clipboard",
        // The search by words, an addition of our own.
        "  -",
        "  \"&Find...\" | Find the models that have the words you type",
        "\"&View\"",
        "  \"View &Velmora Roster\"",
        "    \"&Complete Roster/ADD NEW models \"",
        "    \"&Selected Railroad, Category or Scale\"",
        "    \"&Export Roster\"",
        "    \"Export Roster to CS&V\" | Write the roster as a CSV file for spreadsheets",
        "    -",
        "  \"View Railroad Name File\"",
        "  \"View Equipment Category File\"",
        "  \"View Model Scales File\"",
        "\"&Reports\" | Report data",
        "  \"Complete Roster by RailRoad Name\"",
        "  \"Insurance Report for a Selected Category\"",
        "  \"Insurance Summary Report\"",
        "  \"Insurance &Photo Inventory\" | Every model with its first photo, value and cost, by "
        "category",
        "  -",
        "  \"Collection &Overview\" | Counts, cost and value by category, railroad, scale, maker "
        "or status",
        "\"&Window\" | Create and Arrange windows",
        "  \"T&ile\" | Make all open windows visible",
        "  \"&Cascade\" | Stack all open windows",
        "  \"&Arrange Icons\" | Align all window icons",
        "\"&Help\" | Windows Help",
        "  \"&Contents\"",
        "  \"&Search for Help On...\"",
        "  \"&How to Use Help\"",
        "  \"About Velmora\"",
    };
    // The whole list is compared at once, so an entry that is added, missing, moved or reworded
    // fails, as does a changed status-bar message.
    EXPECT_EQ(describeMenuBar(frame_->frameWindow()->menuBar()), expected);
    // The submenu's closing separator is shown, not folded away.
    EXPECT_FALSE(action("View &Velmora Roster")->menu()->separatorsCollapsible());
}

TEST_F(MainFrame, ItemsWhoseProcedureIsNotThereAreDisabledUntilItIsRegistered) {
    for (const char* text :
         {"&Backup/Restore", "&User Information", "&Complete Roster/ADD NEW models ",
          "&Selected Railroad, Category or Scale", "&Export Roster", "&Import Models",
          "Export Roster to CS&V", "View Railroad Name File", "View Equipment Category File",
          "View Model Scales File", "Complete Roster by RailRoad Name",
          "Insurance Report for a Selected Category", "Insurance Summary Report",
          "Insurance &Photo Inventory", "Collection &Overview"}) {
        EXPECT_FALSE(action(text)->isEnabled()) << text;
    }
    // These entries are enabled although the test has registered no window for them.
    for (const char* text : {"&Print Setup ...", "E&xit", "Cu&t", "&Copy", "&Paste", "T&ile",
                             "&Cascade", "&Arrange Icons", "&Contents", "&Search for Help On...",
                             "&How to Use Help", "About Velmora"}) {
        EXPECT_TRUE(action(text)->isEnabled()) << text;
    }
    // The state is read straight after the registry changes, with no settle() between, so the menu
    // has to follow the registry at once in both directions.
    registerWindow("Browseroadname");
    EXPECT_TRUE(action("View Railroad Name File")->isEnabled());
    ProcedureRegistry::instance().remove(QStringLiteral("Browseroadname"));
    EXPECT_FALSE(action("View Railroad Name File")->isEnabled());
}

TEST_F(MainFrame, AThreadItemStartsItsProcedureOnANewThreadEachTime) {
    registerWindow("Browseroadname");
    // Chosen twice without waiting in between, so the second choice comes before the first window
    // has been given time to settle.
    action("View Railroad Name File")->trigger();
    action("View Railroad Name File")->trigger();
    settle();
    ASSERT_EQ(made_.size(), 2u);
    // Compares the addresses of the thread objects: two windows sharing one thread would give the
    // same address.
    EXPECT_NE(&made_[0]->thread(), &made_[1]->thread()) << "two independent browses";
    EXPECT_TRUE(made_[0]->isRunning() && made_[1]->isRunning());
    EXPECT_EQ(made_[0]->localRequest(), 0);
    EXPECT_TRUE(frame_->frameWindow()->menuBar()->isEnabled()) << "the frame goes on at once";
}

TEST_F(MainFrame, BackupRestoreIsCalledAndTheFrameWaitsForIt) {
    // The splash has to be gone before the threads are counted, or its closing on the menu choice
    // would lower the count and spoil the comparison below.
    closeSplash();
    registerWindow("warning");
    const int threadsBefore = ProcedureThreads::instance().startedCount();
    action("&Backup/Restore")->trigger();
    settle();
    ASSERT_EQ(made_.size(), 1u);
    TestWindow* backup = made_[0];
    EXPECT_EQ(&backup->thread(), &ProcedureThread::first()) << "on the frame's own thread";
    // An unchanged count shows that the procedure was called and not started on a thread of its
    // own.
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), threadsBefore);
    EXPECT_TRUE(frame_->isWaiting());
    EXPECT_FALSE(frame_->frameWindow()->menuBar()->isEnabled());
    EXPECT_FALSE(frame_->toolBar()->isEnabled());

    // Ending the called window ends the wait, and the menu and toolbar that were disabled for it
    // must come back.
    backup->postCloseRequest();
    settle();
    EXPECT_FALSE(frame_->isWaiting());
    EXPECT_TRUE(frame_->frameWindow()->menuBar()->isEnabled());
    EXPECT_TRUE(frame_->toolBar()->isEnabled());
}

TEST_F(MainFrame, TheToolbarHasItsButtonsInOrderWithNumbersIconsAndTips) {
    // The rows are in the order of the buttons from left to right, which is not the order of their
    // numbers.
    struct Expected {
        int control;
        const char* toolTip;
        bool shown;
    };
    const Expected expected[] = {
        {2005, "Go to the First Page", true},
        {2007, "Go to the Prior Page", true},
        {2009, "Go to the Prior Record", true},
        {2010, "Locate record", false},
        {2008, "Go to the Next Record", true},
        {2006, "Go to the Next Page", true},
        {2004, "Go to the Last Page", true},
        {2003, "Select This Record", false},
        {2000, "Add", true},
        {2001, "View/Change the Highlighted Record", true},
        {2002, "Delete The Highlighted Record", true},
        {2011, "Previous value", true},
    };
    // One size for every button; its width is also the step from each button to the next.
    const QSize buttonSize = frameUnits().toPixels(QSize(28, 14));
    int place = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.control);
        QToolButton* b = button(e.control);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->property("control").toInt(), e.control);
        EXPECT_EQ(b->toolTip(), e.toolTip);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->size(), buttonSize);
        // Hidden buttons keep their places: every button stands one width after the last.
        EXPECT_EQ(b->x(), place * buttonSize.width());
        // Asks whether the button would show when the frame does, so the answer depends on the
        // button's own hidden state and not on the frame's.
        EXPECT_EQ(b->isVisibleTo(frame_->frameWindow()), e.shown);
        EXPECT_FALSE(b->isEnabled()) << "all disabled when the frame opens";
        // Counted for hidden buttons too. "Locate record" has place 3, so "Go to the Next Record"
        // after it must stand at four button widths.
        ++place;
    }
    auto* help = qobject_cast<QLabel*>(frame_->toolbarControl(ToolbarHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "F1 key = Help");
    // The loop has left place at 12, the number of buttons, so the label may not begin before the
    // end of the twelfth.
    EXPECT_GE(help->x(), place * buttonSize.width());
    EXPECT_EQ(help->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(MainFrame, TheBrowsesAndFormsDriveTheToolbarButtons) {
    FrameToolbar& toolbar = FrameToolbar::instance();
    // Enables a whole range, both ends included, which the loop below walks number by number. The
    // insert button lies outside it and must stay disabled, although its tip changes.
    toolbar.setEnabled(ToolbarLastPage, ToolbarPriorRecord, true);
    toolbar.setToolTip(ToolbarInsert, QStringLiteral("Insert a new Record"));
    for (int control = ToolbarLastPage; control <= ToolbarPriorRecord; ++control) {
        EXPECT_TRUE(button(control)->isEnabled()) << control;
    }
    EXPECT_FALSE(button(ToolbarInsert)->isEnabled());
    EXPECT_EQ(button(ToolbarInsert)->toolTip(), "Insert a new Record");
    // Enabling the hidden ones changes nothing to be seen.
    toolbar.setEnabled(ToolbarLocate, true);
    toolbar.setEnabled(ToolbarSelect, true);
    EXPECT_FALSE(button(ToolbarLocate)->isVisibleTo(frame_->frameWindow()));
    EXPECT_FALSE(button(ToolbarSelect)->isVisibleTo(frame_->frameWindow()));
}

TEST_F(MainFrame, AToolbarPressReachesOnlyTheWindowTheUserWorksIn) {
    // The splash would otherwise take part in the thread count that is compared after the press.
    closeSplash();
    TestWindow* first = startWindow("Browseroadname");
    TestWindow* second = startWindow("Browsescales");
    ASSERT_TRUE(first && second);
    settle();
    ASSERT_EQ(activeProcedure(), second);
    // The buttons are disabled when the frame opens, and a disabled button ignores the mouse, so
    // the clicks below would reach nobody.
    FrameToolbar::instance().setEnabled(kFirstToolbarControl, kLastToolbarControl, true);
    const int threadsBefore = ProcedureThreads::instance().startedCount();

    // The second window was opened last and is the current one, so the press belongs to it alone.
    QTest::mouseClick(button(ToolbarNextPage), Qt::LeftButton);
    settle();
    EXPECT_EQ(second->log()->toolbarCommands, std::vector<int>{ToolbarNextPage});
    EXPECT_TRUE(first->log()->toolbarCommands.empty());
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), threadsBefore)
        << "the frame does nothing else with it";

    // Bringing the other window forward must turn the next press to it, while the second window's
    // log stays at its one earlier command.
    first->bringForward();
    settle();
    QTest::mouseClick(button(ToolbarInsert), Qt::LeftButton);
    settle();
    EXPECT_EQ(first->log()->toolbarCommands, std::vector<int>{ToolbarInsert});
    EXPECT_EQ(second->log()->toolbarCommands.size(), 1u);

    // While the browse waits for its form, the form is the window of that thread.
    auto form = std::make_unique<TestWindow>("Updateroadname");
    // The log is taken while the form is still owned here, as the pointer is null once the form
    // has been moved into the call.
    const auto formLog = form->log();
    first->call(std::move(form), RequestChange);
    settle();
    QTest::mouseClick(button(ToolbarNextRecord), Qt::LeftButton);
    settle();
    EXPECT_EQ(formLog->toolbarCommands, std::vector<int>{ToolbarNextRecord});
    // Still the one insert press from before: the waiting browse must not see what its form
    // receives.
    EXPECT_EQ(first->log()->toolbarCommands.size(), 1u);
}

TEST_F(MainFrame, ChoosingAMenuItemWhileTheSplashShowsClosesItAndCarriesTheItemOut) {
    // The number is kept because the frame's own record goes back to 0 when the splash closes, and
    // the test still has to ask for that thread.
    const int splash = frame_->splashThread();
    ASSERT_NE(splash, 0) << "the splash starts when the frame opens";
    ProcedureThread* splashThread = ProcedureThreads::instance().find(splash);
    ASSERT_NE(splashThread, nullptr);
    ASSERT_NE(splashThread->front(), nullptr);
    EXPECT_EQ(splashThread->front()->name(), "SplashScreen");
    EXPECT_TRUE(splashThread->front()->window()->isVisible());

    action("About Velmora")->trigger();
    settle();
    EXPECT_EQ(ProcedureThreads::instance().find(splash), nullptr) << "the splash has closed";
    EXPECT_EQ(frame_->splashThread(), 0);
    const auto threads = ProcedureThreads::instance().started();
    // Exactly one started thread may be left. Two would mean that the splash stayed, none that the
    // menu choice was lost in closing it.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0]->front()->name(), "About") << "and the item was carried out";
}

TEST_F(MainFrame, AToolbarPressClosesTheSplashToo) {
    const int splash = frame_->splashThread();
    ASSERT_NE(splash, 0);
    // A press on a disabled button would never reach the frame, and the splash would stay for the
    // wrong reason.
    FrameToolbar::instance().setEnabled(ToolbarInsert, true);
    QTest::mouseClick(button(ToolbarInsert), Qt::LeftButton);
    settle();
    EXPECT_EQ(ProcedureThreads::instance().find(splash), nullptr);
}

TEST_F(MainFrame, TheFrameKeepsTheUserFileOpenOnItsThread) {
    // The slot belongs to the first thread, the one the frame runs on. Its count of users must be
    // exactly one, so that closing the frame can bring it to zero.
    data::FileSlot& user = data::slotFor(data::FileId::Rruser, ProcedureThread::first().files());
    EXPECT_EQ(user.users, 1);
    EXPECT_TRUE(user.file.isOpen());
    EXPECT_TRUE(frame_->filesOpened());
}

TEST_F(MainFrame, ClosingTheFrameClosesEachChildAndAChildThatRefusesKeepsItOpen) {
    closeSplash();
    // Starts from empty settings, so a [Main] section found later can only have been written
    // during this test.
    removeSettings();
    TestWindow* willClose = startWindow("Browseroadname");
    // keepOpen is set while the window is being made, so it refuses from its first request to
    // close.
    TestWindow* refuses = startWindow("Updateroadname", [](TestWindow& w) { w.keepOpen = true; });
    ASSERT_TRUE(willClose && refuses);
    settle();
    // Held separately because the window itself is gone when its log is read.
    const auto closedLog = willClose->log();

    action("E&xit")->trigger();
    settle();
    EXPECT_TRUE(closedLog->ended) << "the children close one at a time";
    EXPECT_TRUE(refuses->isRunning());
    ASSERT_EQ(Main::instance(), frame_) << "a child that stays open keeps the frame open";
    EXPECT_TRUE(frame_->frameWindow()->isVisible());
    // The frame did not close, so it must not have saved its place yet.
    EXPECT_FALSE(settingsText().contains("[Main]"));

    refuses->keepOpen = false;
    // The spy is set up before the close, as the frame ends with it. It keeps the signal's
    // arguments for the checks that follow.
    QSignalSpy ended(frame_, &Procedure::ended);
    // The second attempt goes through the window's own close and not the Exit entry, so both ways
    // of leaving are tried.
    frame_->frameWindow()->close();
    settle();
    EXPECT_EQ(ended.count(), 1);
    // The first value(0) picks the first emission, the second its first argument, which is the
    // response.
    EXPECT_EQ(ended.value(0).value(0).toInt(), ResponseCancelled);
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0);
    EXPECT_TRUE(settingsText().contains("[Main]"));
    data::FileSlot& user = data::slotFor(data::FileId::Rruser, ProcedureThread::first().files());
    // With the frame gone nobody uses the slot, so the file must be closed and not merely unused.
    EXPECT_EQ(user.users, 0);
    EXPECT_FALSE(user.file.isOpen());
}

TEST_F(MainFrame, TheWindowMenuListsTheOpenChildWindows) {
    closeSplash();
    TestWindow* first = startWindow("Browseroadname");
    TestWindow* second = startWindow("Browsescales");
    ASSERT_TRUE(first && second);
    settle();
    QMenu* menu = action("&Window")->menu();
    // Sent by hand because the test never pops the menu up, which is when Qt would send it.
    emit menu->aboutToShow();
    std::vector<std::string> texts;
    QAction* checked = nullptr;
    for (QAction* item : menu->actions()) {
        texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        // With one window marked, this is the current one. If several were marked, the last of
        // them would be kept.
        if (item->isChecked())
            checked = item;
    }
    const std::vector<std::string> expected = {"T&ile", "&Cascade",          "&Arrange Icons",
                                               "-",     "&1 Browseroadname", "&2 Browsescales"};
    EXPECT_EQ(texts, expected);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), "&2 Browsescales");

    // Entries 0 to 2 are the arranging commands and 3 is the separator, so 4 is "&1
    // Browseroadname", the window that is not current.
    menu->actions().at(4)->trigger();
    settle();
    EXPECT_EQ(activeProcedure(), first);
}

TEST_F(MainFrame, HelpItemsOpenTheHelpViewer) {
    struct Case {
        // Each case pairs a menu text with a check on the viewer, since two entries open a page
        // and the third shows the search.
        const char* item;
        std::function<bool(const ui::HelpViewer&)> shows;
    };
    const Case cases[] = {
        {"&Contents", [](const ui::HelpViewer& v) { return v.currentFile() == "contents.html"; }},
        {"&How to Use Help",
         [](const ui::HelpViewer& v) { return v.currentFile() == "how_to_use_help.html"; }},
        {"&Search for Help On...", [](const ui::HelpViewer& v) { return v.isSearchShown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        action(c.item)->trigger();
        settle();
        // All the cases share this one viewer and it is not closed between them, so each entry
        // must also switch a viewer that is already open.
        const ui::HelpViewer& viewer = ui::HelpViewer::instance();
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_TRUE(c.shows(viewer));
    }
    // The viewer is a single instance that outlives the frame, so it would otherwise stay open
    // into later tests.
    ui::HelpViewer::instance().close();
}

TEST_F(MainFrame, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom) {
    closeSplash();
    TestWindow* first = startWindow("Browseroadname");
    TestWindow* second = startWindow("Browsescales");
    TestWindow* open = startWindow("Browserrcat");
    ASSERT_TRUE(first && second && open);
    settle();
    first->window()->showMinimized();
    second->window()->showMinimized();
    // The first window is put to the right of the second, so sorting them by where they stand
    // would give the wrong order; only the order of opening gives the expected one.
    first->window()->move(200, 10);
    second->window()->move(5, 100);
    const QPoint openPlace = open->window()->pos();
    action("&Arrange Icons")->trigger();
    settle();
    const int bottom = frame_->mdiArea()->viewport()->height();
    const QRect a = first->window()->geometry();
    const QRect b = second->window()->geometry();
    // QRect counts its last row as inside, so in a view 300 high a window resting on the bottom
    // has a bottom of 299. The same holds for right below.
    EXPECT_EQ(a.bottom() + 1, bottom);
    EXPECT_EQ(b.bottom() + 1, bottom);
    EXPECT_EQ(a.left(), 0) << "in the order they were opened, from the left";
    EXPECT_EQ(b.left(), a.right() + 1);
    EXPECT_EQ(open->window()->pos(), openPlace) << "open windows stay where they are";
}

TEST_F(MainFrame, CutCopyAndPasteActOnTheFocusedEntry) {
    closeSplash();
    TestWindow* window = startWindow("Updateroadname");
    ASSERT_NE(window, nullptr);
    settle();
    QLineEdit* entry = window->entry();
    entry->setFocus();
    // The menu entries act on whatever has the focus, so without it the rest of the test would
    // mean nothing.
    ASSERT_TRUE(entry->hasFocus());
    entry->setText(QStringLiteral("Union Pacific"));
    entry->selectAll();
    action("&Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Union Pacific");
    // Copying leaves the text selected, so Cut has something to take. It puts the same text on the
    // clipboard, which Paste then brings back into the emptied entry.
    action("Cu&t")->trigger();
    EXPECT_EQ(entry->text(), "");
    action("&Paste")->trigger();
    EXPECT_EQ(entry->text(), "Union Pacific");
}

TEST_F(MainFrame, TheStatusBarHasFourZones) {
    const ui::DialogUnits units = frameUnits();
    // Zones are numbered from 1. The fourth must exist before the widths are read, and asking for
    // a fifth gives null.
    ASSERT_NE(frame_->statusZone(4), nullptr);
    EXPECT_EQ(frame_->statusZone(5), nullptr);
    EXPECT_EQ(frame_->statusZone(2)->width(), units.toPixelsX(80));
    EXPECT_EQ(frame_->statusZone(3)->width(), units.toPixelsX(120));
    EXPECT_EQ(frame_->statusZone(4)->width(), units.toPixelsX(45));
    EXPECT_GT(frame_->statusZone(1)->width(), units.toPixelsX(80)) << "the first takes the rest";
    EXPECT_LT(frame_->statusZone(1)->x(), frame_->statusZone(2)->x());
    EXPECT_LT(frame_->statusZone(2)->x(), frame_->statusZone(3)->x());
    EXPECT_LT(frame_->statusZone(3)->x(), frame_->statusZone(4)->x());
}

// --- The splash and About on their own -------------------------------------------------------

class OwnWindows : public ::testing::Test {
  protected:
    void TearDown() override { closeEverything(); }

    // Starts a procedure of the given type without a frame. The plain pointer is taken before
    // ownership moves to the runtime and is good only until the procedure ends; a return of 0 from
    // start means that it did not start.
    template <typename T>
    T* startOwn() {
        auto procedure = std::make_unique<T>();
        T* started = procedure.get();
        EXPECT_NE(Procedure::start(std::move(procedure)), 0);
        settle();
        return started;
    }
};

TEST_F(OwnWindows, TheSplashIsAsDesigned) {
    auto* splash = startOwn<SplashScreen>();
    QWidget* window = splash->content();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), frameUnits().toPixels(QSize(261, 156)));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* name = window->findChild<QLabel*>(QStringLiteral("productName"));
    auto* version = window->findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_TRUE(name && version);
    EXPECT_EQ(name->text(), "Velmora");
    EXPECT_EQ(name->font().family(), "Times New Roman");
    EXPECT_EQ(name->font().pointSize(), 48);
    EXPECT_TRUE(name->font().bold() && name->font().italic());
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(name->geometry(), frameUnits().rect(16, 12, 229, 39));
    EXPECT_EQ(version->text(), "Version 2.0");
    EXPECT_EQ(version->font().pointSize(), 10);
    EXPECT_TRUE(version->font().bold());
    EXPECT_EQ(version->geometry(), frameUnits().rect(41, 52, 180, 14));
    auto* timer = window->findChild<QTimer*>(QStringLiteral("splashTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The interval is in milliseconds, so the splash stays for one minute. It is only read here
    // and not waited out.
    EXPECT_EQ(timer->interval(), 60000);
}

TEST_F(OwnWindows, TheSplashClosesOnEachOfItsMouseActionsAndOnItsTimer) {
    struct Case {
        const char* how;
        std::function<void(QWidget*)> act;
    };
    const Case cases[] = {
        {"left click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
        {"left double click", [](QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton); }},
        {"right click", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }},
        {"a click on its picture",
         [](QWidget* w) {
             // The picture is a widget of its own and gets the click before the window behind it,
             // so it needs a case apart from the left click.
             QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("emblem")), Qt::LeftButton);
         }},
        {"its timer",
         [](QWidget* w) { w->findChild<QTimer*>(QStringLiteral("splashTimer"))->start(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared in each round, so the [SplashScreen] section found at its end was written by
        // this closing and not by an earlier one.
        removeSettings();
        auto* splash = startOwn<SplashScreen>();
        // A new splash is started in every round, so the spy has to be made anew and before the
        // action that ends it.
        QSignalSpy ended(splash, &Procedure::ended);
        c.act(splash->content());
        settle();
        EXPECT_EQ(ended.count(), 1);
        EXPECT_TRUE(settingsText().contains("[SplashScreen]"));
    }
}

TEST_F(OwnWindows, TheMiddleButtonLeavesTheSplashOpen) {
    auto* splash = startOwn<SplashScreen>();
    QTest::mouseClick(splash->content(), Qt::MiddleButton);
    settle();
    EXPECT_TRUE(splash->isRunning());
}

TEST_F(OwnWindows, AboutIsAsDesignedAndItsButtonClosesIt) {
    removeSettings();
    auto* about = startOwn<About>();
    QWidget* window = about->content();
    ASSERT_NE(window, nullptr);
    // Designed without a font: the system font's units.
    const ui::DialogUnits units = ui::DialogUnits::forFont(ui::systemFont());
    EXPECT_EQ(window->size(), units.toPixels(QSize(309, 179)));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    auto* name = window->findChild<QLabel*>(QStringLiteral("productName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Velmora");
    EXPECT_EQ(name->font().pointSize(), 36);
    EXPECT_TRUE(name->font().bold() && name->font().italic());
    EXPECT_EQ(name->geometry(), units.rect(3, 3, 300, 32));

    // Neighbouring literals with no comma between them join into one string, so these seven make
    // four lines. A comma too many or too few would shift every text after it.
    const char* lines[] = {
        "Velmora will help you catalog and keep track of all your model railroad equipment.   "
        "You can",
        "track your model inventory by model railroad name, category or scale.   You can also "
        "print lists of your models by",
        "railroad name, category or scale.  Velmora will also print an insurance list for a "
        "selected category",
        "and a summary for your entire model railroad collection.",
    };
    // One place for each text above, in the same order and nine units apart downwards. The last
    // begins one unit further left than the others.
    const QRect places[] = {units.rect(10, 73, 284, 8), units.rect(10, 82, 284, 8),
                            units.rect(10, 91, 284, 8), units.rect(9, 100, 284, 8)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        // The labels are numbered from 1 and the arrays from 0, so "line1" goes with lines[0].
        auto* line = window->findChild<QLabel*>(QStringLiteral("line%1").arg(i + 1));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), lines[i]);
        EXPECT_EQ(line->geometry(), places[i]);
        EXPECT_EQ(line->font().family(), "Times New Roman");
        EXPECT_EQ(line->font().pointSize(), 8);
        // The design's width holds the whole line.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    }

    auto* close = window->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    // The four leading blanks are part of the button's text and are compared with it.
    EXPECT_EQ(close->text(), "    Close");
    EXPECT_EQ(close->font().pointSize(), 20);
    EXPECT_TRUE(close->font().bold());
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->geometry(), units.rect(4, 148, 300, 24));
    EXPECT_TRUE(close->hasFocus());

    QSignalSpy ended(about, &Procedure::ended);
    QTest::mouseClick(close, Qt::LeftButton);
    settle();
    ASSERT_EQ(ended.count(), 1);
    // The Close button ends About with the same response that the frame gives when its window is
    // closed.
    EXPECT_EQ(ended.value(0).value(0).toInt(), ResponseCancelled);
    EXPECT_TRUE(settingsText().contains("[About]"));
}

}  // namespace
}  // namespace velmora::app::testing
