// The browse windows under the offscreen platform: laid out as designed, keys and the mouse
// reaching the engine, the right-click menu, select mode for a caller, the frame's menu and
// toolbar, and the user browse.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "data/file_opening.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"

namespace velmora::browse {
namespace {

using namespace runtime;
using app::Main;
using app::registerAppProcedures;
using runtime::testing::settle;
using runtime::testing::TestWindow;
using Strings = std::vector<std::string>;

// The initialiser runs for its effect, while the program's statics are set up and so ahead of the
// tests. The pointer is not read again, which is why it is marked as possibly unused.
[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// The data files as another station fills them: a connection of its own.
class Station {
  public:
    // The store stands on the directory the test environment gives the application, so records
    // added here are the ones a window finds. The files built on it are this object's own and not
    // the shared slots, so filling them leaves the shared record buffers alone.
    Station() : store_(runtime::testing::AppEnvironment::dataDirectory()) {}
    data::DataFile& file(data::FileId id) {
        auto& slot = files_[static_cast<size_t>(id)];
        // The slot is taken by reference, so the file made below stays in the array and a second
        // request for the same id returns the file already open. The id serves as the array index.
        if (!slot) {
            slot = std::make_unique<data::DataFile>(id, store_);
            // Only the answer that the file is missing leads to a create. The create is followed
            // by a second open, and both must answer 0.
            if (slot->open() == data::FileNotFoundErr) {
                EXPECT_EQ(slot->create(), 0);
                EXPECT_EQ(slot->open(), 0);
            }
        }
        return *slot;
    }
    // Replaces the whole contents of the file. Fields go in by position, so {"Santa Fe", "ATSF"}
    // sets fields 0 and 1, and an empty list leaves an empty file. A failed ASSERT leaves only
    // this function; the calling test carries on.
    void fill(data::FileId id, const std::vector<Strings>& records) {
        data::DataFile& f = file(id);
        ASSERT_EQ(f.empty(), 0);
        for (const Strings& fields : records) {
            // The same buffer serves every record of the loop. Without the clear, a record with
            // fewer values than the one before it would keep that record's remaining fields.
            f.record().clear();
            for (size_t i = 0; i < fields.size(); ++i) {
                f.record().setString(static_cast<int>(i), fields[i]);
            }
            ASSERT_EQ(f.add(), 0);
        }
    }
    void roads(int count) {
        std::vector<Strings> records;
        for (int i = 1; i <= count; ++i) {
            // The zero makes text order the same as number order: 9 gives R09, which sorts before
            // R10, where a bare R9 would come after it. This holds up to 99; R100 would sort
            // between R10 and R11.
            const std::string marks = "R" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            records.push_back({marks + " Railway", marks});
        }
        fill(data::FileId::Roadname, records);
    }

  private:
    data::Store store_;
    // Declared after the store, so the files are destroyed before the store they were built on.
    std::unique_ptr<data::DataFile> files_[data::FileCount];
};

// What a stand-in update form saw when it was called.
struct FormCalls {
    // The two lists grow together: entry i of both belongs to the same call. The marks are read
    // from the shared railroad buffer at the moment the form is called, so they show which record
    // the browse had put there.
    std::vector<int32_t> requests;
    std::vector<std::string> marks;
};

class BrowseWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime::testing::removeSettings();  // each window opens as designed
        registerBrowseProcedures();
        // The registered functions share ownership of the notes, so what they write to exists for
        // as long as the registry holds one of them, even past the end of this fixture.
        forms_ = std::make_shared<FormCalls>();
        // Stand-in forms that note the request and the buffer and are closed by the test.
        for (const char* name : {"Updateroadname", "Updaterrcat", "Updatescales", "Updateuser"}) {
            // A local copy is captured by value. Naming the member in the capture would tie the
            // function to this fixture object instead of to the notes.
            auto calls = forms_;
            ProcedureRegistry::instance().add(QLatin1String(name), [calls] {
                auto form = std::make_unique<TestWindow>(QStringLiteral("Form"));
                // Whichever form is called, it names the railroad file, and the marks noted below
                // come from that file's buffer. They therefore say something only in tests of the
                // railroad browse.
                form->files = {data::FileId::Roadname};
                form->onPrepare = [calls](TestWindow& w) {
                    calls->requests.push_back(w.localRequest());
                    calls->marks.push_back(data::sharedSlot(data::FileId::Roadname)
                                               .file.record()
                                               .trimmed(data::roadname::RPTMARK));
                };
                // The form ends itself while it is being prepared. A call is over by the next
                // settle(), so a test can press Insert, Delete and Change one after another
                // without closing anything in between.
                form->endInPrepare = true;
                return form;
            });
        }
        // Every test starts with no railroads, whatever the one before it added. The other files
        // are not emptied here, so a test that depends on their contents fills them itself.
        station.fill(data::FileId::Roadname, {});
    }
    void TearDown() override {
        // The windows go first, while the procedure removed below is still registered and before
        // the fixture's members are destroyed.
        runtime::testing::closeEverything();
        ProcedureRegistry::instance().remove(QStringLiteral("Updateroadname"));
    }

    // Returns null if the thread has already ended or if its front window is not a browse, so
    // callers assert on the result before using it. The settle() comes before the lookup so that
    // the window is up and its page loaded. The pointer is not owned: the window is deleted after
    // it closes.
    BrowseWindow* start(const QString& name) {
        const int number = Procedure::start(name);
        settle();
        ProcedureThread* thread = ProcedureThreads::instance().find(number);
        return thread ? dynamic_cast<BrowseWindow*>(thread->front()) : nullptr;
    }
    // The designed measures are in dialog units. Converting them through the window's own content
    // widget lets the expected pixels follow from that widget instead of being fixed numbers.
    static ui::DialogUnits unitsOf(const BrowseWindow* w) {
        return ui::DialogUnits::forWidget(w->content());
    }
    // Reads the page from the engine, not from the table, with rows counted from 1. Field 1 holds
    // the marks only in the railroad browse. An empty page gives an empty list, so tests that take
    // front() or back() must have records on the page.
    static Strings marks(BrowseWindow* w) {
        Strings out;
        for (int row = 1; row <= w->engine()->RowCount(); ++row) {
            out.push_back(w->engine()->rowFieldText(row, 1));
        }
        return out;
    }
    static QTableView* table(BrowseWindow* w) { return w->list()->table(); }
    // The key goes straight to the table, whatever has the focus, and settle() lets the engine
    // answer before the caller looks.
    static void key(BrowseWindow* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(table(w), k, mods);
        settle();
    }
    // Rows are counted from 1 as the engine counts them, while the table's model counts from 0:
    // row 3 is model index 2. The point is in viewport coordinates, so the mouse events that use
    // it are sent to the viewport. The row must be on the page.
    static QPoint rowCentre(BrowseWindow* w, int row) {
        return table(w)->visualRect(table(w)->model()->index(row - 1, 0)).center();
    }

