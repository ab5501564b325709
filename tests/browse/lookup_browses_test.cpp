// Where the scale, category and user browses depart from the railroad browse: record order
// and positioning on the file's current record, the approximate thumb, the menu texts, and
// the reduced user browse.

#include <gtest/gtest.h>

#include "browse/browse_list.h"
#include "browse/lookup_browses.h"
#include "browse_harness.h"

using namespace velmora;
using namespace velmora::browse;
using runtime::CallResult;
using runtime::ResponseCompleted;
using test::BrowseHarness;
using Strings = std::vector<std::string>;

namespace {

constexpr int kScale = data::scales::SCALE;

// Three rows per page, so lists of six or seven scales span several pages. No home is passed,
// unlike in the railroad tests.
class ScalesTest : public ::testing::Test {
  protected:
    BrowseHarness h{scalesBrowseSpec(), 3};
    void addScales(const Strings& scales) {
        h.add(scales, [](data::Record& r, const std::string& s) { r.setString(kScale, s); });
    }
    Strings scales() const { return h.column(0); }
    // Reads the browse's own state, which can be checked even where the list control is not shown
    // a scroll bar.
    int thumb() const { return h.browse->state().ThumbPosition; }
};

}  // namespace

// The scales are deliberately not in alphabetical order, so a list sorted by name would fail at
// once.
TEST_F(ScalesTest, ListsScalesInTheOrderTheyWereEntered) {
    addScales({"HO", "N", "O", "G", "Z", "S"});
    h.start();
    EXPECT_EQ(scales(), (Strings{"HO", "N", "O"}));
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(scales(), (Strings{"G", "Z", "S"}));
}

TEST_F(ScalesTest, AnAddedScaleIsShownWhereItWasEntered) {
    addScales({"HO", "N", "O", "G"});
    h.start();
    // Takes the place of the model form for one call: it adds the record itself and reports
    // completion. It has to be queued before the button is pressed.
    h.form.steps.push_back([](data::DataFile& file, int32_t) {
        // AA would come first by name. Seeing it at the end of the last page shows that the browse
        // went to the new record in entry order.
        file.record().setString(kScale, "AA");
        EXPECT_EQ(file.add(), 0);
        return CallResult{ResponseCompleted, 0};
    });
    h.press(InsertButton);
    EXPECT_EQ(scales(), (Strings{"O", "G", "AA"}));
    EXPECT_EQ(h.highlighted(0), "AA");
}

TEST_F(ScalesTest, SelectModeStartsAtTheScaleLastReadFromTheFile) {
    addScales({"HO", "N", "O", "G", "Z"});
    // The model form has just looked up "O".
    h.file.record().setString(kScale, "O");
    // This read makes O the current record of the file. The buffer is then overwritten with a
    // scale that does not exist, so a browse that searched by the buffer's value would not start
    // at O.
    ASSERT_EQ(h.file.get(data::scales::MODSCALE), 0);
    h.file.record().setString(kScale, "ZZZZ");  // the key value plays no part
    h.start(runtime::RequestSelect);
    EXPECT_EQ(scales(), (Strings{"O", "G", "Z"}));
    EXPECT_EQ(h.currentRow(), 1);
}

// The counterpart of the test before: the buffer says O but no record has been read, so there is
// no current record to start from.
TEST_F(ScalesTest, SelectModeWithoutACurrentScaleStartsAtTheFirst) {
    addScales({"HO", "N", "O", "G", "Z"});
    h.file.record().setString(kScale, "O");
    h.start(runtime::RequestSelect);
    EXPECT_EQ(scales(), (Strings{"HO", "N", "O"}));
}

