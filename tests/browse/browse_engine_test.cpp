// The browse engine over a real ROADNAME file, with a list of a chosen height and a scripted
// update form: the page, scrolling, reloads after changes, select mode, the form's navigation,
// the toolbar and the failures.

#include <gtest/gtest.h>

#include "browse/browse_list.h"
#include "browse/lookup_browses.h"
#include "browse_harness.h"
#include "data/warnings.h"
#include "support/child_station.h"

using namespace velmora;
using namespace velmora::browse;
using runtime::CallResult;
using runtime::ResponseCancelled;
using runtime::ResponseCompleted;
using test::BrowseHarness;
using Strings = std::vector<std::string>;

namespace {

constexpr int kMarks = data::roadname::RPTMARK;
// kMarks numbers a field of the record and goes to h.buffer(); this one numbers a field of a list
// row and goes to h.column() and h.highlighted(). The two are not interchangeable.
constexpr int kMarksColumn = 1;  // row field of the marks

// A form step that changes the marks of the record it was called for and saves it.
test::ScriptedForm::Step changeMarksTo(std::string marks, int32_t navigation = 0) {
    // Captured by value, because the step runs later, inside a press, when the arguments of this
    // call are gone.
    return [marks, navigation](data::DataFile& file, int32_t) {
        file.record().setString(kMarks, marks);
        EXPECT_EQ(file.put(), 0);
        return CallResult{ResponseCompleted, navigation};
    };
}

// A form step that leaves the file alone. A completed response with a navigation other than 0
// makes the browse move that way and call the form again; 0 ends the round.
test::ScriptedForm::Step answer(int32_t response, int32_t navigation = 0) {
    return [response, navigation](data::DataFile&, int32_t) {
        return CallResult{response, navigation};
    };
}

// A fresh browse for each test, on a list five rows high and on the home the parameter gives. The
// expected pages count on that height: below R001 to R005 comes R006 to R010.
class EngineTest : public ::testing::TestWithParam<test::Home> {
  protected:
    BrowseHarness h{roadnameBrowseSpec(), 5, GetParam()};

    // Fills the file with R001 onwards and then opens the browse, in this order because the start
    // reads the first page. The request picks the mode: 0 browses, RequestSelect selects.
    void startWith(int records, int32_t request = 0) {
        h.addRoads(BrowseHarness::numberedMarks(records));
        h.start(request);
    }
    Strings marks() const { return h.column(kMarksColumn); }
    // The marks from first to last, both included: range(8, 12) is R008 to R012. Mark i stands at
    // index i - 1 of the numbered list.
    static Strings range(int first, int last) {
        Strings out;
        for (int i = first; i <= last; ++i) {
            out.push_back(BrowseHarness::numberedMarks(last).at(i - 1));
        }
        return out;
    }
};

VELMORA_ON_BOTH_HOMES(EngineTest);

}  // namespace

TEST_P(EngineTest, EmptyFileGivesAnEmptyPageWhereOnlyAddWorks) {
    h.start();
    EXPECT_EQ(h.browse->RowCount(), 0);
    // Row 0 stands for no highlight; rows count from 1.
    EXPECT_EQ(h.currentRow(), 0);
    EXPECT_FALSE(h.browse->buttonEnabled(ChangeButton));
    EXPECT_FALSE(h.browse->buttonEnabled(DeleteButton));
    EXPECT_TRUE(h.browse->buttonEnabled(InsertButton));
    EXPECT_FALSE(h.list.scrollBar);
    EXPECT_FALSE(h.toolbar.isEnabled(runtime::ToolbarChange));
    EXPECT_FALSE(h.toolbar.isEnabled(runtime::ToolbarDelete));

    h.send(BrowseEvent::newSelection(/*rightButton=*/true));
    ASSERT_EQ(h.window.menus.size(), 1u);
    // The tilde marks an item that can't be chosen. With no record that is everything but Add; the
    // menu over four roads in select mode, further down, has no tilde.
    EXPECT_EQ(h.window.menus[0],
              "&Add a RailRoad|~&View/Change the Highlighted RailRoad|~&Delete the Highlighted "
              "RailRoad|-|~&Select the Highlighted RailRoad");

    // These keys go through the Change and Delete buttons, which are disabled here, so the form
    // must not be called.
    h.key(ListKey::DoubleClick);
    h.key(ListKey::Delete);
    EXPECT_TRUE(h.form.calls.empty()) << "nothing to change or delete";

    h.key(ListKey::Insert);
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestInsert);
    EXPECT_EQ(h.form.calls[0].currentRecord, 0) << "the form adds rather than overwrites";
    EXPECT_TRUE(h.form.calls[0].buffer.isBlank(kMarks));
    EXPECT_TRUE(h.boxes.shown().empty()) << "the end of the order is never reported";
}