    Station station;
    std::shared_ptr<FormCalls> forms_;
};

TEST_F(BrowseWindowsTest, TheRailroadBrowseIsLaidOutAsDesigned) {
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    const ui::DialogUnits units = unitsOf(w);
    EXPECT_EQ(w->content()->windowTitle(), "View the Railroad Names");
    EXPECT_EQ(w->content()->size(), units.toPixels(QSize(347, 196)));
    // The minimum equals the designed size, so the window can grow but cannot be made smaller than
    // its layout needs.
    EXPECT_EQ(w->content()->minimumSize(), units.toPixels(QSize(347, 196)));
    EXPECT_EQ(w->list()->geometry(), units.rect(5, 2, 243, 191));
    EXPECT_EQ(table(w)->accessibleName(), "Railroads");
    EXPECT_EQ(table(w)->statusTip(), "Browsing Records");

    const std::vector<std::pair<BrowseControl, const char*>> buttons = {
        {HelpButton, "Help"},
        {SelectButton, "Select the Highlighted RailRoad"},
        {InsertButton, "Add a RailRoad"},
        {ChangeButton, "View/Change the Highlighted RailRoad"},
        {DeleteButton, "Delete the Highlighted RailRoad"},
        {ExitButton, "Exit"}};
    // The buttons are listed from top to bottom, and each must begin no higher than the previous
    // one ends, so none overlap. One button of 22 units and five of 30 take 172 of the 196 units
    // of height, which leaves 24 for the gaps and margins.
    int previousBottom = 0;
    for (const auto& [control, name] : buttons) {
        QPushButton* b = w->button(control);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->accessibleName(), name);
        EXPECT_EQ(b->x(), units.toPixelsX(254)) << name;
        EXPECT_EQ(b->width(), units.toPixelsX(90)) << name;
        EXPECT_EQ(b->height(), units.toPixelsY(control == HelpButton ? 22 : 30)) << name;
        EXPECT_GE(b->y(), previousBottom) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        previousBottom = b->y() + b->height();
    }
    EXPECT_LE(previousBottom, units.toPixelsY(196));
    EXPECT_EQ(w->button(ExitButton)->font().pointSize(), 16);
    EXPECT_TRUE(w->button(ExitButton)->font().bold());
    EXPECT_EQ(w->button(HelpButton)->font().pointSize(), 10);
    // The browse was started by itself, so there is no caller to hand a record to and Select is
    // disabled. Select mode enables it, as a later test shows.
    EXPECT_FALSE(w->button(SelectButton)->isEnabled()) << "browse mode";

