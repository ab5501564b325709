// The roster browses on a roster on the database server: how many statements each browse step
// sends the server, counted at the wire.  A page is one round trip: a step sends one query and
// never one per row, wherever it lands (on a key, between keys, past the last one).

#include <gtest/gtest.h>

#include "browse/browse_list.h"
#include "browse/roster_browses.h"
#include "roster_tabs.h"

using namespace velmora;
using namespace velmora::browse;
using test::BrowseHarness;
using test::Home;
namespace ros = data::roster;

namespace {

constexpr int kRows = 20;

// 21 railroads from A to W, five categories, eight models of each: 840 models.
void addRoster(BrowseHarness& h) {
    const std::vector<std::string> roads{"ATSF", "B&O", "BN",  "BNSF", "CN",   "CP", "CSX",
                                         "DRGW", "GN",  "IC",  "KCS",  "MILW", "NH", "NP",
                                         "NYC",  "PRR", "RDG", "SOO",  "SP",   "UP", "WP"};
    const std::vector<std::string> categories{"BOXCAR", "CABOOSE", "ENGINE", "HOPPER", "TANK"};
    std::vector<std::string> keys;
    for (size_t i = 0; i < roads.size() * categories.size() * 8; ++i)
        keys.push_back(std::to_string(i));
    h.add(keys, [&](data::Record& r, const std::string& key) {
        const size_t i = std::stoul(key);
        r.setDecimal(ros::RECORDNUMBER, data::Decimal(static_cast<int64_t>(i) + 1, 0));
        r.setString(ros::MODROAD, roads[i % roads.size()]);
        r.setString(ros::CATEGORY, categories[(i / roads.size()) % categories.size()]);
        r.setString(ros::MODMODEL, "M" + std::to_string(i % 7));
        r.setString(ros::MODSCALE, i % 3 ? "HO" : "N");
        r.setString(ros::MODMFGR, i % 4 ? "Athearn" : "");
        r.setDecimal(ros::MODNUMBER, data::Decimal(static_cast<int64_t>(i * 37 % 1000), 0));
    });
}

struct Step {
    const char* name;
    BrowseEvent event;
    long statements = 1;
};

// Sends each step: it sends what it says and leaves a full page.
void expectStatements(BrowseHarness& h, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        h.home.takeStatements();
        h.send(step.event);
        EXPECT_EQ(h.home.takeStatements(), step.statements);
        EXPECT_EQ(h.browse->RowCount(), kRows);
    }
}

}  // namespace

TEST(BrowseStepsOnServer, EveryStepOfTheEntireRosterSendsOneStatement) {
    BrowseHarness h{browsestandadSpec(), kRows, Home::Server, /*counted=*/true};
    addRoster(h);
    h.start();
    h.send(BrowseEvent::thumbDragged(50));
    expectStatements(
        h, {
               {"page down", BrowseEvent::scrolled(ScrollAction::PageDown)},
               {"page up", BrowseEvent::scrolled(ScrollAction::PageUp)},
               {"bottom", BrowseEvent::scrolled(ScrollAction::Bottom)},
               {"top", BrowseEvent::scrolled(ScrollAction::Top)},
               {"a letter with railroads", BrowseEvent::typed('n')},
               {"a letter between railroads", BrowseEvent::typed('e')},
               {"the letter the highlighted railroad begins with: the next row, in the page",
                BrowseEvent::typed('g'), 0},
               {"a letter past the last railroad", BrowseEvent::typed('z')},
               {"a letter near the end", BrowseEvent::typed('w')},
               {"a thumb drag into the middle", BrowseEvent::thumbDragged(40)},
               {"a thumb drag near the start", BrowseEvent::thumbDragged(3)},
               {"a thumb drag near the end", BrowseEvent::thumbDragged(97)},
           });
}