TEST_P(EngineTest, FewerRecordsThanRowsHideTheScrollBarAndPagingMovesTheHighlight) {
    startWith(3);
    EXPECT_EQ(marks(), range(1, 3));
    EXPECT_FALSE(h.list.scrollBar);
    // Nothing is left to read below, so the page stays and the highlight moves down instead, held
    // at row 3, the last one filled.
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(h.currentRow(), 3);
    EXPECT_EQ(h.buffer(kMarks), "R003");
    h.scroll(ScrollAction::RowDown);
    EXPECT_EQ(h.currentRow(), 3);
    EXPECT_EQ(marks(), range(1, 3));
    h.scroll(ScrollAction::PageUp);
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_EQ(marks(), range(1, 3));
    EXPECT_TRUE(h.boxes.shown().empty());
}

TEST_P(EngineTest, RowDownAtTheBottomScrollsOnAMiddlePageAndStopsOnTheLast) {
    startWith(12);
    EXPECT_EQ(marks(), range(1, 5));
    EXPECT_TRUE(h.list.scrollBar);
    h.click(5);
    h.resetReads();
    // From the bottom row a step down reads one record more and drops the top one: R001 to R005
    // becomes R002 to R006, with the highlight still on row 5.
    h.scroll(ScrollAction::RowDown);
    EXPECT_EQ(marks(), range(2, 6));
    EXPECT_EQ(h.currentRow(), 5);
    EXPECT_EQ(h.buffer(kMarks), "R006");
    EXPECT_EQ(h.reads(), 2) << "the anchor row and the new one";

    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.currentRow(), 5);
    // The highlight is on the last record of the file, so there is nothing to bring in and neither
    // the page nor the row changes.
    h.scroll(ScrollAction::RowDown);
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.currentRow(), 5);

    h.click(1);
    // The same at the other end: from the top row, R007 comes in above and R012 leaves the page.
    h.scroll(ScrollAction::RowUp);
    EXPECT_EQ(marks(), range(7, 11));
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_EQ(h.buffer(kMarks), "R007");
}

TEST_P(EngineTest, PagingStopsAtTheEndsAndMovesTheHighlightByWhatWasLeft) {
    startWith(12);
    h.click(3);
    // The first page has nothing above it, so the whole page height goes to the highlight: 3 - 5
    // is below 1 and stops at row 1.
    h.scroll(ScrollAction::PageUp);
    EXPECT_EQ(marks(), range(1, 5));
    EXPECT_EQ(h.currentRow(), 1) << "up by the five rows that could not be read";

    h.resetReads();
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(marks(), range(6, 10));
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_EQ(h.reads(), 6) << "the anchor and a page";

    // Below R010 there are just R011 and R012. The page moves by those two and the highlight by
    // the other three, from row 1 to row 4.
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.currentRow(), 4) << "two rows read, three left: down by three";
    // Now nothing can be read: row 4 plus 5 is held at row 5.
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(h.currentRow(), 5);
    EXPECT_EQ(h.buffer(kMarks), "R012");

    h.scroll(ScrollAction::Top);
    EXPECT_EQ(marks(), range(1, 5));
    EXPECT_EQ(h.currentRow(), 1);
    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.currentRow(), 5);
    EXPECT_TRUE(h.boxes.shown().empty());
}

TEST_P(EngineTest, AChangeThatMovesTheRecordPutsItOnTopOrAsLowAsTheEndNeeds) {
    startWith(12);
    h.click(3);
    // R0055 sorts between R005 and R006. Enough records follow it to fill the page, so the changed
    // record goes on top.
    h.form.steps.push_back(changeMarksTo("R0055"));
    h.press(ChangeButton);
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestChange);
    // The form is handed the record as it was before the change.
    EXPECT_EQ(h.form.calls[0].buffer.trimmed(kMarks), "R003");
    EXPECT_EQ(marks(), (Strings{"R0055", "R006", "R007", "R008", "R009"}));
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_EQ(h.buffer(kMarks), "R0055");

    h.click(1);
    // After R0115 comes R012 alone, so the page is filled up from above with R009, R010 and R011,
    // which puts the record on row 4.
    h.form.steps.push_back(changeMarksTo("R0115"));
    h.press(ChangeButton);
    EXPECT_EQ(marks(), (Strings{"R009", "R010", "R011", "R0115", "R012"}));
    EXPECT_EQ(h.currentRow(), 4);
    EXPECT_EQ(h.buffer(kMarks), "R0115");
}

