// Browseroster and PickInsCat headless over a real ROSTER: each tab lists the models of the
// railroad, category or scale in the lookup files' shared buffers (or every model with a
// maker), a new value there rebuilds the page from its first model, an empty page disables
// what needs a row, an insert fills the range field, and the locators stay within the range.

#include <gtest/gtest.h>

#include <algorithm>

#include "browse/browse_list.h"
#include "browse/roster_browses.h"
#include "browse/roster_ranges.h"
#include "roster_tabs.h"

using namespace velmora;
using namespace velmora::browse;
using runtime::CallResult;
using runtime::ResponseCancelled;
using test::BrowseHarness;
using Strings = std::vector<std::string>;
namespace ros = data::roster;

namespace {

// Row fields of Browseroster.
constexpr int kRoad = 0, kCategory = 1, kModel = 2, kScale = 4, kMaker = 5;

struct Model {
    const char* road;
    const char* category;
    const char* model;
    const char* scale;
    const char* maker;
};

const std::vector<Model> kRoster = {
    {"UP", "BOXCAR", "40ft", "HO", "Athearn"},
    {"ATSF", "CABOOSE", "CE-1", "N", ""},
    {"UP", "HOPPER", "PS-2", "HO", ""},
    {"up", "BOXCAR", "50ft", "HO", "Kato"},
    {"BN", "BOXCAR", "40ft", "N", "Bachmann"},
    {"UP", "CABOOSE", "CA-3", "O", "Lionel"},
    {"UP", "ENGINE", "Big Boy", "HO", "Rivarossi"},
    {"", "BOXCAR", "X", "HO", ""},
    {"SP", "ENGINE", "GS-4", "N", "Kato"},
};

class RosterBrowseTest : public ::testing::TestWithParam<test::Home>, public test::RosterTabs {
  protected:
    explicit RosterBrowseTest(BrowseSpec spec = browserosterSpec())
        : RosterTabs(std::move(spec), 3, GetParam()) {}

    void SetUp() override {
        Strings keys;
        for (size_t i = 0; i < kRoster.size(); ++i) keys.push_back(std::to_string(i));
        h.add(keys, [](data::Record& r, const std::string& key) {
            const Model& m = kRoster[std::stoul(key)];
            r.setDecimal(ros::RECORDNUMBER, data::Decimal(std::stoi(key) + 1, 0));
            r.setString(ros::MODROAD, m.road);
            r.setString(ros::CATEGORY, m.category);
            r.setString(ros::MODMODEL, m.model);
            r.setString(ros::MODSCALE, m.scale);
            r.setString(ros::MODMFGR, m.maker);
        });
    }
};

}  // namespace

TEST_P(RosterBrowseTest, EachTabListsItsSelectionAndANewValueRebuildsFromItsFirstModel) {
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    startWith(hooks);
    // Exactly "UP": "up" differs in case and is left out.
    EXPECT_EQ(h.column(kCategory), (Strings{"BOXCAR", "CABOOSE", "ENGINE"}));
    EXPECT_EQ(h.column(kRoad), (Strings{"UP", "UP", "UP"}));
    EXPECT_TRUE(h.browse->view().ranged());
    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(h.column(kCategory), (Strings{"CABOOSE", "ENGINE", "HOPPER"}));

    // The window's own lookup chose another railroad: the next refresh starts at its first
    // model.
    roadname.record().setString(data::roadname::RPTMARK, "ATSF");
    hooks.adoptChoice(1);
    focus();
    EXPECT_EQ(h.column(kModel), (Strings{"CE-1"}));
    EXPECT_EQ(hooks.resetValue(1), "ATSF");

    tab = 2;
    rrcat.record().setString(data::rrcat::CATEGORY, "BOXCAR");
    hooks.adoptChoice(2);
    focus();
    // A change of tab positions on the highlighted model's values within the new range.
    EXPECT_EQ(h.column(kRoad), (Strings{"BN", "UP", "up"}));
    h.scroll(ScrollAction::Top);
    EXPECT_EQ(h.column(kRoad), (Strings{"", "BN", "UP"})) << "railroad order within the category";
    h.scroll(ScrollAction::PageDown);
    EXPECT_EQ(h.column(kRoad), (Strings{"BN", "UP", "up"}));

    tab = 3;
    scales.record().setString(data::scales::SCALE, "N");
    hooks.adoptChoice(3);
    focus();
    EXPECT_EQ(h.column(kModel), (Strings{"40ft", "CE-1", "GS-4"}));
    EXPECT_EQ(h.column(kScale), (Strings{"N", "N", "N"}));
    // The thumb's stops run from the first to the last category of the scale's models (the
    // whole order would end at CABOOSE, in scale O).
    auto padded = [](std::string s) { return s + std::string(30 - s.size(), ' '); };
    EXPECT_EQ(h.browse->thumbStops(3), makeThumbStops(padded("BOXCAR"), padded("ENGINE"), 30));

    tab = 4;
    focus();
    // Positioned on the highlighted model of tab 3, which has no maker: the first one.
    EXPECT_EQ(h.column(kMaker), (Strings{"Athearn", "Bachmann", "Kato"})) << "no blank maker";
    EXPECT_TRUE(h.browse->view().ranged());
    h.key(ListKey::Character, 'L');
    EXPECT_EQ(h.highlighted(kMaker), "Lionel");
    h.key(ListKey::Character, 'z');
    EXPECT_EQ(h.highlighted(kMaker), "Rivarossi") << "the first maker after the typed text";
}

