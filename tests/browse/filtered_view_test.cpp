// Filtered views over a real ROSTER: a view whose filter pins a field the store can seek reads
// exactly the records, in exactly the order, that reading the whole order and evaluating the
// same filter on every record gives, from every kind of place; a file made without the store's
// internal index gets it on open; a filter that does not compile leaves the view unfiltered.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "browse/browse_view.h"
#include "data/expression.h"
#include "data/name_scope.h"
#include "data/store.h"
#include "support/homes.h"

using namespace velmora;
using namespace velmora::browse;
namespace ros = data::roster;

namespace {

// One synthetic roster row. Its strings go into the record exactly as given, blanks and case
// included, by setUpRoster.
struct Model {
    std::string road, category, model, scale, mfgr;
};

// Railroads, categories, scales and makers in several cases, with trailing and leading blanks
// and blanks, so that ranges meet their case variants and their neighbours.
std::vector<Model> makeModels() {
    // UP appears in three spellings that differ in case or trailing blanks. U and UPX are close
    // neighbours, so a range on UP that is one key too wide at either end picks up a record that
    // evaluation rejects.
    const std::vector<std::string> roads{"UP", "up", "Up  ", "BN", "", "ATSF", "UPX", "U"};
    const std::vector<std::string> categories{"BOXCAR",  "boxcar",  "HOPPER", "",
                                              "CABOOSE", "BOXCARS", " BOXCAR"};
    const std::vector<std::string> scales{"HO", "N", "ho", "", "HOn3"};
    const std::vector<std::string> makers{"", "Athearn", "athearn", "Bachmann", " Kato", "Zz"};
    std::vector<Model> out;
    // The rows come from arithmetic on i, so each run and each home gets the same 420. Added terms
    // such as i / 9 shift a column's cycle, so the same values do not keep meeting in the same
    // row. For i = 10 the road is roads[70 % 8] = UPX, the category categories[51 % 7] = HOPPER,
    // the model M2, the scale scales[31 % 5] = N and the maker makers[112 % 6] = " Kato".
    for (int i = 0; i < 420; ++i) {
        out.push_back({roads[(i * 7) % roads.size()],
                       categories[(i * 5 + i / 9) % categories.size()],
                       "M" + std::to_string((i * 37) % 23), scales[(i * 3 + i / 7) % scales.size()],
                       makers[(i * 11 + i / 5) % makers.size()]});
    }
    return out;
}

class FilteredViewFixture {
  protected:
    explicit FilteredViewFixture(test::Home on) : home(on) {}

    // Creates, opens and fills the roster, then registers the names the filters use. The ASSERT
    // macros return from this function alone, but a fatal failure recorded during SetUp also makes
    // GoogleTest skip the test body.
    void setUpRoster() {
        ASSERT_EQ(roster.create(), 0);
        ASSERT_EQ(roster.open(), 0);
        const auto models = makeModels();
        size_t next = 0;
        // The callback is asked for one record at a time and ends the load by returning false. The
        // end test has to come first, because models[next] is past the end once next reaches 420.
        ASSERT_EQ(roster.addBulk([&](data::Record& r) {
            if (next == models.size())
                return false;
            const Model& m = models[next];
            r.clear();
            // Numbers run from 1 to 420 without repeats, so a list of record numbers identifies
            // exactly which records were read and in what order.
            r.setDecimal(ros::RECORDNUMBER, data::Decimal(static_cast<int64_t>(next) + 1, 0));
            r.setString(ros::MODROAD, m.road);
            r.setString(ros::CATEGORY, m.category);
            r.setString(ros::MODMODEL, m.model);
            r.setString(ros::MODSCALE, m.scale);
            r.setString(ros::MODMFGR, m.mfgr);
            // Cycles through 0 to 12, so many records share a number and it cannot tell two of
            // them apart.
            r.setDecimal(ros::MODNUMBER, data::Decimal(static_cast<int64_t>(next % 13), 0));
            ++next;
            return true;
        }),
                  0);
        scope.addRecord(roster.record());
        // The roadname file is neither created nor opened in these tests. Its record buffer alone
        // supplies roa:rptmark, and a test sets the mark there directly.
        scope.addRecord(roadname.record());
        scope.addVariable("BRW1::Reset", reset);
    }

    // Record numbers read from the place `place` sets, `count` reads in one direction.
    std::vector<int64_t> readFrom(BrowseView& view, const std::function<void()>& place,
                                  bool forward, int count) {
        // The order matters: the view is closed, then given its place, and open() starts from that
        // place. Placing an already open view would test something else.
        view.close();
        place();
        EXPECT_EQ(view.open(), 0);
        std::vector<int64_t> out;
        for (int i = 0; i < count; ++i) {
            const int code = forward ? view.next() : view.previous();
            // NoRecordErr is the normal end of the order. Another code is recorded as a failure,
            // yet the records read so far are still returned for the comparison.
            EXPECT_TRUE(code == 0 || code == data::NoRecordErr) << data::lastError().text;
            if (code != 0)
                break;
            out.push_back(roster.recordNumber());
        }
        return out;
    }