    QHeaderView* header = table(w)->horizontalHeader();
    EXPECT_EQ(table(w)->model()->headerData(0, Qt::Horizontal).toString(), "Roadname");
    EXPECT_EQ(table(w)->model()->headerData(1, Qt::Horizontal).toString(), "Reporting Marks");
    EXPECT_EQ(header->sectionSize(0), units.toPixelsX(170));
    EXPECT_EQ(header->sectionSize(1), units.toPixelsX(32));
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(BrowseWindowsTest, KeysWheelAndScrollBarReachTheEngine) {
    station.roads(60);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    const int rows = w->list()->visibleRows();
    // The page must leave room to move the highlight, and the 60 railroads must overflow it. The
    // checks below build marks such as "R" + (rows + 1) without a zero: a page of 20 gives R21,
    // but the text only matches a real record if the page holds at least nine rows.
    ASSERT_GT(rows, 3);
    EXPECT_EQ(w->engine()->RowCount(), rows) << "exactly what the list shows";
    EXPECT_EQ(table(w)->model()->rowCount(), rows);
    EXPECT_TRUE(w->list()->scrollBarVisible());
    EXPECT_EQ(marks(w).front(), "R01");

    key(w, Qt::Key_Down);
    // The engine and the list each keep a highlighted row, both counted from 1. Checking the two
    // together shows that the key reached the engine and that its answer came back to the list.
    EXPECT_EQ(w->engine()->state().CurrentRow, 2);
    EXPECT_EQ(w->list()->selectedRow(), 2);
    key(w, Qt::Key_PageDown);
    EXPECT_EQ(marks(w).front(), "R" + std::to_string(rows + 1));
    key(w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(marks(w).back(), "R60");
    EXPECT_EQ(w->engine()->state().CurrentRow, rows);
    key(w, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(marks(w).front(), "R01");
    EXPECT_EQ(w->list()->scrollBar()->value(), 0);
    // The list already stands on its first page, so a further page up finds nothing above and the
    // highlight must be on the first row.
    key(w, Qt::Key_PageUp);
    EXPECT_EQ(w->engine()->state().CurrentRow, 1);

    // An angle delta of 120 is one notch of an ordinary wheel, and a negative one turns downwards.
    // The event goes to the viewport, where a scroll area receives its mouse input. It must move
    // the highlight by one row and not scroll the table's own view.
    QWheelEvent wheel(QPointF(10, 10), table(w)->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table(w)->viewport(), &wheel);
    settle();
    EXPECT_EQ(w->engine()->state().CurrentRow, 2) << "one notch down";

    QScrollBar* bar = w->list()->scrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    settle();
    EXPECT_EQ(marks(w).front(), "R" + std::to_string(rows + 1));
    // Ten is Qt's default page step, so a bar left to move itself from 0 would stand at 10. The
    // value has to come from where the engine says the page lies in the file.
    EXPECT_NE(bar->value(), 10) << "the bar shows the engine's thumb, not its own step";
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    settle();
    EXPECT_EQ(marks(w).front(), "R" + std::to_string(rows + 1));
    // The highlight had stayed on the second row through the page down, so one step up has room
    // within the page: the row changes and the first railroad shown does not.
    EXPECT_EQ(w->engine()->state().CurrentRow, 1);

    // A drag to the middle positions on the stop there.
    bar->setSliderDown(true);
    // While the slider is held down, a new position counts as a drag and the list stays put;
    // releasing it on the next line is what moves the list. Position 99 is a drag close to the
    // lower end.
    bar->setSliderPosition(99);
    bar->setSliderDown(false);
    settle();
    EXPECT_EQ(marks(w).back(), "R60") << "99 and beyond lie past the digits: the last page";
    EXPECT_EQ(w->engine()->RowCount(), rows);
    const int last = table(w)->model()->rowCount() - 1;
    // The last row must end inside the viewport and the first must begin at its very top. Together
    // these show that the table is not scrolled by itself: only the engine decides which records
    // are in sight.
    EXPECT_LE(table(w)->rowViewportPosition(last) + table(w)->rowHeight(last),
              table(w)->viewport()->height())
        << "every row of the page in sight";
    EXPECT_EQ(table(w)->rowViewportPosition(0), 0);
}

// Where the parts of the list's scroll bar are on the screen, as its style draws them.
QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    // The bar's own method for filling a style option is protected, so the option is filled here
    // by hand. initFrom() brings only what any widget has; the range, position and steps must be
    // copied too, or the style would work out the thumb's size and place from defaults.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // The rectangle is in the bar's own coordinates, which are also what the QTest mouse calls
    // expect when given the bar.
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Presses the thumb, moves it in steps to `fraction` of the groove (0 the top, 1 the bottom)
// and lets it go there, as a hand on the mouse does.
void dragThumb(QScrollBar* bar, double fraction) {
    const QRect handle = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    const QPoint from = handle.center();
    // The thumb's centre can move only by the groove's height less its own, since the thumb stays
    // inside the groove. With a groove of 200 pixels and a thumb of 20 the travel is 180.
    const int travel = groove.height() - handle.height();
    // The target is where the thumb's centre should end. With the groove's top at 16, a thumb of
    // 20 and a travel of 180, fraction 0.25 gives 16 + 10 + 45 = 71, and fraction 1 gives 206,
    // with the thumb against the groove's end. Adding 0.5 rounds to the nearest pixel, and x stays
    // on the thumb's centre so the pointer does not leave the bar.
    const QPoint to(from.x(),
                    groove.top() + handle.height() / 2 + static_cast<int>(fraction * travel + 0.5));
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        // Each step is reckoned from the starting point, so rounding does not add up, and the
        // fourth is the target itself. The release below therefore happens where the pointer
        // already is.
        QTest::mouseMove(bar, from + (to - from) * step / 4);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    settle();
}

// Two railroads for every letter: AA, AN, BA, BN ... ZA, ZN.
std::vector<Strings> alphabetRoads() {
    std::vector<Strings> records;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (char second : {'A', 'N'}) {
            // The braces make a string of these two characters. With parentheses the first would
            // be taken as a count. The records come out in key order, so position i of this list
            // is also position i in the browse.
            const std::string marks{letter, second};
            records.push_back({marks + " Line", marks});
        }
    }
    return records;
}

TEST_F(BrowseWindowsTest, TheThumbFollowsADragAndTheListLandsWhereItWasLetGo) {
    station.fill(data::FileId::Roadname, alphabetRoads());
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    QScrollBar* bar = w->list()->scrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The 52 railroads must not all fit on one page, or there would be nothing to scroll to.
    ASSERT_LT(w->engine()->RowCount(), 52);

    // While the button is held the thumb goes with the mouse.
    const QRect handle = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    // The press, the move and the release are written out here instead of calling dragThumb(),
    // because the checks have to run while the button is still held.
    QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(bar, QPoint(handle.center().x(), groove.center().y()));
    settle();
    EXPECT_GT(bar->sliderPosition(), 30) << "the thumb stays under the mouse";
    EXPECT_EQ(marks(w).front(), "AA") << "nothing moves before the thumb is let go";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(handle.center().x(), groove.center().y()));
    settle();
    const char middle = marks(w).front().at(0);
    // Half of the way from A to Z lies between M and N. K to P allows three letters on either
    // side, since the exact landing depends on the bar's height in pixels and on how many rows a
    // page holds.
    EXPECT_GE(middle, 'K') << marks(w).front();
    EXPECT_LE(middle, 'P') << marks(w).front();
    EXPECT_GT(bar->value(), 30);
    EXPECT_LT(bar->value(), 70) << "the thumb shows where the list now stands";

    dragThumb(bar, 1.0);
    EXPECT_EQ(marks(w).back(), "ZN") << "the bottom is the last page";
    EXPECT_EQ(w->engine()->RowCount(), w->list()->visibleRows());
    dragThumb(bar, 0.0);
    EXPECT_EQ(marks(w).front(), "AA") << "the top is the first page";
    dragThumb(bar, 0.25);
    const char quarter = marks(w).front().at(0);
    EXPECT_GE(quarter, 'D') << marks(w).front();
    EXPECT_LE(quarter, 'I') << marks(w).front();
    // Upward from near the bottom lands above the bottom, not on the last railroad.
    dragThumb(bar, 0.9);
    dragThumb(bar, 0.6);
    const char higher = marks(w).front().at(0);
    // Six tenths of 26 letters is 15.6, which falls at P, with N to S accepted. The drag starts
    // from where the thumb came to rest after the previous one, as dragThumb() looks up the
    // thumb's place afresh each time.
    EXPECT_GE(higher, 'N') << marks(w).front();
    EXPECT_LE(higher, 'S') << marks(w).front();
    EXPECT_NE(marks(w).back(), "ZN");
}

TEST_F(BrowseWindowsTest, TroughArrowsAndWheelScrollByMouse) {
    station.fill(data::FileId::Roadname, alphabetRoads());
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    QScrollBar* bar = w->list()->scrollBar();
    const int rows = w->engine()->RowCount();
    // The marks in file order, counted from 0. With the first page showing entries 0 to rows - 1,
    // all[rows] is the first railroad of the second page and all[rows - 1] is the one just above
    // it.
    const Strings all = [] {
        Strings out;
        for (const Strings& road : alphabetRoads()) out.push_back(road[1]);
        return out;
    }();

    // A click in the trough below the thumb: one page down.
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    // Two pixels above the groove's lower end is still trough, because the thumb stands at the top
    // when the window opens.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(groove.center().x(), groove.bottom() - 2));
    settle();
    EXPECT_EQ(marks(w).front(), all[rows]);
    const int afterPage = bar->value();
    // The arrow at the bottom: one row down.
    const QRect down = scrollBarPart(bar, QStyle::SC_ScrollBarAddLine);
    QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
    settle();
    EXPECT_EQ(w->engine()->state().CurrentRow, 2);
    // The arrow at the top, twice: the highlight goes up, then the page does.
    const QRect up = scrollBarPart(bar, QStyle::SC_ScrollBarSubLine);
    QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
    // The first click takes the highlight from row 2 to row 1. The second finds it on the top row,
    // so the page itself moves up by one railroad and the highlight stays on row 1. The arrow's
    // rectangle can be used twice because arrows, unlike the thumb, do not move.
    QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
    settle();
    EXPECT_EQ(marks(w).front(), all[rows - 1]);
    EXPECT_EQ(w->engine()->state().CurrentRow, 1);
    // A click in the trough above the thumb: one page up, to the first.
    const QRect handle = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    // After a single page the thumb may lie so near the top that there is no trough above it to
    // click, so this part runs only when more than four pixels are free. The list then stands rows
    // - 1 railroads down, less than a page, so one page up must reach the first.
    if (handle.top() - groove.top() > 4) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(groove.center().x(), groove.top() + 2));
        settle();
        EXPECT_EQ(marks(w).front(), "AA");
    }
    EXPECT_LE(bar->value(), afterPage);

    QWheelEvent wheel(QPointF(10, 10), table(w)->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table(w)->viewport(), &wheel);
    settle();
    EXPECT_EQ(w->engine()->state().CurrentRow, 3) << "two notches down";
    // This event is sent to the scroll bar itself and not to the table. It must move the highlight
    // like a notch over the list does, instead of moving the bar by its own step.
    QWheelEvent overTheBar(QPointF(4, 40), bar->mapToGlobal(QPointF(4, 40)), QPoint(),
                           QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &overTheBar);
    settle();
    EXPECT_EQ(w->engine()->state().CurrentRow, 4) << "the wheel over the bar too";
}