// A change to tab 4 from an empty page starts at the first manufacturer, not at whatever
// another window left in the shared record.
TEST_P(RosterBrowseTest, EnteringTheManufacturerTabFromAnEmptyPageStartsAtTheFirstManufacturer) {
    roadname.record().setString(data::roadname::RPTMARK, "NYC");
    startWith(hooks);
    ASSERT_EQ(h.browse->RowCount(), 0);
    h.file.record().setString(ros::MODMFGR, "Kato");
    tab = 4;
    focus();
    EXPECT_EQ(h.column(kMaker), (Strings{"Athearn", "Bachmann", "Kato"}));
}

TEST_P(RosterBrowseTest, TypingACategoryOnTabOneStaysWithinTheRailroad) {
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    startWith(hooks);
    for (char c : std::string("EN")) h.key(ListKey::Character, c);
    EXPECT_EQ(h.highlighted(kModel), "Big Boy");
    EXPECT_EQ(h.highlighted(kRoad), "UP");
    h.key(ListKey::Backspace);
    h.key(ListKey::Backspace);
    h.key(ListKey::Character, 'H');
    EXPECT_EQ(h.highlighted(kCategory), "HOPPER");
    EXPECT_EQ(h.highlighted(kRoad), "UP");
}

TEST_P(RosterBrowseTest, ARailroadWithoutModelsGivesAnEmptyPageAndItsHiddenAddAddsNothing) {
    roadname.record().setString(data::roadname::RPTMARK, "NYC");
    bool printEnabled = true;
    hooks.onPageEmpty = [&](bool empty) { printEnabled = !empty; };
    startWith(hooks);
    EXPECT_EQ(h.browse->RowCount(), 0);
    EXPECT_FALSE(h.browse->buttonEnabled(ChangeButton));
    EXPECT_FALSE(h.browse->buttonEnabled(DeleteButton));
    EXPECT_FALSE(printEnabled);
    // Add is hidden and disabled by design: models are added in the entire roster.
    EXPECT_FALSE(h.browse->buttonEnabled(InsertButton));
    h.press(InsertButton);
    EXPECT_TRUE(h.form.calls.empty());

    roadname.record().setString(data::roadname::RPTMARK, "BN");
    hooks.adoptChoice(1);
    focus();
    EXPECT_EQ(h.browse->RowCount(), 1);
    EXPECT_TRUE(h.browse->buttonEnabled(ChangeButton));
    EXPECT_TRUE(printEnabled);
}

// The insert the ranges prepare, for a roster browse whose Add is enabled: the form gets the
// chosen railroad already filled in.
class RosterBrowseWithAddTest : public RosterBrowseTest {
  protected:
    RosterBrowseWithAddTest() : RosterBrowseTest(withAdd()) {}
    static BrowseSpec withAdd() {
        BrowseSpec spec = browserosterSpec();
        spec.insertDisabled = false;
        return spec;
    }
};

TEST_P(RosterBrowseWithAddTest, AnInsertOnAnEmptyPageGetsTheChosenRailroad) {
    roadname.record().setString(data::roadname::RPTMARK, "NYC");
    startWith(hooks);
    EXPECT_EQ(h.browse->RowCount(), 0);
    h.press(InsertButton);
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].buffer.trimmed(ros::MODROAD), "NYC");
}

TEST_P(RosterBrowseTest, BlankRailroadBufferListsTheModelsWithoutMarks) {
    startWith(hooks);
    EXPECT_EQ(h.column(kModel), (Strings{"X"}));
}

namespace {
class PickInsCatTest : public RosterBrowseTest {
  protected:
    PickInsCatTest() : RosterBrowseTest(pickInsCatSpec()) {}
    RosterRangeHooks pickHooks{pickInsCatRanges(rrcat.record())};
};
}  // namespace

TEST_P(PickInsCatTest, ListsTheChosenCategoryAndFollowsANewOne) {
    rrcat.record().setString(data::rrcat::CATEGORY, "ENGINE");
    startWith(pickHooks);
    EXPECT_EQ(h.column(0), (Strings{"SP", "UP"}));
    EXPECT_TRUE(h.browse->view().ranged());
    rrcat.record().setString(data::rrcat::CATEGORY, "");
    pickHooks.adoptChoice(1);
    focus();
    EXPECT_EQ(h.browse->RowCount(), 0) << "no model without a category";
    rrcat.record().setString(data::rrcat::CATEGORY, "CABOOSE");
    pickHooks.adoptChoice(1);
    focus();
    EXPECT_EQ(h.column(0), (Strings{"ATSF", "UP"}));
    h.key(ListKey::Character, 'C');
    h.key(ListKey::Character, 'A');
    // Within the highlighted railroad, the first model at or after the typed text.
    EXPECT_EQ(h.highlighted(0), "ATSF");
}