    // Declaration order matters here: store refers to an object inside home, and both files are
    // built on store. Members are destroyed in reverse, so the files go before the store they use.
    test::StoreOnHome home;
    data::Store& store{home.store()};
    data::DataFile roster{data::FileId::Roster, store};
    data::DataFile roadname{data::FileId::Roadname, store};
    data::NameScope scope;
    std::string reset;
};

class FilteredViewTest : public ::testing::TestWithParam<test::Home>, public FilteredViewFixture {
  protected:
    // The home has to be known at construction, since the store and the files are member
    // initialisers of the fixture. SetUp would be too late.
    FilteredViewTest() : FilteredViewFixture(GetParam()) {}
    void SetUp() override { setUpRoster(); }
};
VELMORA_ON_BOTH_HOMES(FilteredViewTest);

// One filter in two forms: the text that is compiled, and the range that the sort declares for the
// same condition. A new case must keep the two in agreement, or the ranged view and the evaluated
// one will differ.
struct FilterCase {
    // More than a label: the test looks for the words "not seekable" in it to decide whether the
    // view must report a range.
    const char* name;
    int key;
    const char* filter;
    const char* resetValue;  // also the railroad buffer's marks
    SortRange range;
    const char* rangeValue;  // the value in force of an Equal range
};

constexpr SortRange equal(int field) {
    return {.kind = RangeKind::Equal, .field = field};
}

// The two cases that cannot be sought differ in kind. Category over scale declares an Equal range
// that the chosen order cannot use, while the last case declares no range at all. Both must still
// return the right records.
const FilterCase kCases[] = {
    {"railroad by standard", ros::STANDARD,
     "UPPER(ros:MODROAD) = UPPER(BRW1::Reset) AND (roa:rptmark=ros:modroad)", "UP",
     equal(ros::MODROAD), "UP"},
    {"railroad in lower case", ros::STANDARD,
     "UPPER(ros:MODROAD) = UPPER(BRW1::Reset) AND (roa:rptmark=ros:modroad)", "up",
     equal(ros::MODROAD), "up"},
    {"railroad with trailing blanks", ros::STANDARD,
     "UPPER(ros:MODROAD) = UPPER(BRW1::Reset) AND (roa:rptmark=ros:modroad)", "UP    ",
     equal(ros::MODROAD), "UP    "},
    {"blank railroad", ros::STANDARD,
     "UPPER(ros:MODROAD) = UPPER(BRW1::Reset) AND (roa:rptmark=ros:modroad)", "",
     equal(ros::MODROAD), ""},
    {"category over standard (internal index)", ros::STANDARD,
     "UPPER(ros:CATEGORY) = UPPER(BRW1::Reset) AND (BRW1::Reset=ros:category)", "BOXCAR",
     equal(ros::CATEGORY), "BOXCAR"},
    {"category in either case", ros::STANDARD, "UPPER(ros:CATEGORY) = UPPER('boxcar')", "",
     equal(ros::CATEGORY), "boxcar"},
    {"blank category", ros::STANDARD,
     "UPPER(ros:CATEGORY) = UPPER(BRW1::Reset) AND (BRW1::Reset=ros:category)", "",
     equal(ros::CATEGORY), ""},
    {"scale by scale", ros::SCALE,
     "UPPER(ros:MODSCALE) = UPPER(BRW1::Reset) AND (BRW1::Reset=ros:modscale)", "HO",
     equal(ros::MODSCALE), "HO"},
    {"maker not blank",
     ros::MODELINFO,
     "(ros:modmfgr>'')",
     "",
     {.kind = RangeKind::NotBlank, .field = ros::MODMFGR},
     ""},
    {"category over scale (not seekable)", ros::SCALE, "ros:CATEGORY = 'HOPPER'", "",
     equal(ros::CATEGORY), "HOPPER"},
    // A read fills only the fields the view looks at: the filter's must be among them.
    {"a field neither key nor range holds (not seekable)",
     ros::STANDARD,
     "ros:MODMODEL = 'M5' OR UPPER(ros:MODMFGR) = 'ATHEARN'",
     "",
     {},
     ""},
};

}  // namespace