TEST_F(BrowseWindowsTest, ClicksHighlightAndTypedLettersLocate) {
    station.fill(data::FileId::Roadname, {{"Santa Fe", "ATSF"},
                                          {"Burlington Northern", "BN"},
                                          {"BNSF Railway", "BNSF"},
                                          {"Baltimore and Ohio", "BO"},
                                          {"CSX Transportation", "CSX"},
                                          {"Union Pacific", "UP"}});
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    // In order of marks the rows are ATSF, BN, BNSF, BO, CSX and UP, so the third is BNSF.
    // Clicking it must also bring its record into the file's buffer, not just colour the row.
    QTest::mouseClick(table(w)->viewport(), Qt::LeftButton, {}, rowCentre(w, 3));
    settle();
    EXPECT_EQ(w->engine()->state().CurrentRow, 3);
    EXPECT_EQ(w->engine()->file().record().trimmed(data::roadname::RPTMARK), "BNSF");
    QTest::keyClicks(table(w), QStringLiteral("b"));
    settle();
    // The highlighted row already begins with B, so the letter moves on to the next such row, BO,
    // instead of going back to BN, the first one. Typing u then has to leave the B rows
    // altogether.
    EXPECT_EQ(w->engine()->file().record().trimmed(data::roadname::RPTMARK), "BO");
    QTest::keyClicks(table(w), QStringLiteral("u"));
    settle();
    EXPECT_EQ(w->engine()->file().record().trimmed(data::roadname::RPTMARK), "UP");
}

TEST_F(BrowseWindowsTest, DoubleClickAndKeysCallTheForm) {
    station.roads(8);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(table(w)->viewport(), Qt::LeftButton, {}, rowCentre(w, 2));
    QTest::mouseDClick(table(w)->viewport(), Qt::LeftButton, {}, rowCentre(w, 2));
    settle();
    // The click and the double click on the same row must together call the form exactly once. The
    // marks noted show that the highlighted record was in the shared buffer before the form was
    // called.
    ASSERT_EQ(forms_->requests.size(), 1u);
    EXPECT_EQ(forms_->requests[0], RequestChange);
    EXPECT_EQ(forms_->marks[0], "R02");
    key(w, Qt::Key_Insert);
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(forms_->requests.size(), 4u);
    EXPECT_EQ(forms_->requests[1], RequestInsert);
    EXPECT_EQ(forms_->marks[1], "") << "a new record starts blank";
    EXPECT_EQ(forms_->requests[2], RequestDelete);
    EXPECT_EQ(forms_->requests[3], RequestChange);
    // Each form has ended and given control back, so the browse no longer waits for one and can
    // take the button press below.
    EXPECT_FALSE(w->isWaiting());

    QTest::mouseClick(w->button(ChangeButton), Qt::LeftButton);
    settle();
    EXPECT_EQ(forms_->requests.size(), 5u);
}