// What another window reads into the shared category buffer (a lookup of its own, a highlighted
// record) is no choice of this window: its list, its filter and the value it lends a report stay
// with its own category.
TEST_P(PickInsCatTest, ACategoryReadByAnotherWindowChangesNothingHere) {
    rrcat.record().setString(data::rrcat::CATEGORY, "ENGINE");
    startWith(pickHooks);
    EXPECT_EQ(h.column(0), (Strings{"SP", "UP"}));
    rrcat.record().setString(data::rrcat::CATEGORY, "CABOOSE");
    focus();
    EXPECT_EQ(h.column(0), (Strings{"SP", "UP"})) << "still the engines, filter included";
    EXPECT_EQ(pickHooks.resetValue(1), "ENGINE");
    EXPECT_EQ(pickHooks.choice(data::FileId::Rrcat)->trimmed(data::rrcat::CATEGORY), "ENGINE");
    pickHooks.lendChoice(1);
    EXPECT_EQ(rrcat.record().trimmed(data::rrcat::CATEGORY), "ENGINE") << "what its print prints";
}

TEST_P(RosterBrowseTest, AModelChangedToAnotherRailroadLeavesTheListAtOnce) {
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    startWith(hooks);
    ASSERT_EQ(h.column(kModel), (Strings{"40ft", "CA-3", "Big Boy"}));
    for (const char* marks : {"ZZ", "AA"}) {
        SCOPED_TRACE(marks);
        h.click(1);
        const std::string leaving = h.highlighted(kModel);
        h.form.steps.push_back([marks](data::DataFile& file, int32_t) {
            file.record().setString(ros::MODROAD, marks);
            EXPECT_EQ(file.put(), 0);
            return CallResult{runtime::ResponseCompleted, 0};
        });
        h.press(ChangeButton);
        ASSERT_EQ(h.form.steps.size(), 0u);
        const Strings models = h.column(kModel);
        EXPECT_EQ(std::count(models.begin(), models.end(), leaving), 0) << "no longer passes";
        EXPECT_EQ(h.column(kRoad), Strings(models.size(), "UP"));
    }
    // Past the end of the railroad's models ("ZZ"): the last page; before them ("AA"): the
    // first model that follows.
    EXPECT_EQ(h.column(kModel), (Strings{"Big Boy", "PS-2"}));
}

namespace {
BrowseSpec withBadFirstFilter() {
    BrowseSpec spec = browserosterSpec();
    spec.sorts[0].filterText = "UPPER(ros:MODROAD) = UPPER(BRW1::NoSuchVariable";
    return spec;
}
class BadFilterTest : public RosterBrowseTest {
  protected:
    BadFilterTest() : RosterBrowseTest(withBadFirstFilter()) {}
};
}  // namespace

TEST_P(BadFilterTest, AFilterThatDoesNotCompileWarnsOnceAndTheTabListsEveryModel) {
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    startWith(hooks);
    ASSERT_EQ(h.boxes.shown().size(), 1u);
    EXPECT_EQ(h.boxes.shown()[0].caption, "View Open Error");
    EXPECT_NE(h.boxes.shown()[0].text.find("Filter and Range Limits ignored."), std::string::npos);
    EXPECT_EQ(h.column(kRoad), (Strings{"", "ATSF", "BN"})) << "unfiltered, in key order";
    h.scroll(ScrollAction::Bottom);
    h.scroll(ScrollAction::Top);
    EXPECT_EQ(h.boxes.shown().size(), 1u);
}

// A change of tab within the window places the new order on the highlighted model as its row
// holds it (the rows carry every key's fields): it reads the new page, the record it is placed
// on and the ends of the new range for the thumb, and not the highlighted model once more.
TEST_P(RosterBrowseTest, AChangeOfTabDoesNotReadTheHighlightedModelAgain) {
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    startWith(hooks);
    h.scroll(ScrollAction::Bottom);
    const std::string highlighted = h.highlighted(kModel);
    tab = 3;
    scales.record().setString(data::scales::SCALE, "HO");
    hooks.adoptChoice(3);
    h.browse->view().resetReads();
    h.browse->refreshWindow();  // as the sheet does when its tab changes
    EXPECT_EQ(h.highlighted(kModel), highlighted) << "placed on the same model";
    EXPECT_EQ(h.browse->view().reads(), 7) << "8 with the highlighted model read once more";
}

VELMORA_ON_BOTH_HOMES(RosterBrowseTest);
VELMORA_ON_BOTH_HOMES(RosterBrowseWithAddTest);
VELMORA_ON_BOTH_HOMES(PickInsCatTest);
VELMORA_ON_BOTH_HOMES(BadFilterTest);
