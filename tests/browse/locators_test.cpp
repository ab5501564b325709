// Finding records by typing in a list (the step and the incremental locator), the thumb that
// follows the highlighted record and the thumb drag, over a real ROADNAME file; and the texts
// of the right-click menu.

#include <gtest/gtest.h>

#include "browse/browse_list.h"
#include "browse/locator.h"
#include "browse/lookup_browses.h"
#include "browse/menu_text.h"
#include "browse_harness.h"

using namespace velmora;
using namespace velmora::browse;
using test::BrowseHarness;
using Strings = std::vector<std::string>;

namespace {

constexpr int kMarks = data::roadname::RPTMARK;

// Already in key order, and one more than the five rows of the fixture's list, so UP lies just
// beyond the first page.
const Strings kRoads = {"ATSF", "BN", "BNSF", "BO", "CSX", "UP"};

class StepLocatorTest : public ::testing::TestWithParam<test::Home> {
  protected:
    BrowseHarness h{roadnameBrowseSpec(), 5, GetParam()};
    // The roads are added before start, so the first page is read with the records already there:
    // ATSF to CSX.
    void SetUp() override {
        h.addRoads(kRoads);
        h.start();
    }
    Strings marks() const { return h.column(1); }
};

// The railroad browse with the incremental locator on the marks, as the roster browses have it.
BrowseSpec incrementalSpec() {
    // Works on its own copy of the spec and changes the first sort only, which leaves the railroad
    // browse used by the other tests as it was.
    BrowseSpec spec = roadnameBrowseSpec();
    spec.sorts[0].locator = LocatorKind::Incremental;
    return spec;
}

// These two fixtures are empty because their tests need different specs, page sizes and roads, so
// each test builds its own harness on the home it is given.
class IncrementalLocatorInAList : public ::testing::TestWithParam<test::Home> {};
class ThumbInAList : public ::testing::TestWithParam<test::Home> {};

VELMORA_ON_BOTH_HOMES(StepLocatorTest);
VELMORA_ON_BOTH_HOMES(IncrementalLocatorInAList);
VELMORA_ON_BOTH_HOMES(ThumbInAList);

}  // namespace

// Typing B from BN steps to BNSF and then to BO. The next record, CSX, does not begin with B, so
// the third key searches again from "B" and finds BN, now at the top of the page.
TEST_P(StepLocatorTest, TheSameLetterWalksDownItsKeysAndThenStartsOver) {
    h.click(2);  // BN
    h.key(ListKey::Character, 'b');
    EXPECT_EQ(h.highlighted(1), "BNSF") << "the next marks also begin with B";
    h.key(ListKey::Character, 'B');
    EXPECT_EQ(h.highlighted(1), "BO");
    h.key(ListKey::Character, 'b');
    EXPECT_EQ(marks(), (Strings{"BN", "BNSF", "BO", "CSX", "UP"}))
        << "after the last B the list jumps to the first marks at or after B";
    EXPECT_EQ(h.currentRow(), 1);
    // The file's buffer must follow the highlight, not just the row on the screen.
    EXPECT_EQ(h.buffer(kMarks), "BN");
}

// Nothing begins with D, so the search takes the first key at or after it, UP. No record follows
// UP, so the four before it fill the page above. Z lies beyond the last key and leaves the same
// last page.
TEST_P(StepLocatorTest, ALetterWithoutKeysLandsOnTheNextKeyOrTheLastPage) {
    h.key(ListKey::Character, 'd');
    EXPECT_EQ(h.highlighted(1), "UP");
    EXPECT_EQ(h.currentRow(), 5) << "UP fills the page from below";
    h.key(ListKey::Character, 'Z');
    EXPECT_EQ(marks(), (Strings{"BN", "BNSF", "BO", "CSX", "UP"}));
    EXPECT_EQ(h.highlighted(1), "UP");
    h.key(ListKey::Character, 'A');
    EXPECT_EQ(h.highlighted(1), "ATSF");
}

