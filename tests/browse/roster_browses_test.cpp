// The entire roster, browsestandad: railroad order, the road number through its picture, the
// step locator on the railroad marks, the menu and a new model started from a cleared buffer.

#include <gtest/gtest.h>

#include "browse/browse_list.h"
#include "browse/column_text.h"
#include "browse/roster_browses.h"
#include "browse_harness.h"

using namespace velmora;
using namespace velmora::browse;
using runtime::CallResult;
using runtime::ResponseCancelled;
using test::BrowseHarness;
using Strings = std::vector<std::string>;
namespace ros = data::roster;

namespace {

// Row fields of browsestandad.
constexpr int kRoad = 0, kCategory = 1, kRoadNumber = 2, kNumber = 5, kModel = 6;

// Holds pointers to text, not copies, which suits the literals of kRoster. The type is local to
// this file through the unnamed namespace.
struct Model {
    const char* road;
    const char* category;
    const char* model;
    int64_t roadNumber;
};

class StandardBrowseTest : public ::testing::TestWithParam<test::Home> {
  protected:
    BrowseHarness h{browsestandadSpec(), 4, GetParam()};

    // The harness adds records from a list of strings, so the index of each model is passed as
    // text and turned back into a number inside the callback. The first model, index 0, becomes
    // record number 1 with the memo "notes of 0".
    void addModels(const std::vector<Model>& models) {
        Strings keys;
        for (size_t i = 0; i < models.size(); ++i) keys.push_back(std::to_string(i));
        h.add(keys, [&models](data::Record& r, const std::string& key) {
            const Model& m = models[std::stoul(key)];
            r.setDecimal(ros::RECORDNUMBER, data::Decimal(std::stoi(key) + 1, 0));
            r.setString(ros::MODROAD, m.road);
            r.setString(ros::CATEGORY, m.category);
            r.setString(ros::MODMODEL, m.model);
            r.setDecimal(ros::MODNUMBER, data::Decimal(m.roadNumber, 0));
            r.setString(ros::MODSCALE, "HO");
            r.setMemo("notes of " + key);
        });
    }
    // Gives the text as the user sees it, after the column's picture, while h.column gives the
    // row's value. The argument counts the columns of the spec, which is not the same numbering as
    // the row fields above.
    std::vector<std::string> shown(int column) const {
        std::vector<std::string> out;
        const ListColumn& c = h.spec.columns.at(column);
        for (int row = 1; row <= h.browse->RowCount(); ++row)
            out.push_back(columnText(*h.browse, row, c.rowField, c.picture));
        return out;
    }
};

// Entered out of order, with three UP models. Two of these share category and model and differ in
// road number, so the last part of the key decides between them.
const std::vector<Model> kRoster = {
    {"UP", "BOXCAR", "40ft", 12345}, {"ATSF", "CABOOSE", "CE-1", 999812},
    {"UP", "BOXCAR", "40ft", 345},   {"BN", "HOPPER", "PS-2", 4014},
    {"BNSF", "BOXCAR", "50ft", 7},   {"UP", "ENGINE", "Big Boy", 4014},
    {"SP", "ENGINE", "GS-4", 4449},
};

VELMORA_ON_BOTH_HOMES(StandardBrowseTest);

}  // namespace

TEST_P(StandardBrowseTest, ListsTheWholeRosterInRailroadOrderWithRoadNumbersAsPictured) {
    addModels(kRoster);
    h.start();
    EXPECT_EQ(h.column(kRoad), (Strings{"ATSF", "BN", "BNSF", "SP"}));
    EXPECT_EQ(shown(2), (Strings{"999812", "4014", "7", "4449"})) << "n_12: no separators";
    h.scroll(ScrollAction::Bottom);
    EXPECT_EQ(h.column(kRoad), (Strings{"SP", "UP", "UP", "UP"}));
    // Within a railroad: category, model, then road number.
    EXPECT_EQ(h.column(kRoadNumber), (Strings{"4449", "345", "12345", "4014"}));
    EXPECT_EQ(h.column(kNumber), (Strings{"7", "3", "1", "6"}));
    // The highlighted row fills the buffer with the fields it carries, the model included.
    EXPECT_EQ(h.buffer(ros::MODMODEL), "Big Boy");
}