TEST_F(BrowseWindowsTest, TheRightClickMenuShowsWhatCanBeDone) {
    station.roads(3);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    std::vector<std::pair<QString, bool>> seen;
    // The timer is set before the click because the menu can only be looked at while it is open.
    // It fires in the next event loop to run, when the click has put the menu up, and closing the
    // menu lets the test go on. An ASSERT that fails in here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            seen.emplace_back(a->isSeparator() ? QStringLiteral("-") : a->text(), a->isEnabled());
        }
        menu->close();
    });
    QTest::mouseClick(table(w)->viewport(), Qt::RightButton, {}, rowCentre(w, 2));
    settle();
    const std::vector<std::pair<QString, bool>> expected = {
        {"&Add a RailRoad", true},
        {"&View/Change the Highlighted RailRoad", true},
        {"&Delete the Highlighted RailRoad", true},
        {"-", true},
        {"&Select the Highlighted RailRoad", false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w->engine()->state().CurrentRow, 2) << "the right click highlighted its row";
    EXPECT_TRUE(forms_->requests.empty()) << "dismissed";

    // Choosing an item presses its button.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_V);  // "&View/Change the Highlighted RailRoad"
    });
    QTest::mouseClick(table(w)->viewport(), Qt::RightButton, {}, rowCentre(w, 3));
    settle();
    // One request in total: the menu dismissed earlier called nothing, and this one called the
    // form for the row under the pointer, which the right click had highlighted first.
    ASSERT_EQ(forms_->requests.size(), 1u);
    EXPECT_EQ(forms_->marks[0], "R03");
}

TEST_F(BrowseWindowsTest, AnEmptyListOffersOnlyAdd) {
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->button(ChangeButton)->isEnabled());
    EXPECT_FALSE(w->button(DeleteButton)->isEnabled());
    EXPECT_TRUE(w->button(InsertButton)->isEnabled());
    EXPECT_FALSE(w->list()->scrollBarVisible());
    QTimer::singleShot(0, [] {
        // Nothing is asserted about the popup here; it is only closed so that the test can go on.
        // What the menu offered is read afterwards from the text the window kept.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->close();
        }
    });
    // There is no row whose centre could be asked for, so a fixed point inside the list is used.
    QTest::mouseClick(table(w)->viewport(), Qt::RightButton, {}, QPoint(20, 40));
    settle();
    // The items are joined by a bar, a tilde stands before a disabled one and a lone dash is the
    // separator. Only Add is without a tilde, as the other three items need a highlighted record.
    EXPECT_EQ(w->lastMenuText(),
              "&Add a RailRoad|~&View/Change the Highlighted RailRoad|~&Delete the Highlighted "
              "RailRoad|-|~&Select the Highlighted RailRoad");
    QTest::mouseDClick(table(w)->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    settle();
    EXPECT_TRUE(forms_->requests.empty());
    key(w, Qt::Key_Insert);
    EXPECT_EQ(forms_->requests, std::vector<int32_t>{RequestInsert});
}

TEST_F(BrowseWindowsTest, SelectModeHandsTheChosenRecordToTheCaller) {
    station.roads(30);
    TestWindow* caller = runtime::testing::startWindow(
        QStringLiteral("Caller"), [](TestWindow& t) { t.files = {data::FileId::Roadname}; });
    ASSERT_NE(caller, nullptr);
    settle();
    data::DataFile& roads = data::sharedSlot(data::FileId::Roadname).file;
    // The browse opens at whatever the shared buffer holds when it is called. R075 is no railroad:
    // it sorts after R07, which is its beginning, and before R08, so the page starts at R08.
    roads.record().setString(data::roadname::RPTMARK, "R075");
    std::optional<CallResult> result;
    // The call returns before the browse has ended, and the function given here runs when it does.
    // Until then `result` stays empty, which is how the checks tell an ended call from one still
    // open.
    caller->call(QStringLiteral("Browseroadname"), RequestSelect,
                 [&](CallResult r) { result = r; });
    settle();
    // A called browse runs on its caller's thread and stands in front of it, so it is found there
    // and not through start().
    auto* w = dynamic_cast<BrowseWindow*>(caller->thread().front());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->button(SelectButton)->isEnabled());
    EXPECT_EQ(marks(w).front(), "R08") << "the first marks at or after R075";
    key(w, Qt::Key_Down);
    QTest::mouseClick(w->button(SelectButton), Qt::LeftButton);
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->response, ResponseCompleted);
    EXPECT_EQ(roads.record().trimmed(data::roadname::ROADNAMES), "R09 Railway");

    // Without the reset, the answer of the first call would satisfy the check on the second.
    result.reset();
    caller->call(QStringLiteral("Browseroadname"), RequestSelect,
                 [&](CallResult r) { result = r; });
    settle();
    w = dynamic_cast<BrowseWindow*>(caller->thread().front());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(marks(w).front(), "R09");
    key(w, Qt::Key_Down);
    QTest::mouseClick(w->button(ExitButton), Qt::LeftButton);
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->response, ResponseCancelled);
    // Cancelling answers the caller but does not put the buffer back. The list opened at R09, the
    // record chosen before, one Down moved it to R10, and R10 is what the caller finds.
    EXPECT_EQ(roads.record().trimmed(data::roadname::RPTMARK), "R10")
        << "Exit leaves the highlighted railroad in the buffer";
}

// Enter in the list does what the highlighted row is there for: in a pick list it picks the
// row (as Select), in a browse it opens it (as View/Change).
TEST_F(BrowseWindowsTest, EnterPicksTheRowInSelectModeAndOpensItOtherwise) {
    station.roads(8);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Return);
    // Qt gives the Enter key of the number pad a code of its own, so it is tried as well as
    // Return. Both must open the same row, which is why R02 is noted twice.
    key(w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(forms_->requests, (std::vector<int32_t>{RequestChange, RequestChange}));
    EXPECT_EQ(forms_->marks, (Strings{"R02", "R02"}));
    EXPECT_TRUE(w->isRunning()) << "a browse stays open";

    TestWindow* caller = runtime::testing::startWindow(
        QStringLiteral("Caller"), [](TestWindow& t) { t.files = {data::FileId::Roadname}; });
    ASSERT_NE(caller, nullptr);
    settle();
    std::optional<CallResult> result;
    caller->call(QStringLiteral("Browseroadname"), RequestSelect,
                 [&](CallResult r) { result = r; });
    settle();
    auto* pick = dynamic_cast<BrowseWindow*>(caller->thread().front());
    ASSERT_NE(pick, nullptr);
    // The shared buffer still holds R02 from the first browse, so the pick list opens there and
    // one Down reaches R03.
    key(pick, Qt::Key_Down);
    key(pick, Qt::Key_Return);
    ASSERT_TRUE(result.has_value()) << "Enter picks";
    EXPECT_EQ(result->response, ResponseCompleted);
    EXPECT_EQ(
        data::sharedSlot(data::FileId::Roadname).file.record().trimmed(data::roadname::RPTMARK),
        "R03");
    EXPECT_EQ(forms_->requests.size(), 2u) << "and calls no form";
}