TEST_P(StepLocatorTest, BlanksAndKeysWithoutCharactersChangeNothing) {
    h.click(3);
    h.key(ListKey::Space);
    // A zero character stands for a key press that produced no text.
    h.key(ListKey::Character, 0);
    h.key(ListKey::Backspace);
    EXPECT_EQ(h.highlighted(1), "BNSF");
    EXPECT_EQ(marks(), (Strings{"ATSF", "BN", "BNSF", "BO", "CSX"}));
}

// Uses a second harness without records, since the fixture's own list is already filled by SetUp.
TEST_P(StepLocatorTest, AnEmptyPageIgnoresTypedKeys) {
    BrowseHarness empty{roadnameBrowseSpec(), 5, GetParam()};
    empty.start();
    empty.key(ListKey::Character, 'B');
    EXPECT_EQ(empty.browse->RowCount(), 0);
    EXPECT_TRUE(empty.boxes.shown().empty());
}

// The count of typed characters and the text that is kept are separate: 32 keys raise
// LocatorLength to 32 while the value stays at 30. Backspace lowers the count first, so the two
// that take it from 32 to 30 leave the text alone, and the third blanks the thirtieth character.
TEST(IncrementalLocator, KeepsThirtyCharactersWhileCountingOn) {
    IncrementalLocator l;
    EXPECT_FALSE(l.type(ListKey::Backspace, 0)) << "nothing typed yet";
    EXPECT_FALSE(l.type(ListKey::Character, 0));
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(l.type(ListKey::Character, static_cast<char>('a' + i % 26)));
    }
    EXPECT_EQ(l.LocatorLength, 32);
    EXPECT_EQ(l.LocatorValue, "abcdefghijklmnopqrstuvwxyzabcd");
    l.type(ListKey::Backspace, 0);
    l.type(ListKey::Backspace, 0);
    EXPECT_EQ(l.LocatorValue, "abcdefghijklmnopqrstuvwxyzabcd") << "two more than are kept";
    l.type(ListKey::Backspace, 0);
    EXPECT_EQ(l.LocatorValue, "abcdefghijklmnopqrstuvwxyzabc ");
    // Without this, the B would be added behind the 29 characters that are left instead of
    // starting a new text.
    l.clear();
    l.type(ListKey::Character, 'B');
    l.type(ListKey::Space, 0);
    l.type(ListKey::Character, 'o');
    // The text is padded with blanks, so the fourth character is a blank although three were
    // typed.
    EXPECT_EQ(l.LocatorValue.substr(0, 4), "B o ");
    EXPECT_EQ(l.LocatorLength, 3);
}

TEST_P(IncrementalLocatorInAList, PositionsOnWhatWasTypedAndForgetsItWhenScrolled) {
    BrowseHarness h{incrementalSpec(), 3, GetParam()};
    h.addRoads({"BA", "BNA", "BNB", "BNSF", "BO", "CSX", "UP"});
    h.start();
    h.key(ListKey::Character, 'B');
    h.key(ListKey::Character, 'n');
    // The text is now "Bns", and the list starts at the first marks at or after it, whatever the
    // case. Taking the s away searches again with "Bn", which moves the list back up to BNA.
    h.key(ListKey::Character, 's');
    EXPECT_EQ(h.column(1), (Strings{"BNSF", "BO", "CSX"}));
    h.key(ListKey::Backspace);
    EXPECT_EQ(h.column(1), (Strings{"BNA", "BNB", "BNSF"})) << "back to \"Bn\"";
    EXPECT_EQ(h.browse->locator(1).LocatorLength, 2);

    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(h.browse->locator(1).LocatorLength, 0) << "scrolling ends a typed search";
    // Had the old text survived the scroll, "Bnu" would have landed on BO, the first marks after
    // BNSF.
    h.key(ListKey::Character, 'u');
    EXPECT_EQ(h.highlighted(1), "UP") << "a new search, not \"Bnu\"";
}