TEST_P(StandardBrowseTest, TheStepLocatorWalksTheRailroadsAndClearsTheRestOfTheKey) {
    addModels(kRoster);
    h.start();
    h.key(ListKey::Character, 'b');
    EXPECT_EQ(h.highlighted(kRoad), "BN");
    h.key(ListKey::Character, 'B');
    EXPECT_EQ(h.highlighted(kRoad), "BNSF");
    // The highlighted row is BNSF, BOXCAR, 50ft. If its category and model stayed in the key, a
    // search from UP, BOXCAR, 50ft would pass both 40ft boxcars and stop at the engine, so they
    // have to be cleared first.
    h.key(ListKey::Character, 'u');
    EXPECT_EQ(h.highlighted(kRoad), "UP");
    EXPECT_EQ(h.highlighted(kCategory), "BOXCAR") << "the first UP model, not the one after";
    EXPECT_EQ(h.highlighted(kRoadNumber), "345");
    h.key(ListKey::Character, 'T');  // no railroad begins with T: the next one, UP
    EXPECT_EQ(h.highlighted(kRoad), "UP");
    EXPECT_EQ(h.highlighted(kModel), "40ft");
}

TEST_P(StandardBrowseTest, MenuOffersAddAlwaysAndTheRestWithRows) {
    // Started without records, so the first half covers the empty list.
    h.start();
    h.send(BrowseEvent::newSelection(true));
    h.send(BrowseEvent::newSelection(true));
    ASSERT_FALSE(h.window.menus.empty());
    EXPECT_EQ(
        h.window.menus.back(),
        "&Add a New Model|~&View/Change the Highlighted Model|~&Delete the Highlighted Model");
    EXPECT_FALSE(h.window.buttons[ChangeButton]);
    EXPECT_FALSE(h.window.buttons[DeleteButton]);

    addModels(kRoster);
    // The models were added behind the browse. Regaining the focus is what makes it read the page
    // again and enable the commands.
    h.send(BrowseEvent::window(EventKind::GainedFocus));
    h.send(BrowseEvent::newSelection(true));
    EXPECT_EQ(h.window.menus.back(),
              "&Add a New Model|&View/Change the Highlighted Model|&Delete the Highlighted Model");
    EXPECT_TRUE(h.window.buttons[ChangeButton]);
}

TEST_P(StandardBrowseTest, InsertStartsTheFormWithAClearedBufferAndNotesAlsoOnAnEmptyPage) {
    h.start();
    // Leaves a value and a memo in the buffer on purpose, so that the form would see them if
    // Insert did not clear both.
    h.file.record().setString(ros::MODROAD, "UP");
    h.file.record().setMemo("left over");
    // Cancelling adds no record, so the list is still empty when the second half begins.
    h.form.steps.push_back([](data::DataFile&, int32_t) {
        return CallResult{ResponseCancelled, 0};
    });
    h.key(ListKey::Insert);
    ASSERT_EQ(h.form.calls.size(), 1u);
    EXPECT_EQ(h.form.calls[0].request, runtime::RequestInsert);
    // Compared with a newly made roster record, which covers the fields and not just the two that
    // were set above.
    EXPECT_EQ(h.form.calls[0].buffer, data::Record(data::FileId::Roster));
    EXPECT_EQ(h.form.calls[0].currentRecord, 0);

    addModels(kRoster);
    h.send(BrowseEvent::window(EventKind::GainedFocus));
    h.key(ListKey::DoubleClick);
    ASSERT_EQ(h.form.calls.size(), 2u);
    // The highlighted first row is ATSF, index 1 in kRoster, which is why its memo reads "notes of
    // 1".
    EXPECT_EQ(h.form.calls[1].request, runtime::RequestChange);
    EXPECT_EQ(h.form.calls[1].buffer.memoTrimmed(), "notes of 1")
        << "a change gets the whole record, notes included";
}