// Browseroster's tabs: each restricted to the choice of its lookup (a railroad, a category, a
// scale) or to the models with a maker.
struct Tabs : test::RosterTabs {
    explicit Tabs(Home home) : RosterTabs(browserosterSpec(), kRows, home, /*counted=*/true) {
        addRoster(h);
        roadname.record().setString(data::roadname::RPTMARK, "UP");
        rrcat.record().setString(data::rrcat::CATEGORY, "BOXCAR");
        scales.record().setString(data::scales::SCALE, "HO");
        startWith(hooks);
        for (int sort = 1; sort <= 3; ++sort) hooks.adoptChoice(sort);
    }
    // The sheet's tab `to` comes in front.
    void changeTab(int to) {
        tab = to;
        refresh();
    }
    // The window's own lookup chose `value` for tab `sort`'s choice.
    void choose(int sort, const char* value) {
        if (sort == 1)
            roadname.record().setString(data::roadname::RPTMARK, value);
        else if (sort == 2)
            rrcat.record().setString(data::rrcat::CATEGORY, value);
        else
            scales.record().setString(data::scales::SCALE, value);
        hooks.adoptChoice(sort);
        refresh();
    }
    void refresh() {
        h.browse->refreshWindow();
        h.drain();
    }
    // The page, its highlighted row and tab `sort`'s thumb stops are the folder twin's.
    void expectShowsWhat(Tabs& folder, int sort) {
        EXPECT_GT(h.browse->RowCount(), 0);
        for (int field : {0, 1, 2, 4}) EXPECT_EQ(h.column(field), folder.h.column(field));
        EXPECT_EQ(h.currentRow(), folder.h.currentRow());
        EXPECT_EQ(h.browse->thumbStops(sort), folder.h.browse->thumbStops(sort));
    }
};

class RosterTabsOnServer : public ::testing::Test, public Tabs {
  protected:
    RosterTabsOnServer() : Tabs(Home::Server) {}
};

TEST_F(RosterTabsOnServer, PagingAndTypingInARestrictedTabSendOneStatementEach) {
    changeTab(3);  // the models in HO: 560
    expectStatements(h, {
                            {"page down", BrowseEvent::scrolled(ScrollAction::PageDown)},
                            {"page up", BrowseEvent::scrolled(ScrollAction::PageUp)},
                            {"bottom", BrowseEvent::scrolled(ScrollAction::Bottom)},
                            {"top", BrowseEvent::scrolled(ScrollAction::Top)},
                            {"a typed category", BrowseEvent::typed('h')},
                            {"typed on", BrowseEvent::typed('o')},
                            {"typed past the last", BrowseEvent::typed('z')},
                            {"a thumb drag", BrowseEvent::thumbDragged(50)},
                        });
}

// The new order's page and its first and last models (the thumb's stops run between them) come
// in one statement, and the tab shows what it shows on the folder: the same rows, the same
// highlighted row, the same stops; from the middle of an order, its top and its bottom.
TEST_F(RosterTabsOnServer, AChangeOfTabSendsOneStatementAndShowsWhatTheFolderShows) {
    Tabs folder(Home::Folder);
    const struct {
        ScrollAction before;
        int to;
    } changes[] = {{ScrollAction::PageDown, 3}, {ScrollAction::PageDown, 4},
                   {ScrollAction::PageDown, 2}, {ScrollAction::PageDown, 1},
                   {ScrollAction::Bottom, 3},   {ScrollAction::Bottom, 2},
                   {ScrollAction::Top, 4},      {ScrollAction::Top, 1}};
    for (const auto& change : changes) {
        SCOPED_TRACE("to tab " + std::to_string(change.to) + " after scroll " +
                     std::to_string(static_cast<int>(change.before)));
        h.scroll(change.before);
        folder.h.scroll(change.before);
        h.home.takeStatements();
        changeTab(change.to);
        EXPECT_EQ(h.home.takeStatements(), 1);
        folder.changeTab(change.to);
        expectShowsWhat(folder, change.to);
    }
}

// A new choice within a tab reloads the order from its first model: that page and the order's
// last model come in one statement, wherever the list stood, and show what the folder shows.
TEST_F(RosterTabsOnServer, ANewChoiceInATabSendsOneStatementAndShowsWhatTheFolderShows) {
    Tabs folder(Home::Folder);
    const struct {
        int tab;
        ScrollAction before;
        const char* choice;
    } choices[] = {{1, ScrollAction::PageDown, "ATSF"}, {1, ScrollAction::Bottom, "WP"},
                   {1, ScrollAction::Top, "CN"},        {2, ScrollAction::PageDown, "TANK"},
                   {2, ScrollAction::Bottom, "ENGINE"}, {3, ScrollAction::PageDown, "N"},
                   {3, ScrollAction::Bottom, "HO"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(std::string("tab ") + std::to_string(choice.tab) + " chooses " +
                     choice.choice);
        if (tab != choice.tab) {
            changeTab(choice.tab);
            folder.changeTab(choice.tab);
        }
        h.scroll(choice.before);
        folder.h.scroll(choice.before);
        h.home.takeStatements();
        choose(choice.tab, choice.choice);
        EXPECT_EQ(h.home.takeStatements(), 1);
        folder.choose(choice.tab, choice.choice);
        expectShowsWhat(folder, choice.tab);
    }
}