TEST_F(BrowseWindowsTest, AGrownWindowShowsMoreRows) {
    station.roads(60);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    const int before = w->engine()->RowCount();
    // Only the height changes. The 60 railroads are there so that the taller list still has enough
    // records to fill it; with too few, the engine's row count would fall short of the visible
    // rows.
    w->content()->resize(w->content()->width(), w->content()->height() * 2);
    settle();
    EXPECT_GT(w->list()->visibleRows(), before);
    EXPECT_EQ(w->engine()->RowCount(), w->list()->visibleRows());
}

TEST_F(BrowseWindowsTest, TheUserBrowseShowsTheCollector) {
    station.fill(data::FileId::Rruser, {});
    BrowseWindow* w = start(QStringLiteral("viewUser"));
    ASSERT_NE(w, nullptr);
    const ui::DialogUnits units = unitsOf(w);
    EXPECT_EQ(w->content()->windowTitle(), "View the User Information");
    EXPECT_EQ(w->list()->geometry(), units.rect(6, 4, 144, 19));
    ASSERT_EQ(w->entries().size(), 2u);
    EXPECT_EQ(w->entries()[0]->geometry(), units.rect(6, 24, 144, 12));
    EXPECT_EQ(w->button(ChangeButton)->accessibleName(), "Edit the Information");
    EXPECT_FALSE(w->button(ChangeButton)->isEnabled()) << "no user yet";
    // The user browse has no such buttons at all, so button() answers null for them instead of a
    // disabled button. Code that goes over the controls must allow for that.
    EXPECT_EQ(w->button(SelectButton), nullptr);
    EXPECT_EQ(w->button(HelpButton), nullptr);
    EXPECT_TRUE(w->entries()[0]->text().isEmpty());
    QPointer<BrowseWindow> first = w;  // ends, and is deleted, once Exit has run
    QTest::mouseClick(w->button(ExitButton), Qt::LeftButton);
    settle();
    // The window may be deleted at once or a little later, so either a cleared pointer or a window
    // that no longer runs counts as closed. The null test has to come first.
    EXPECT_TRUE(first.isNull() || !first->isRunning());

    station.fill(data::FileId::Rruser, {{"Jo Collector", "1 Depot Street", "Springfield"}});
    w = start(QStringLiteral("viewUser"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->button(ChangeButton)->isEnabled());
    // The record's first field is the list's only row, and the second and third fill the two
    // entries beneath it.
    EXPECT_EQ(w->entries()[0]->text(), "1 Depot Street");
    EXPECT_EQ(w->entries()[1]->text(), "Springfield");
    EXPECT_EQ(table(w)->model()->data(table(w)->model()->index(0, 0)).toString(), "Jo Collector");
}

// --- in the frame ------------------------------------------------------------------------------

class BrowsesInFrame : public BrowseWindowsTest {
  protected:
    void SetUp() override {
        BrowseWindowsTest::SetUp();
        registerAppProcedures();
        Procedure::startOnFirstThread(std::make_unique<Main>());
        settle();
        frame_ = Main::instance();
        ASSERT_NE(frame_, nullptr);
        // The splash window runs on a thread of its own and may already have ended, so the lookup
        // can give null. It is closed here so that the tests begin with the frame alone.
        if (ProcedureThread* splash = ProcedureThreads::instance().find(frame_->splashThread())) {
            splash->front()->closeDown();
        }
        settle();
    }
    Main* frame_ = nullptr;
};

TEST_F(BrowsesInFrame, TheMenuOpensIndependentBrowsesSharingTheFile) {
    station.roads(40);
    for (const char* item : {"View Railroad Name File", "View Equipment Category File",
                             "View Model Scales File", "&User Information"}) {
        QAction* action = frame_->menuAction(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
    }
    QAction* railroads = frame_->menuAction(QStringLiteral("View Railroad Name File"));
    railroads->trigger();
    settle();
    railroads->trigger();
    settle();
    std::vector<BrowseWindow*> browses;
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) {
        if (auto* b = dynamic_cast<BrowseWindow*>(Procedure::owning(sub))) {
            browses.push_back(b);
        }
    }
    ASSERT_EQ(browses.size(), 2u);
    for (BrowseWindow* b : browses) {
        EXPECT_EQ(b->content()->size(), unitsOf(b).toPixels(QSize(347, 196)))
            << "a document window as large as designed";
    }
    EXPECT_NE(&browses[0]->thread(), &browses[1]->thread());
    // Both browses use the one shared slot, which counts its users. When one closes the count
    // drops to 1 and the file must stay open for the other, as the end of this test checks.
    EXPECT_EQ(data::sharedSlot(data::FileId::Roadname).users, 2);

    // The toolbar drives the active browse only.
    frame_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browses[0]->window()));
    settle();
    auto* next = qobject_cast<QToolButton*>(frame_->toolbarControl(ToolbarNextPage));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->toolTip(), "Go to the Next Page");
    const Strings otherBefore = marks(browses[1]);
    QTest::mouseClick(next, Qt::LeftButton);
    settle();
    EXPECT_NE(marks(browses[0]).front(), "R01");
    EXPECT_EQ(marks(browses[1]), otherBefore);
    EXPECT_EQ(frame_->statusZone(1)->text(), "Browsing Records");

    browses[0]->postCloseRequest();
    settle();
    EXPECT_EQ(data::sharedSlot(data::FileId::Roadname).users, 1);
    EXPECT_TRUE(data::sharedSlot(data::FileId::Roadname).file.isOpen());
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