TEST_P(EngineTest, ACancelledInsertOrChangeRebuildsTheSamePage) {
    startWith(12);
    h.scroll(ScrollAction::PageDown);
    h.click(3);
    // The insert blanks the buffer before the form opens. After the cancel the browse has to fetch
    // R008 again and leave it on row 3, not move it to the top as a completed change would.
    h.form.steps.push_back(answer(ResponseCancelled));
    h.press(InsertButton);
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestInsert);
    EXPECT_TRUE(h.form.calls[0].buffer.isBlank(kMarks));
    EXPECT_EQ(h.form.calls[0].currentRecord, 0);
    EXPECT_EQ(marks(), range(6, 10));
    EXPECT_EQ(h.currentRow(), 3);
    EXPECT_EQ(h.buffer(kMarks), "R008");

    h.form.steps.push_back(answer(ResponseCancelled));
    h.press(ChangeButton);
    EXPECT_EQ(marks(), range(6, 10));
    EXPECT_EQ(h.currentRow(), 3);
}

TEST_P(EngineTest, ACompletedInsertShowsTheNewRecordAndRebuildsTheStops) {
    h.start();
    // An empty file has no ends to make stops from, so they are blank, at the six characters of
    // the marks.
    EXPECT_EQ(h.browse->thumbStops(1)[0], "      ");
    h.form.steps.push_back([](data::DataFile& file, int32_t) {
        file.record().setString(kMarks, "BN");
        file.record().setString(data::roadname::ROADNAMES, "Burlington Northern");
        EXPECT_EQ(file.add(), 0);
        return CallResult{ResponseCompleted, 0};
    });
    h.key(ListKey::Insert);
    EXPECT_EQ(marks(), Strings{"BN"});
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_TRUE(h.browse->buttonEnabled(ChangeButton));
    // With a single record the first and the last are the same, so every stop between them is BN,
    // padded to six characters.
    for (const std::string& stop : h.browse->thumbStops(1)) {
        EXPECT_EQ(stop, "BN    ");
    }
}

// The ends the stops are made from are read again only when something may have changed them:
// another station's new first or last record, or one of this program's, shows on regaining the
// focus; a focus without a change keeps them.
TEST_P(EngineTest, TheStopsFollowEveryChangeOfTheEndsWhoeverMadeIt) {
    h.addRoads({"CSX", "MP", "SP"});
    h.start();
    // Stop 0 is the first record of the order and stop 99 the last, so these two show whether the
    // ends have been read again.
    ASSERT_EQ(h.browse->thumbStops(1)[0], "CSX   ");
    ASSERT_EQ(h.browse->thumbStops(1)[99], "SP    ");
    const auto focus = [&] { h.send(BrowseEvent::window(EventKind::GainedFocus)); };
    const auto stops = [&] {
        return std::pair(h.browse->thumbStops(1)[0], h.browse->thumbStops(1)[99]);
    };
    // Another station adds a new last railroad.
    ASSERT_EQ(test::inChild([&] {
                  std::unique_ptr<data::Store> other = test::storeLike(h.store);
                  data::DataFile roadname(data::FileId::Roadname, *other);
                  if (roadname.open() != 0)
                      return 1;
                  roadname.record().clear();
                  roadname.record().setString(kMarks, "UP");
                  return roadname.add() == 0 ? 0 : 2;
              }),
              0);
    focus();
    EXPECT_EQ(stops(), std::pair(std::string("CSX   "), std::string("UP    ")));
    // A second focus with no change in between must give the same stops.
    focus();
    EXPECT_EQ(stops(), std::pair(std::string("CSX   "), std::string("UP    ")));
    // This program removes the first one, through another instance of the file.
    data::DataFile mine(data::FileId::Roadname, h.store);
    ASSERT_EQ(mine.open(), 0);
    mine.record().setString(kMarks, "CSX");
    // The record is fetched by its key first, because remove() takes away the record the file
    // stands on.
    ASSERT_EQ(mine.get(data::roadname::ROADNAME), 0);
    ASSERT_EQ(mine.remove(), 0);
    focus();
    EXPECT_EQ(stops(), std::pair(std::string("MP    "), std::string("UP    ")));
}

TEST_P(EngineTest, DeletingTheLastRowHighlightsTheNewLastRow) {
    startWith(12);
    // Removes the record the browse has fetched for the form, so the browse must have read the
    // highlighted one before the call.
    auto removeIt = [](data::DataFile& file, int32_t request) {
        EXPECT_EQ(request, runtime::RequestDelete);
        EXPECT_EQ(file.remove(), 0);
        return CallResult{ResponseCompleted, 0};
    };
    h.click(5);
    h.form.steps.push_back(removeIt);
    // R005 goes from the bottom row. R006 fills the page from below, while the highlight moves up
    // to R004 on row 4.
    h.press(DeleteButton);
    EXPECT_EQ(marks(), (Strings{"R001", "R002", "R003", "R004", "R006"}));
    EXPECT_EQ(h.currentRow(), 4);
    EXPECT_EQ(h.buffer(kMarks), "R004");

    h.scroll(ScrollAction::Bottom);
    h.form.steps.push_back(removeIt);
    // Nothing follows R012, so the page is filled from above with R007 and the highlight stays on
    // row 5, now R011.
    h.press(DeleteButton);
    EXPECT_EQ(marks(), range(7, 11));
    EXPECT_EQ(h.currentRow(), 5);
    EXPECT_EQ(h.buffer(kMarks), "R011");

    // Row 2 of R007 to R011 is R008. Once it is gone no record is left below R011, so R006 comes
    // in on top and R009 ends up on row 3.
    h.click(2);
    h.form.steps.push_back(removeIt);
    h.press(DeleteButton);
    EXPECT_EQ(marks(), (Strings{"R006", "R007", "R009", "R010", "R011"}));
    EXPECT_EQ(h.buffer(kMarks), "R009") << "the row that moved into its place";
}