// Two views read the same roster under the same key. One gets the filter as text together with a
// range, the other a function that evaluates the compiled filter on each record it is offered, and
// their record numbers must match from many places in both directions.
TEST_P(FilteredViewTest, RangedReadsGiveWhatEvaluatingEveryRecordGivesFromEveryPlace) {
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The variable and the railroad mark are set before the filter is compiled and before
        // either view gets its order, so both views work with the values of this case.
        reset = c.resetValue;
        roadname.record().setString(data::roadname::RPTMARK, c.resetValue);
        std::string error;
        auto expression = data::Expression::compile(c.filter, scope, &error);
        ASSERT_TRUE(expression) << error;

        SortOrder ranged;
        ranged.key = c.key;
        ranged.filterText = c.filter;
        ranged.range = c.range;
        SortOrder evaluated;
        evaluated.key = c.key;
        // The record argument is ignored: the expression reads through the scope, which holds the
        // roster's own buffer. The lambda refers to the local expression, which is declared before
        // the views and so outlives them.
        evaluated.filter = [&](const data::Record&) { return expression->holds(); };
        // Both views move the same DataFile, so one finishes its reading before the other is
        // placed.
        BrowseView fast(roster), slow(roster);
        fast.setNames(&scope);
        fast.setSort(ranged, c.rangeValue);
        slow.setSort(evaluated);

        // Every place: both ends, positions of records in and out of the range (the first
        // and last of it among them), and values before, inside and after it.
        std::vector<std::string> positions;
        {
            // Walks the whole order once, unfiltered, and keeps the position of each record under
            // this key.
            roster.setOrder(c.key);
            while (roster.next() == 0) positions.push_back(roster.position(c.key));
        }
        std::vector<std::function<void(BrowseView&)>> places{
            [](BrowseView& v) { v.setStart(); },
        };
        // A stride of 17 over 420 records gives 25 places, from index 0 to 408. The index is
        // captured by value because the loop variable changes after the lambda is stored.
        for (size_t i = 0; i < positions.size(); i += 17)
            places.push_back([&, i](BrowseView& v) { v.reset(positions[i]); });
        // The stride stops at 408, so the last record, index 419, has to be added by hand. Index 0
        // is simply tried twice.
        for (size_t i : {size_t{0}, positions.size() - 1})
            places.push_back([&, i](BrowseView& v) { v.reset(positions[i]); });
        for (const char* value : {"", "A", "U", "UP", "up", "UQ", "BOXCAR", "boxcas", "ZZZ"}) {
            places.push_back([&, value](BrowseView& v) {
                roster.record().clear();
                // setAtValue takes no argument: the place is whatever the roster buffer holds. The
                // value goes into the leading component of the key and also into the category,
                // which may be the filtered field without leading the key.
                const int first = roster.def().keys[c.key].components.front();
                roster.record().setString(first, value);
                roster.record().setString(ros::CATEGORY, value);
                v.setAtValue();
            });
        }

        bool seekable = std::string(c.name).find("not seekable") == std::string::npos;
        int checked = 0;
        for (size_t p = 0; p < places.size(); ++p) {
            for (bool forward : {true, false}) {
                SCOPED_TRACE("place " + std::to_string(p) + (forward ? " forward" : " backward"));
                // The limit of 1000 is above the 420 records, so both readings run to the end of
                // the order instead of being cut off at the same count.
                auto expected = readFrom(
                    slow, [&] { places[p](slow); }, forward, 1000);
                // Cleared just before the ranged view reads, so the count covers this place and
                // direction alone.
                fast.resetReads();
                auto got = readFrom(
                    fast, [&] { places[p](fast); }, forward, 1000);
                EXPECT_EQ(got, expected);
                EXPECT_EQ(fast.ranged(), seekable);
                // The bound grows with the result, not with the file. For 30 expected records it
                // allows 100 reads, far fewer than the 420 of a full pass, and for an empty result
                // it allows 10.
                if (seekable) {
                    // Only the range was read: no record outside it on the way.
                    EXPECT_LE(fast.reads(), static_cast<int64_t>(expected.size()) * 3 + 10);
                }
                ++checked;
            }
        }
        // Guards against loops that compare nothing. With 1 start, 25 strides, 2 ends and 9 values
        // there are 37 places, so 74 comparisons per case.
        EXPECT_GT(checked, 20);
    }
}

// Leaves a ranged view open in the middle of its reading, then sets an order directly on the file
// it shares. That setOrder has to drop the range, otherwise the count below would stop at the UP
// records.
TEST_P(FilteredViewTest, RangeIsNotInheritedByTheNextPlaceOfTheSameInstance) {
    reset = "UP";
    roadname.record().setString(data::roadname::RPTMARK, "UP");
    SortOrder sort;
    sort.key = ros::STANDARD;
    sort.filterText = "UPPER(ros:MODROAD) = UPPER(BRW1::Reset) AND (roa:rptmark=ros:modroad)";
    sort.range = equal(ros::MODROAD);
    BrowseView view(roster);
    view.setNames(&scope);
    view.setSort(sort, reset);
    view.setStart();
    ASSERT_EQ(view.open(), 0);
    ASSERT_TRUE(view.ranged());
    ASSERT_EQ(view.next(), 0);
    // Another reader of the shared instance (a report, an integrity rewrite) reads the order
    // whole.
    roster.setOrder(ros::STANDARD);
    int64_t all = 0;
    while (roster.next() == 0) ++all;
    EXPECT_EQ(all, roster.records());
}