// The thumb depends on whether the last read filled the page and on the direction of the latest
// movement, not on a position in the file. With seven scales the first page down reads G, Z, S in
// full and gives 50; the second finds just TT and gives 100.
TEST_F(ScalesTest, TheThumbIsTopMiddleOrBottom) {
    addScales({"HO", "N", "O", "G", "Z", "S", "TT"});
    h.start();
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(thumb(), 50) << "a full page read";
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(thumb(), 100) << "the read ran short";
    EXPECT_EQ(h.list.thumb, 100);
    h.scroll(ScrollAction::Top);
    // The list is already at the first record, so this read finds nothing above it.
    h.scroll(ScrollAction::RowUp);
    EXPECT_EQ(thumb(), 0) << "a row up that ran short";
    // Moving the highlight reads nothing: what the last read left still counts.
    h.scroll(ScrollAction::RowDown);
    EXPECT_EQ(thumb(), 100);
    // This reads a full page again, so the thumb is in the middle although the list stands at its
    // end.
    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(thumb(), 50);

    BrowseHarness few{scalesBrowseSpec(), 3};
    few.add({"HO", "N"}, [](data::Record& r, const std::string& s) { r.setString(kScale, s); });
    few.start();
    few.scroll(ScrollAction::PageDown);
    EXPECT_EQ(few.browse->state().ThumbPosition, 0) << "a page that is not full";
    EXPECT_FALSE(few.list.scrollBar);
}

// The scale browse has no locator, so Z does not move to the scale of that name. A drag to 50 has
// no stop to go to and leaves the page alone, while 100 and 0 go to the last and the first page.
TEST_F(ScalesTest, TypedKeysAreIgnoredAndTheThumbDragActsOnlyAtTheEnds) {
    addScales({"HO", "N", "O", "G", "Z", "S", "TT"});
    h.start();
    h.key(ListKey::Character, 'Z');
    EXPECT_EQ(scales(), (Strings{"HO", "N", "O"}));
    EXPECT_EQ(h.currentRow(), 1);
    h.send(BrowseEvent::thumbDragged(50));
    EXPECT_EQ(scales(), (Strings{"HO", "N", "O"}));
    h.send(BrowseEvent::thumbDragged(100));
    EXPECT_EQ(scales(), (Strings{"Z", "S", "TT"}));
    h.send(BrowseEvent::thumbDragged(0));
    EXPECT_EQ(scales(), (Strings{"HO", "N", "O"}));
}

TEST_F(ScalesTest, MenuTextsNameTheScale) {
    addScales({"HO"});
    // Started for selection, so the Select item is offered as enabled here.
    h.start(runtime::RequestSelect);
    h.send(BrowseEvent::newSelection(true));
    ASSERT_EQ(h.window.menus.size(), 1u);
    EXPECT_EQ(h.window.menus[0],
              "&Add a Scale|&Change the Highlighted Scale|&Delete the Highlighted Scale|-|&Select "
              "the Highlighted Scale");

    // Without a row, Add is the one command that stays enabled; the others keep their places with
    // a tilde in front.
    BrowseHarness empty{scalesBrowseSpec(), 3};
    empty.start();
    empty.send(BrowseEvent::newSelection(true));
    EXPECT_EQ(
        empty.window.menus.at(0),
        "&Add a Scale|~&Change the Highlighted Scale|~&Delete the Highlighted Scale|-|~&Select "
        "the Highlighted Scale");
}

TEST(CategoriesTest, MenuTextsNameTheCategoryAndTheLocatorWorksOnTheCategory) {
    BrowseHarness h{rrcatBrowseSpec(), 3};
    h.add({"BOXCAR", "CABOOSE", "DIESEL", "HOPPER", "STEAM"},
          [](data::Record& r, const std::string& c) { r.setString(data::rrcat::CATEGORY, c); });
    h.start();
    h.send(BrowseEvent::newSelection(true));
    // The browse was not started for selection, so Select is disabled even though a category is
    // highlighted.
    EXPECT_EQ(h.window.menus.at(0),
              "&Add a Category|&View/Change the Highlighted Category|&Delete the Highlighted "
              "Category|-|~&Select the Highlighted Category");
    // No shared prefix: the stops are four characters wide, padded to the category's 30.
    EXPECT_EQ(h.browse->thumbStops(1)[0], "BOXC" + std::string(26, ' '));
    EXPECT_EQ(h.browse->thumbStops(1)[99], "STEA" + std::string(26, ' '));
    // HOPPER is the fourth of five categories and so outside the first page of three, which means
    // the locator has to read from the file.
    h.key(ListKey::Character, 'h');
    EXPECT_EQ(h.highlighted(0), "HOPPER");
}