TEST_P(EngineTest, DeletingTheOnlyRecordEmptiesThePage) {
    startWith(1);
    h.form.steps.push_back([](data::DataFile& file, int32_t) {
        EXPECT_EQ(file.remove(), 0);
        return CallResult{ResponseCompleted, 0};
    });
    h.press(DeleteButton);
    EXPECT_EQ(h.browse->RowCount(), 0);
    EXPECT_EQ(h.currentRow(), 0);
    EXPECT_FALSE(h.browse->buttonEnabled(ChangeButton));
    EXPECT_FALSE(h.browse->buttonEnabled(DeleteButton));
    // The deleted record must not stay behind in the buffer when no row is left to replace it.
    EXPECT_TRUE(h.file.record().isBlank(kMarks));
}

TEST_P(EngineTest, ARecordDeletedElsewhereIsNotHandedToTheForm) {
    startWith(6);
    h.click(2);
    // Another window removes the highlighted record behind the browse's back.
    h.file.record().setString(kMarks, "R002");
    ASSERT_EQ(h.file.get(data::roadname::ROADNAME), 0);
    ASSERT_EQ(h.file.remove(), 0);
    // The page still shows R002. Change reads the record again before it calls the form, finds it
    // gone, and loads the page anew without it.
    h.press(ChangeButton);
    EXPECT_TRUE(h.form.calls.empty());
    EXPECT_EQ(marks(), (Strings{"R001", "R003", "R004", "R005", "R006"}));
}

TEST_P(EngineTest, RegainingTheFocusPutsTheHighlightedRecordOnTop) {
    startWith(12);
    h.click(3);
    // Regaining the focus builds the page again from the highlighted record, so R003 moves from
    // row 3 to the top.
    h.send(BrowseEvent::window(EventKind::GainedFocus));
    EXPECT_EQ(marks(), range(3, 7));
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_EQ(h.buffer(kMarks), "R003");

    // Near the end it sits as low as needed to fill the page.
    h.scroll(ScrollAction::Bottom);
    h.click(4);
    // R011 has just R012 after it, so the page is filled from above and stays R008 to R012.
    h.send(BrowseEvent::window(EventKind::Resized));
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.buffer(kMarks), "R011");
}

TEST_P(EngineTest, AShorterListIsRefilledToItsNewHeightOnResize) {
    startWith(12);
    // The resize reads the new height from the list. The highlight is on R001, so the shorter and
    // the taller page both begin there.
    h.list.rows = 3;
    h.send(BrowseEvent::window(EventKind::Resized));
    EXPECT_EQ(marks(), range(1, 3));
    h.list.rows = 8;
    h.send(BrowseEvent::window(EventKind::Resized));
    EXPECT_EQ(marks(), range(1, 8));
}

TEST_P(EngineTest, SelectModeOpensAtTheValueInTheBuffer) {
    h.addRoads(BrowseHarness::numberedMarks(12));
    // Set before the start, which looks for this value. It is in lower case and not in the file;
    // it falls between R004 and R005, so the page opens at R005.
    h.file.record().setString(kMarks, "r0045");
    h.start(runtime::RequestSelect);
    EXPECT_EQ(marks(), range(5, 9));
    EXPECT_EQ(h.currentRow(), 1);
    EXPECT_TRUE(h.browse->buttonEnabled(SelectButton));
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarSelect));

    h.click(2);
    h.press(SelectButton);
    EXPECT_EQ(h.window.closesPosted, 1);
    EXPECT_EQ(h.browse->closingResponse(), ResponseCompleted);
    EXPECT_EQ(h.buffer(kMarks), "R006");
    // The name shows that the chosen record was read in full, and that the buffer does not still
    // hold the value searched for.
    EXPECT_EQ(h.buffer(data::roadname::ROADNAMES), "R006 Railway") << "the whole record";
}