TEST_F(BrowseWindowsTest, HomeEndAndEscapeInTheList) {
    station.roads(60);
    BrowseWindow* w = start(QStringLiteral("Browseroadname"));
    ASSERT_NE(w, nullptr);
    key(w, Qt::Key_End);
    EXPECT_EQ(marks(w).back(), "R60");
    EXPECT_EQ(w->engine()->state().CurrentRow, w->engine()->RowCount());
    key(w, Qt::Key_Home);
    EXPECT_EQ(marks(w).front(), "R01");
    EXPECT_EQ(w->engine()->state().CurrentRow, 1);
    key(w, Qt::Key_Return);
    EXPECT_EQ(forms_->requests, std::vector<int32_t>{RequestChange})
        << "Enter opens the highlighted record";
    EXPECT_EQ(forms_->marks, Strings{"R01"});
    QPointer<BrowseWindow> browse = w;
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(browse.isNull() || !browse->isRunning()) << "Escape is Exit";
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

// The letter a button's text marks as its access key.
QChar accessKey(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    // Gives a null character when there is no ampersand or nothing follows it, which the callers
    // take to mean no access key. The letter is raised to upper case so that menus and buttons can
    // be compared: "E&xit" gives X.
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

// Every access key of every browse reaches its button, also where the frame's menu has the
// same letter (View, Edit); the menu keeps the letters no button of the window claims.
TEST_F(BrowsesInFrame, AccessKeysOfTheActiveWindowGoFirst) {
    // All four files get records, because Change and Delete are disabled in an empty browse and
    // the loop below skips disabled buttons.
    station.roads(5);
    station.fill(data::FileId::Rrcat, {{"BOXCAR"}, {"CABOOSE"}});
    station.fill(data::FileId::Scales, {{"HO"}, {"N"}});
    station.fill(data::FileId::Rruser, {{"Jo Collector", "1 Depot Street", "Springfield"}});
    QString frameLetters;
    for (QAction* menu : frame_->frameWindow()->menuBar()->actions()) {
        frameLetters += accessKey(menu->text());
    }
    // The test means something only if the frame's menu really has letters that the buttons also
    // use, so that is made sure of first.
    ASSERT_TRUE(frameLetters.contains(QLatin1Char('V')));
    ASSERT_TRUE(frameLetters.contains(QLatin1Char('E')));
    int collisions = 0;
    for (const char* item : {"View Railroad Name File", "View Equipment Category File",
                             "View Model Scales File", "&User Information"}) {
        SCOPED_TRACE(item);
        frame_->menuAction(QLatin1String(item))->trigger();
        settle();
        auto* w =
            dynamic_cast<BrowseWindow*>(Procedure::owning(frame_->mdiArea()->activeSubWindow()));
        ASSERT_NE(w, nullptr);
        QPushButton* exit = w->button(ExitButton);
        for (QPushButton* b : w->content()->findChildren<QPushButton*>()) {
            const QChar letter = accessKey(b->text().remove(QLatin1Char('\n')));
            // Exit is left for last, since pressing it would close the window while its other
            // buttons are still to be tried.
            if (letter.isNull() || b == exit || !b->isEnabled()) {
                continue;
            }
            SCOPED_TRACE(b->accessibleName().toStdString());
            collisions += frameLetters.contains(letter);
            QSignalSpy pressed(b, &QAbstractButton::clicked);
            w->list()->focus();
            QTest::keyClick(QApplication::focusWidget(), letter.toLatin1(), Qt::AltModifier);
            settle();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no frame menu opened";
            if (auto* menu = QApplication::activePopupWidget()) {
                menu->close();
            }
            EXPECT_EQ(pressed.count(), 1);
        }
        // A letter of the frame's menu that the window does not claim opens that menu.
        w->list()->focus();
        QTest::keyClick(QApplication::focusWidget(), 'W', Qt::AltModifier);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), "&Window");
        menu->close();
        settle();
        if (exit && !accessKey(exit->text()).isNull()) {
            QPointer<BrowseWindow> browse = w;
            w->list()->focus();
            QTest::keyClick(QApplication::focusWidget(), accessKey(exit->text()).toLatin1(),
                            Qt::AltModifier);
            settle();
            EXPECT_TRUE(browse.isNull() || !browse->isRunning()) << "E&xit";
        } else {
            // An Exit button without an access key cannot be pressed this way, so the window is
            // closed by request. Either way it has to be gone before the next round, which takes
            // the active window to be the browse it has just opened.
            w->postCloseRequest();
            settle();
        }
    }
    EXPECT_GE(collisions, 3) << "View/Change twice and Edit the Information";
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

TEST_F(BrowsesInFrame, TheStatusBarSaysWhatTheActiveWindowAndTheFocusedControlSay) {
    station.roads(30);
    QLabel* zone = frame_->statusZone(1);
    EXPECT_EQ(zone->text(), "");
    frame_->menuAction(QStringLiteral("View Railroad Name File"))->trigger();
    settle();
    auto* browse =
        dynamic_cast<BrowseWindow*>(Procedure::owning(frame_->mdiArea()->activeSubWindow()));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(zone->text(), "Browsing Records");
    EXPECT_TRUE(FrameToolbar::instance().isEnabled(ToolbarNextPage));

    // A window without a message of its own, whose button has one.
    TestWindow* other = runtime::testing::startWindow(QStringLiteral("Other"));
    ASSERT_NE(other, nullptr);
    settle();
    other->button()->setStatusTip(QStringLiteral("Press the button"));
    frame_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->window()));
    other->entry()->setFocus();
    settle();
    EXPECT_EQ(zone->text(), "") << "the browse's message is not the other window's";
    QTest::keyClick(other->entry(), Qt::Key_Tab);
    settle();
    // Asserted and not merely expected: if Tab had gone elsewhere, the message checks that follow
    // would be about another control.
    ASSERT_EQ(QApplication::focusWidget(), other->button());
    EXPECT_EQ(zone->text(), "Press the button") << "shown while the control has the focus";

    // The pointer resting on the browse's list does not take the zone over.
    QStatusTipEvent hover(QStringLiteral("Browsing Records"));
    QApplication::sendEvent(table(browse)->viewport(), &hover);
    EXPECT_EQ(zone->text(), "Press the button");
    // A Qt main window normally answers a status tip with a temporary message, which covers the
    // ordinary widgets of the status bar. An empty current message shows that this did not happen.
    EXPECT_TRUE(frame_->frameWindow()->statusBar()->currentMessage().isEmpty())
        << "no passing message hides the zones";

    // A menu item's message shows while it is highlighted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Up);
    settle();
    EXPECT_EQ(zone->text(), "Setup printer");
    QTest::keyClick(menu, Qt::Key_Escape);
    // After the menu closes, the menu bar can still hold its title active. A second Escape leaves
    // the bar, so that the focus and its message return to the button.
    if (QApplication::activePopupWidget() == nullptr &&
        frame_->frameWindow()->menuBar()->activeAction())
        QTest::keyClick(frame_->frameWindow()->menuBar(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(zone->text(), "Press the button");

    // Once every window has closed the zone is empty and the toolbar as the frame opened.
    other->postCloseRequest();
    browse->postCloseRequest();
    settle();
    EXPECT_TRUE(frame_->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(zone->text(), "");
    // The controls from Insert to History have consecutive numbers, so the loop covers all those
    // that act on a browse. Help is outside that range and stays enabled without one.
    for (int control = ToolbarInsert; control <= ToolbarHistory; ++control) {
        EXPECT_FALSE(FrameToolbar::instance().isEnabled(control)) << control;
    }
    EXPECT_TRUE(FrameToolbar::instance().isEnabled(ToolbarHelp));
    EXPECT_EQ(FrameToolbar::instance().toolTip(ToolbarInsert), "Add");
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

// Every resize rebuilds the page for the rows the list now shows: maximising, restoring and
// dragging an edge alike.
TEST_F(BrowsesInFrame, MaximiseAndRestoreRebuildThePage) {
    station.roads(90);
    // A fixed frame size keeps the maximised height from depending on the platform, so there is
    // room for more rows than the designed window has. The 90 railroads are meant to fill that
    // page too and still leave some to scroll to.
    frame_->frameWindow()->resize(1000, 800);
    settle();
    frame_->menuAction(QStringLiteral("View Railroad Name File"))->trigger();
    settle();
    auto* document = frame_->mdiArea()->activeSubWindow();
    auto* w = dynamic_cast<BrowseWindow*>(Procedure::owning(document));
    ASSERT_NE(w, nullptr);
    const int designedRows = w->engine()->RowCount();
    ASSERT_EQ(designedRows, w->list()->visibleRows());
    ASSERT_LT(designedRows, 40);

    const auto expectFullPage = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->engine()->RowCount(), w->list()->visibleRows());
        EXPECT_EQ(table(w)->model()->rowCount(), w->list()->visibleRows());
        const int last = table(w)->model()->rowCount() - 1;
        EXPECT_LE(table(w)->rowViewportPosition(last) + table(w)->rowHeight(last),
                  table(w)->viewport()->height())
            << "no row cut off";
        EXPECT_TRUE(w->list()->scrollBarVisible());
    };
    document->showMaximized();
    settle();
    EXPECT_GT(w->list()->visibleRows(), designedRows);
    expectFullPage("maximised");
    document->showNormal();
    settle();
    // Restoring must come back to exactly the number of rows the window opened with, not merely to
    // fewer than when maximised.
    EXPECT_EQ(w->list()->visibleRows(), designedRows);
    expectFullPage("restored");
    document->resize(document->width(), document->height() + 120);
    settle();
    expectFullPage("an edge dragged");
}

// A window closed maximised opens maximised, and restoring it gives back its normal place.
TEST_F(BrowsesInFrame, ASavedMaximisedBrowseOpensMaximised) {
    station.roads(90);
    frame_->frameWindow()->resize(1000, 800);
    settle();
    QFile ini(runtime::testing::AppEnvironment::settingsPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section is named after the procedure. The numbers are dialog units, as the checks at the
    // end of the test show, and describe the normal place of the window, not the maximised one.
    // The file is written and closed before the browse starts, so that the browse finds it on
    // opening.
    ini.write("[Browseroadname]\nMaximize=Yes\nXPosit=40\nYPosit=30\nWidth=360\nHeight=200\n");
    ini.close();
    frame_->menuAction(QStringLiteral("View Railroad Name File"))->trigger();
    settle();
    auto* document = frame_->mdiArea()->activeSubWindow();
    auto* w = dynamic_cast<BrowseWindow*>(Procedure::owning(document));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(document->isMaximized());
    EXPECT_EQ(w->engine()->RowCount(), w->list()->visibleRows());
    EXPECT_GT(w->list()->visibleRows(), 25);
    document->showNormal();
    settle();
    const ui::DialogUnits units = unitsOf(w);
    EXPECT_EQ(document->pos(), units.toPixels(QPoint(40, 30)));
    EXPECT_EQ(w->content()->size(), units.toPixels(QSize(360, 200)));
    EXPECT_EQ(w->engine()->RowCount(), w->list()->visibleRows());
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

// The user browse has a size of its own: it offers no maximise, and a saved maximised state
// does not stretch it into an empty window.
TEST_F(BrowsesInFrame, TheUserBrowseCannotBeMaximised) {
    station.fill(data::FileId::Rruser, {{"Jo Collector", "1 Depot Street", "Springfield"}});
    QFile ini(runtime::testing::AppEnvironment::settingsPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[viewUser]\nMaximize=Yes\nXPosit=40\nYPosit=30\nWidth=300\nHeight=200\n");
    ini.close();
    frame_->menuAction(QStringLiteral("&User Information"))->trigger();
    settle();
    QMdiSubWindow* document = frame_->mdiArea()->activeSubWindow();
    auto* w = dynamic_cast<BrowseWindow*>(Procedure::owning(document));
    ASSERT_NE(w, nullptr);
    // Of the saved state, Maximize=Yes is ignored while the position is still followed, as the
    // check on pos() shows.
    EXPECT_FALSE(document->isMaximized());
    EXPECT_FALSE(document->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(document->pos(), unitsOf(w).toPixels(QPoint(40, 30)));
    // The size the window opened with is the measure for the double click below. It is not
    // compared with the saved width and height.
    const QSize designed = w->content()->size();
    // A double click on the title bar does not maximise it either.
    QTest::mouseDClick(document, Qt::LeftButton, {}, QPoint(document->width() / 2, 8));
    settle();
    EXPECT_FALSE(document->isMaximized());
    EXPECT_EQ(w->content()->size(), designed);
}

}  // namespace
}  // namespace velmora::browse