TEST_P(FilteredViewTest, FilterThatDoesNotCompileIsReportedOnceAndTheViewReadsUnfiltered) {
    // Three different ways to fail: a field that is not in the record, an expression that breaks
    // off, and a variable the scope was not given.
    for (const char* text : {"ros:NOSUCHFIELD = 'A'", "UPPER(ros:MODROAD = ", "BRW1::Other > ''"}) {
        SCOPED_TRACE(text);
        SortOrder sort;
        sort.key = ros::STANDARD;
        sort.filterText = text;
        // A usable range is declared on purpose. When the filter text is refused the range must be
        // dropped with it, or the view would still be restricted.
        sort.range = equal(ros::MODROAD);
        BrowseView view(roster);
        view.setNames(&scope);
        view.setSort(sort);
        view.setStart();
        // The error code does not mean that the view stayed closed: the reads below go on and
        // reach each record of the file.
        EXPECT_EQ(view.open(), data::FilterErr);
        EXPECT_EQ(data::lastError().code, data::FilterErr);
        EXPECT_NE(data::lastError().text.find("Invalid Filter"), std::string::npos);
        EXPECT_FALSE(view.ranged());
        int64_t read = 0;
        while (view.next() == 0) ++read;
        EXPECT_EQ(read, roster.records());
        // Closes and reopens without another setSort, so the second open must succeed quietly
        // although the filter text is still the bad one.
        view.close();
        view.setStart();
        EXPECT_EQ(view.open(), 0) << "said once for each setting of the order";
    }
}

TEST_P(FilteredViewTest, FileMadeWithoutTheInternalIndexGetsItOnOpenAndReadsTheSame) {
    const test::ServerSchema* server = home.server();
    const std::string path = server ? std::string() : store.pathOf(roster.def());
    // The file is closed before its index is dropped from outside, so that the later open is the
    // one that has to notice the missing index.
    roster.close();
    // Runs one statement over a separate SQLite connection and returns the first column of the
    // first row. A DROP yields no row and so gives -1, as does a failed statement; the caller
    // ignores it and checks the index count instead.
    auto onFolder = [&](const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    };
    // The index goes by a different name on each home: the server name carries the table as a
    // prefix and is in lower case.
    auto indexCount = [&] {
        if (server) {
            return std::stoi(test::queryOnTestServer(
                "SELECT count(*) FROM pg_indexes WHERE schemaname = '" + server->name() +
                "' AND indexname = 'roster_x_standard_category'"));
        }
        return onFolder(
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
            "name = 'x_STANDARD_CATEGORY'");
    };
    ASSERT_EQ(indexCount(), 1) << "a new file has it";
    if (server) {
        ASSERT_TRUE(
            test::execOnTestServer("DROP INDEX " + server->name() + ".roster_x_standard_category"));
    } else {
        onFolder("DROP INDEX x_STANDARD_CATEGORY");
    }
    // Proves that the drop took effect. Without this check the count of 1 after open would also be
    // met by an index that had never gone away.
    ASSERT_EQ(indexCount(), 0);
    ASSERT_EQ(roster.open(), 0) << "a file of the old shape opens";
    EXPECT_EQ(indexCount(), 1);
    // A rebuild of the keys keeps it too.
    roster.close();
    // The keys are rebuilt while the file is closed, and it has to be opened again before the view
    // can read it.
    ASSERT_EQ(roster.rebuildKeys(), 0);
    EXPECT_EQ(indexCount(), 1);
    ASSERT_EQ(roster.open(), 0);
    reset = "BOXCAR";
    SortOrder sort;
    sort.key = ros::STANDARD;
    // The first comparison alone would also admit "boxcar". The loop below expects exactly BOXCAR,
    // so it relies on the second comparison telling case apart.
    sort.filterText = "UPPER(ros:CATEGORY) = UPPER(BRW1::Reset) AND (BRW1::Reset=ros:category)";
    sort.range = equal(ros::CATEGORY);
    BrowseView view(roster);
    view.setNames(&scope);
    view.setSort(sort, reset);
    view.setStart();
    ASSERT_EQ(view.open(), 0);
    EXPECT_TRUE(view.ranged());
    int n = 0;
    while (view.next() == 0) {
        EXPECT_EQ(roster.record().trimmed(ros::CATEGORY), "BOXCAR");
        ++n;
    }
    // The loop would pass without reading anything, so a minimum is needed to show that the
    // restored index really delivers records.
    EXPECT_GT(n, 10);
}