TEST_P(EngineTest, SelectModeAfterTheLastKeyShowsTheLastPage) {
    h.addRoads(BrowseHarness::numberedMarks(12));
    // No key is at or after ZZZ, so there is no record to open at; the last page is shown with its
    // last row highlighted.
    h.file.record().setString(kMarks, "ZZZ");
    h.start(runtime::RequestSelect);
    EXPECT_EQ(marks(), range(8, 12));
    EXPECT_EQ(h.currentRow(), 5);

    h.click(3);
    h.press(ExitButton);
    EXPECT_EQ(h.window.closesPosted, 1);
    EXPECT_EQ(h.browse->closingResponse(), ResponseCancelled);
    EXPECT_EQ(h.buffer(data::roadname::ROADNAMES), "R010 Railway")
        << "Exit leaves the highlighted record in the buffer";
}

TEST_P(EngineTest, SelectOnAnEmptyPageAnswersCompletedWithABlankBuffer) {
    // A value to search for, which must not survive: with nothing to choose, a completed answer
    // has to come with a blank record, or the caller would take BN for a choice.
    h.file.record().setString(kMarks, "BN");
    h.start(runtime::RequestSelect);
    EXPECT_EQ(h.browse->RowCount(), 0);
    EXPECT_TRUE(h.browse->buttonEnabled(SelectButton));
    h.press(SelectButton);
    EXPECT_EQ(h.browse->closingResponse(), ResponseCompleted);
    EXPECT_TRUE(h.file.record().isBlank(kMarks));
    EXPECT_TRUE(h.file.record().isBlank(data::roadname::ROADNAMES));
}

TEST_P(EngineTest, DoubleClickSelectsInSelectModeAndChangesInBrowseMode) {
    h.addRoads(BrowseHarness::numberedMarks(4));
    h.start(runtime::RequestSelect);
    h.key(ListKey::DoubleClick);
    EXPECT_EQ(h.window.closesPosted, 1);
    EXPECT_TRUE(h.form.calls.empty());

    // The mode is fixed at the start, so browse mode needs a second browse beside the one opened
    // to select.
    BrowseHarness b{roadnameBrowseSpec(), 5, GetParam()};
    b.addRoads(BrowseHarness::numberedMarks(4));
    b.start();
    EXPECT_FALSE(b.browse->buttonEnabled(SelectButton));
    b.press(SelectButton);
    EXPECT_EQ(b.window.closesPosted, 0) << "Select is disabled in browse mode";
    b.click(2);
    b.key(ListKey::DoubleClick);
    ASSERT_EQ(b.form.calls.size(), 1u);
    EXPECT_EQ(b.form.calls[0].request, runtime::RequestChange);
    EXPECT_EQ(b.form.calls[0].buffer.trimmed(kMarks), "R002");
}

TEST_P(EngineTest, KeysOfTheListPressTheButtons) {
    startWith(4);
    h.click(2);
    // The form's calls are kept in the order of the keys: Ctrl+Enter asks for a change, Delete for
    // a deletion, Insert for a new record.
    h.key(ListKey::CtrlEnter);
    h.key(ListKey::Delete);
    h.key(ListKey::Insert);
    ASSERT_EQ(h.form.calls.size(), 3u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestChange);
    EXPECT_EQ(h.form.calls[1].request, runtime::RequestDelete);
    EXPECT_EQ(h.form.calls[2].request, runtime::RequestInsert);
}

TEST_P(EngineTest, TheRightClickMenuFollowsThePageAndPressesItsButton) {
    startWith(4, runtime::RequestSelect);
    h.click(3);
    // Menu answers count from 1, so 2 is View/Change.
    h.window.menuAnswers.push_back(2);
    h.send(BrowseEvent::newSelection(true));
    ASSERT_EQ(h.window.menus.size(), 1u);
    EXPECT_EQ(h.window.menus[0],
              "&Add a RailRoad|&View/Change the Highlighted RailRoad|&Delete the Highlighted "
              "RailRoad|-|&Select the Highlighted RailRoad");
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestChange);
    EXPECT_EQ(h.form.calls[0].buffer.trimmed(kMarks), "R003");

    // The separator is not counted: Add, Change and Delete are 1 to 3, and Select after the line
    // is 4.
    h.window.menuAnswers.push_back(4);
    h.send(BrowseEvent::newSelection(true));
    EXPECT_EQ(h.window.closesPosted, 1) << "the fourth item is Select";

    h.window.menuAnswers.push_back(0);
    // Set on the list itself, without telling the browse, which has to take the row from the list
    // when the right click arrives.
    h.list.selected = 4;  // the right click highlighted another row
    h.send(BrowseEvent::newSelection(true));
    EXPECT_EQ(h.form.calls.size(), 1u) << "dismissing the menu does nothing";
    EXPECT_EQ(h.currentRow(), 4);
    h.scroll(ScrollAction::RowUp);
    EXPECT_EQ(h.buffer(kMarks), "R003") << "the keys go on from the row the click chose";
}