namespace {

// The list has a single row. Adding the user is left to each test, because one of them needs the
// file empty.
class UserTest : public ::testing::Test {
  protected:
    BrowseHarness h{userBrowseSpec(), 1};
    void addUser() {
        h.add({"Jo Collector"}, [](data::Record& r, const std::string& name) {
            r.setString(data::rruser::USERNAME, name);
            r.setString(data::rruser::ADDRESS, "1 Depot Street");
            r.setString(data::rruser::LOCATION, "Springfield");
        });
    }
};

}  // namespace

TEST_F(UserTest, AnEmptyFileShowsNothingAndDisablesEdit) {
    // Set beforehand so that a browse which hides the bar for a short page, as the scale browse
    // does, would be noticed.
    h.list.scrollBar = true;
    h.start();
    EXPECT_EQ(h.browse->RowCount(), 0);
    EXPECT_FALSE(h.browse->buttonEnabled(ChangeButton));
    EXPECT_TRUE(h.file.record().isBlank(data::rruser::ADDRESS));
    // Double-click stands for Edit, and with no record to edit the form must not be called.
    h.key(ListKey::DoubleClick);
    EXPECT_TRUE(h.form.calls.empty());
    EXPECT_TRUE(h.list.scrollBar) << "the browse leaves the scroll bar alone";
    // Outside the range 0 to 100 that the other browses show, so the thumb has not been given a
    // position.
    EXPECT_EQ(h.list.thumb, -1);
}

TEST_F(UserTest, TheRowFillsTheEntriesAndEditChangesIt) {
    addUser();
    h.start();
    EXPECT_EQ(h.column(0), Strings{"Jo Collector"});
    EXPECT_EQ(h.buffer(data::rruser::ADDRESS), "1 Depot Street");
    EXPECT_EQ(h.buffer(data::rruser::LOCATION), "Springfield");
    EXPECT_TRUE(h.browse->buttonEnabled(ChangeButton));

    // Five keys are sent and two calls are expected. Insert and Delete have no command behind them
    // here, and J does nothing although the user's name begins with it.
    h.key(ListKey::DoubleClick);
    h.key(ListKey::CtrlEnter);
    h.key(ListKey::Insert);
    h.key(ListKey::Delete);
    h.key(ListKey::Character, 'J');
    ASSERT_EQ(h.form.calls.size(), 2u) << "only double-click and Ctrl+Enter, both Edit";
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestChange);
    EXPECT_EQ(h.form.calls[1].request, runtime::RequestChange);

    h.send(BrowseEvent::newSelection(true));
    EXPECT_TRUE(h.window.menus.empty()) << "no right-click menu";
}

TEST_F(UserTest, TheToolbarLeavesWhatTheBrowseHasNot) {
    addUser();
    h.start();
    h.scroll(ScrollAction::RowDown);
    // Asks for the absence of an entry, not for a disabled one: the browse must not touch these
    // toolbar controls at all, whereas Delete just has to read as disabled.
    EXPECT_EQ(h.toolbar.enabled.count(runtime::ToolbarSelect), 0u);
    EXPECT_EQ(h.toolbar.enabled.count(runtime::ToolbarHelp), 0u);
    EXPECT_EQ(h.toolbar.enabled.count(runtime::ToolbarInsert), 0u);
    EXPECT_FALSE(h.toolbar.isEnabled(runtime::ToolbarDelete));
    EXPECT_TRUE(h.toolbar.isEnabled(runtime::ToolbarChange));
    // The harness presses a BrowseControl, so the toolbar's numbers are cast to send them down the
    // same path as the window's buttons.
    h.press(static_cast<BrowseControl>(runtime::ToolbarSelect));
    h.press(static_cast<BrowseControl>(runtime::ToolbarInsert));
    // Choosing a record would close the window, so no posted close shows that Select was ignored.
    EXPECT_EQ(h.window.closesPosted, 0);
    EXPECT_TRUE(h.form.calls.empty());
    h.press(static_cast<BrowseControl>(runtime::ToolbarChange));
    EXPECT_EQ(h.form.calls.size(), 1u);
}