TEST_P(IncrementalLocatorInAList, TheSpaceBarAddsABlank) {
    BrowseHarness h{incrementalSpec(), 3, GetParam()};
    h.addRoads({"B", "B A", "BA", "BB"});
    h.start();
    h.key(ListKey::Character, 'b');
    h.key(ListKey::Space);
    EXPECT_EQ(h.highlighted(1), "B") << "\"b \" is equal to \"B\" padded";
    // The blank counts as part of the text: "b a" finds "B A", whereas "ba" would have found BA.
    h.key(ListKey::Character, 'a');
    EXPECT_EQ(h.highlighted(1), "B A");
}

TEST_P(ThumbInAList, FollowsTheHighlightedRecordThroughTheStops) {
    BrowseHarness h{roadnameBrowseSpec(), 4, GetParam()};
    Strings roads;
    for (char a = 'A'; a <= 'Z'; ++a) {
        // Steps A, F, K, P, U, Z give six marks per letter and 156 in all, more than the 100
        // stops, from AA to ZZ.
        for (char b = 'A'; b <= 'Z'; b += 5) {
            roads.push_back(std::string{a, b});
        }
    }
    h.addRoads(roads);
    h.start();
    const ThumbStops& stops = h.browse->thumbStops(1);
    EXPECT_EQ(stops[0], "AA    ");
    EXPECT_EQ(stops[99], "ZZ    ");
    EXPECT_EQ(h.list.thumb, 0) << "the first record is at the top";
    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(h.list.thumb, 100);

    // Thumb positions count from 1 and stops from 0, so position 50 belongs to stops[49].
    h.send(BrowseEvent::thumbDragged(50));
    const std::string top = h.column(1).front();
    // The stops are six characters wide, so the two-letter marks are padded with four blanks
    // before the strings are compared.
    EXPECT_GE(top + "    ", stops[49]) << "the first marks at or after the stop";
    EXPECT_EQ(h.currentRow(), 1);
    // After the drag the thumb is worked out again from the record that came to the top. It can
    // therefore settle a little away from 50, and a range is allowed.
    EXPECT_EQ(h.list.thumb, thumbFromStops(stops, top));
    EXPECT_GE(h.list.thumb, 49);
    EXPECT_LE(h.list.thumb, 52);

    h.send(BrowseEvent::thumbDragged(1));
    EXPECT_EQ(h.column(1).front(), "AA");
    h.send(BrowseEvent::thumbDragged(100));
    EXPECT_EQ(h.column(1).back(), "ZZ");
    EXPECT_EQ(h.currentRow(), 4);
}

// Two records do not fill five rows. The position is compared with its earlier value, not a fixed
// number, because what matters is that moving the highlight leaves it unchanged.
TEST_P(ThumbInAList, AShortPageHidesTheScrollBarAndKeepsTheThumb) {
    BrowseHarness h{roadnameBrowseSpec(), 5, GetParam()};
    h.addRoads({"ATSF", "BN"});
    h.start();
    EXPECT_FALSE(h.list.scrollBar);
    const int before = h.browse->state().ThumbPosition;
    h.click(2);
    EXPECT_EQ(h.browse->state().ThumbPosition, before);
}

TEST(MenuText, ParsesItemsSeparatorsAndDisabledItems) {
    const auto items = parseMenuText(
        "&Add a RailRoad|~&View/Change the Highlighted RailRoad|-|~&Select the Highlighted "
        "RailRoad");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "&Add a RailRoad");
    EXPECT_TRUE(items[0].enabled);
    EXPECT_EQ(items[1].text, "&View/Change the Highlighted RailRoad");
    EXPECT_FALSE(items[1].enabled);
    EXPECT_TRUE(items[2].separator);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(parseMenuText("&Add a Scale|-|").size(), 2u) << "a closing bar opens nothing";
    EXPECT_TRUE(parseMenuText("").empty());
    // The reverse direction: a disabled item gets a tilde in front, but the separator is written
    // as a plain bar item even though it is passed as not enabled.
    EXPECT_EQ(buildMenuText({{"&Add", true}, {"&Change", false}, {"-", false}, {"&Select", true}}),
              "&Add|~&Change|-|&Select");
}