TEST_P(EngineTest, AnEventArrivingWhileTheMenuIsOpenWaitsForTheMenu) {
    startWith(12);
    // Runs inside the browse's own call of the menu, so handle() is entered a second time before
    // the first event is finished. The page must not move until the menu returns, or the choice
    // would fall on another record.
    h.window.whileMenuOpen = [this] {
        h.browse->handle(BrowseEvent::scrolled(ScrollAction::PageDown));
        EXPECT_EQ(marks(), range(1, 5)) << "not in the middle of the right click";
    };
    h.send(BrowseEvent::newSelection(true));
    EXPECT_EQ(marks(), range(6, 10)) << "taken up once the menu has gone";
}

TEST_P(EngineTest, NewSelectionsAreCoalesced) {
    startWith(12);
    // Given straight to handle(), so that what the browse posts stays in the queue to be counted
    // until drain() delivers it.
    h.browse->handle(BrowseEvent::scrolled(ScrollAction::PageDown));
    h.browse->handle(BrowseEvent::scrolled(ScrollAction::RowDown));
    int selections = 0;
    for (const BrowseEvent& e : h.window.posted) {
        selections += e.kind == EventKind::NewSelection;
    }
    EXPECT_EQ(selections, 1);
    h.drain();
    // The flag has to be cleared on delivery; left set, it would keep the next selection from
    // being posted.
    EXPECT_FALSE(h.browse->state().SelectionPosted);
    // The page down leaves the highlight on R006 and the row down moves it to R007. The single
    // selection fetches the row that is current at the end.
    EXPECT_EQ(h.buffer(kMarks), "R007");
}

TEST_P(EngineTest, TheFormsNavigationMovesThroughTheOrderAndCallsTheFormAgain) {
    startWith(12);
    h.click(3);
    // Each completed answer names the next move, so the record in one call is where the answer
    // before it led. The last answer, cancelled and without a navigation, ends the chain.
    h.form.steps = {
        answer(ResponseCompleted, runtime::ToolbarNextRecord),
        answer(ResponseCompleted, runtime::ToolbarNextPage),
        answer(ResponseCompleted, runtime::ToolbarPriorRecord),
        answer(ResponseCompleted, runtime::ToolbarLastPage),
        answer(ResponseCompleted, runtime::ToolbarPriorPage),
        answer(ResponseCompleted, runtime::ToolbarFirstPage),
        answer(ResponseCompleted, runtime::ToolbarInsert),
        answer(ResponseCancelled, 0),
    };
    // One press sets off all eight calls; the browse goes round by itself.
    h.press(ChangeButton);
    ASSERT_EQ(h.form.calls.size(), 8u);
    Strings seen;
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(h.form.calls[i].request, runtime::RequestChange) << i;
        seen.push_back(h.form.calls[i].buffer.trimmed(kMarks));
    }
    // R003 on top, one down; R004 on top, a page down (four read, so down by one); R009 on
    // top, one up; the last page; a page up from the last row (the highlight keeps its row);
    // the first page.
    EXPECT_EQ(seen, (Strings{"R003", "R004", "R009", "R008", "R012", "R007", "R001"}));
    EXPECT_EQ(h.form.calls[7].request, runtime::RequestInsert) << "a change turned into an insert";
    EXPECT_TRUE(h.form.calls[7].buffer.isBlank(kMarks));
    EXPECT_EQ(h.form.calls[7].currentRecord, 0);
    // When the chain ends, the request is cleared along with the waiting, so the browse takes
    // events again.
    EXPECT_FALSE(h.browse->waitingForForm());
    EXPECT_EQ(h.browse->state().BrowseRequest, 0);
    EXPECT_TRUE(h.boxes.shown().empty());
}

TEST_P(EngineTest, InsertingAgainThroughTheFormStartsFromABlankRecord) {
    startWith(3);
    auto addRoad = [](std::string marks, int32_t navigation) {
        return [marks, navigation](data::DataFile& file, int32_t request) {
            EXPECT_EQ(request, runtime::RequestInsert);
            // The second call is the one that matters: A1 has just been saved from this buffer,
            // and its marks must not turn up in the next new record.
            EXPECT_TRUE(file.record().isBlank(kMarks));
            file.record().setString(kMarks, marks);
            EXPECT_EQ(file.add(), 0);
            return CallResult{ResponseCompleted, navigation};
        };
    };
    // After an insert, Next Record asks for another one; the 0 of the second answer stops there.
    h.form.steps = {addRoad("A1", runtime::ToolbarNextRecord), addRoad("A2", 0)};
    h.press(InsertButton);
    EXPECT_EQ(h.form.calls.size(), 2u);
    // Five records fill the five rows exactly, so A2 can't go on top: A1 takes the row above it.
    EXPECT_EQ(marks(), (Strings{"A1", "A2", "R001", "R002", "R003"}));
    EXPECT_EQ(h.buffer(kMarks), "A2");
}

TEST_P(EngineTest, EventsWhileTheFormIsOpenWaitForIt) {
    startWith(12);
    // Keeps the form open after the press has returned, so that events can arrive in between.
    h.form.holdAnswer = true;
    h.press(ChangeButton);
    EXPECT_TRUE(h.browse->waitingForForm());
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(marks(), range(1, 5)) << "the page stays while the form has the user";
    // The answer ends the waiting, and the drain then delivers the page down that was held back.
    h.form.answerNow();
    h.drain();
    EXPECT_FALSE(h.browse->waitingForForm());
    EXPECT_EQ(marks(), range(6, 10));
}

TEST_P(EngineTest, TheToolbarFollowsTheBrowseAndDrivesIt) {
    startWith(12);
    EXPECT_EQ(h.browse->state().ToolbarMode, 2);
    // Walks the controls by number, which needs the constants from ToolbarLastPage to
    // ToolbarLocate to lie in one run.
    for (int32_t c = runtime::ToolbarLastPage; c <= runtime::ToolbarLocate; ++c) {
        EXPECT_TRUE(h.toolbar.isEnabled(c)) << c;
    }
    EXPECT_FALSE(h.toolbar.isEnabled(runtime::ToolbarSelect));
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarInsert));
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarChange));
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarHelp));
    EXPECT_FALSE(h.toolbar.isEnabled(runtime::ToolbarHistory));
    EXPECT_EQ(h.toolbar.tips[runtime::ToolbarInsert], "Insert a new Record");
    EXPECT_EQ(h.toolbar.tips[runtime::ToolbarPriorRecord], "Go to the Prior Record");

    // The toolbar's controls reach the browse as button presses, under the toolbar's own numbers;
    // hence the cast.
    h.press(static_cast<BrowseControl>(runtime::ToolbarNextPage));
    EXPECT_EQ(marks(), range(6, 10));
    h.press(static_cast<BrowseControl>(runtime::ToolbarLastPage));
    EXPECT_EQ(marks(), range(8, 12));
    // The last page leaves the highlight on row 5, so the prior record is row 4 of the same page.
    h.press(static_cast<BrowseControl>(runtime::ToolbarPriorRecord));
    EXPECT_EQ(h.currentRow(), 4);
    h.press(static_cast<BrowseControl>(runtime::ToolbarFirstPage));
    EXPECT_EQ(marks(), range(1, 5));
    h.press(static_cast<BrowseControl>(runtime::ToolbarNextRecord));
    EXPECT_EQ(h.currentRow(), 2);
    h.press(static_cast<BrowseControl>(runtime::ToolbarHelp));
    EXPECT_EQ(h.window.helps, 1);
    h.press(static_cast<BrowseControl>(runtime::ToolbarSelect));
    EXPECT_EQ(h.window.closesPosted, 0) << "Select is disabled in browse mode";

    // Change takes the row the toolbar moved to: the first page and one record on is R002.
    h.press(static_cast<BrowseControl>(runtime::ToolbarChange));
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].buffer.trimmed(kMarks), "R002");
}

TEST_P(EngineTest, ToolbarSelectPressesSelectInSelectMode) {
    startWith(4, runtime::RequestSelect);
    h.click(2);
    // The same press that does nothing in browse mode closes the window here with the highlighted
    // record.
    h.press(static_cast<BrowseControl>(runtime::ToolbarSelect));
    EXPECT_EQ(h.window.closesPosted, 1);
    EXPECT_EQ(h.browse->closingResponse(), ResponseCompleted);
    EXPECT_EQ(h.buffer(kMarks), "R002");
}

TEST_P(EngineTest, NoStepReadsMoreThanAPageAndAProbeWhateverTheFileSize) {
    // Far more records than the limit of eight reads, so a step that walked through the file would
    // be caught.
    startWith(300);
    struct Step {
        const char* name;
        BrowseEvent event;
    };
    const Step steps[] = {
        {"page down", BrowseEvent::scrolled(ScrollAction::PageDown)},
        {"page up", BrowseEvent::scrolled(ScrollAction::PageUp)},
        {"bottom", BrowseEvent::scrolled(ScrollAction::Bottom)},
        {"top", BrowseEvent::scrolled(ScrollAction::Top)},
        {"row down", BrowseEvent::scrolled(ScrollAction::RowDown)},
        {"locate", BrowseEvent::typed('r')},
        {"thumb", BrowseEvent::thumbDragged(40)},
    };
    for (const Step& step : steps) {
        // Cleared before each step: the limit holds for one step, while the position runs on from
        // the step before.
        h.resetReads();
        h.send(step.event);
        // A page, the probe, and the anchor rows a read restarts from.
        EXPECT_LE(h.reads(), 5 + 1 + 2) << step.name;
        EXPECT_EQ(h.browse->RowCount(), 5) << step.name;
    }
}

// What each step asks of the list and the toolbar: the list is handed the finished page once
// (and keeps the highlight it is given after that), the toolbar is told only what changes on it,
// and no step reads more than the page, the probe and the anchor it restarts from.
TEST(EngineStepCosts, EachStepHandsTheListOnePageAndLeavesAnUnchangedToolbarAlone) {
    constexpr int kRows = 20;
    BrowseHarness h{roadnameBrowseSpec(), kRows};
    Strings marks;
    // A hundred roads under each of six letters, 600 in all and already in order, so a typed
    // letter lands well away from the page shown.
    for (const char* prefix : {"A", "B", "C", "D", "E", "F"}) {
        const Strings some = BrowseHarness::numberedMarks(100, prefix);
        marks.insert(marks.end(), some.begin(), some.end());
    }
    h.addRoads(marks);
    h.start();
    struct Step {
        const char* name;
        BrowseEvent event;
        int pages;  // how often the list is handed a page
    };
    // The order counts: Bottom leaves the highlight on row 20 and so makes room for a row up
    // inside the page. Steps that stay on the page hand the list nothing, hence their 0.
    const Step steps[] = {
        {"typed letter", BrowseEvent::typed('c'), 1},
        {"page down", BrowseEvent::scrolled(ScrollAction::PageDown), 1},
        {"another letter", BrowseEvent::typed('e'), 1},
        {"page up", BrowseEvent::scrolled(ScrollAction::PageUp), 1},
        {"row down inside the page", BrowseEvent::scrolled(ScrollAction::RowDown), 0},
        {"bottom", BrowseEvent::scrolled(ScrollAction::Bottom), 1},
        {"row up inside the page", BrowseEvent::scrolled(ScrollAction::RowUp), 0},
        {"top", BrowseEvent::scrolled(ScrollAction::Top), 1},
    };
    for (const Step& step : steps) {
        h.list.pagesShown = 0;
        h.toolbar.enabledSets = 0;
        h.toolbar.tipSets = 0;
        h.resetReads();
        h.send(step.event);
        EXPECT_EQ(h.list.pagesShown, step.pages) << step.name;
        // A page of twenty and one read more, 21 at the most.
        EXPECT_LE(h.reads(), kRows + 1) << step.name;
        EXPECT_EQ(h.toolbar.enabledSets, 0) << step.name;
        EXPECT_EQ(h.toolbar.tipSets, 0) << step.name;
        EXPECT_EQ(h.browse->RowCount(), kRows) << step.name;
        // The list must show the row the browse works with, also after a new page was put in.
        EXPECT_EQ(h.list.selected, h.currentRow()) << step.name;
    }
    EXPECT_EQ(h.highlighted(kMarksColumn), "A001");

    // Another window left the toolbar otherwise: the browse's next step puts it right.
    h.toolbar.setEnabled(runtime::ToolbarChange, false);
    h.toolbar.setToolTip(runtime::ToolbarInsert, "Add");
    // A browse that went by what it had set last would see no difference and leave the toolbar
    // wrong; it has to compare with the toolbar as it stands.
    h.scroll(ScrollAction::PageDown);
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarChange));
    EXPECT_EQ(h.toolbar.tips[runtime::ToolbarInsert], "Insert a new Record");
}

TEST_P(EngineTest, AReadErrorWarnsOnceAndClosesTheBrowse) {
    startWith(12);
    // The browse reads through this same file object, so its next read fails.
    h.file.close();
    h.scroll(ScrollAction::PageDown);
    // A page down wants several records; the first failure has to stop the reading, or a box would
    // come up for each.
    ASSERT_EQ(h.boxes.shown().size(), 1u);
    EXPECT_EQ(h.boxes.shown()[0].caption, "Record Retrieval Error");
    EXPECT_NE(h.boxes.shown()[0].text.find("roadname file"), std::string::npos)
        << h.boxes.shown()[0].text;
    EXPECT_EQ(h.window.closesPosted, 1);
    EXPECT_EQ(marks(), range(1, 5)) << "the page keeps what it had";
    // Cancelled, so that a caller does not take the buffer for a chosen record.
    EXPECT_EQ(h.browse->closingResponse(), ResponseCancelled);
}

TEST_P(EngineTest, AViewThatCannotBeSetIsReportedAndTheBrowseGoesOn) {
    startWith(12);
    h.file.close();
    // A jump to the top sets the view anew, where a page down reads on from the page. The setting
    // fails first and the reading after it, hence two captions in this order.
    h.scroll(ScrollAction::Top);
    ASSERT_GE(h.boxes.shown().size(), 2u);
    EXPECT_EQ(h.boxes.shown()[0].caption, "View Open Error");
    EXPECT_EQ(h.boxes.shown().back().caption, "Record Retrieval Error");
}
