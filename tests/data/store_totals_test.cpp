// Totals by groups through the store: each grouping reads one index of its own in order, with
// nothing sorted; a file made before those indexes gets them when it is opened; fields of the
// wrong kind are refused.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "data/store.h"
#include "data/store_schema.h"
#include "data/store_totals.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;

namespace {

// Every totals index must hold both of these besides the field it groups by, or the plan in the
// first test could not name it as covering.
constexpr int kSummed[] = {roster::COST, roster::CURRENTVALUE};
// One totals index is expected for each of these five fields, which is where the 5 in the counts
// below comes from; a change to this list changes those counts too.
constexpr int kGrouped[] = {roster::CATEGORY, roster::MODROAD, roster::MODSCALE, roster::MODMFGR,
                            roster::LOCATION};

// The query plan of the totals by `field`, one line per step, and how many totals indexes the
// file holds; read beside the store through a connection of its own.
struct FileLook {
    std::string plan;
    int totalsIndexes = 0;
};

// Opens and closes a read-only connection on each call, so it sees only what the store has
// committed to the file and cannot itself add an index.
FileLook look(const std::string& path, int field) {
    FileLook seen;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql =
        "EXPLAIN QUERY PLAN " + groupTotalsSql(fileDef(FileId::Roster), "main", field, kSummed);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    // Column 3 of an EXPLAIN QUERY PLAN row is its readable detail, the text the tests search for
    // index names.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        seen.plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        seen.plan += "\n";
    }
    sqlite3_finalize(stmt);
    // In LIKE a bare underscore matches any one character, so both are escaped to stand for
    // themselves.
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM sqlite_master WHERE name LIKE 'x\\_TOTALS\\_%' "
                       "ESCAPE '\\'",
                       -1, &stmt, nullptr);
    sqlite3_step(stmt);
    seen.totalsIndexes = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seen;
}

TEST(StoreTotals, EachGroupingWalksItsIndexAndSortsNothing) {
    TempDir dir;
    Store store(dir.path());
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.create(), 0);
    const std::string path = store.pathOf(roster.def());
    for (int field : kGrouped) {
        const FileLook seen = look(path, field);
        SCOPED_TRACE(seen.plan);
        // "COVERING" means SQLite answers from the index alone and never goes to the table's rows
        // for the summed fields.
        EXPECT_NE(seen.plan.find("COVERING INDEX x_TOTALS_" +
                                 std::string(roster.def().fields[field].name())),
                  std::string::npos);
        // SQLite reports a sort or a grouping it could not read in order as a temporary B-tree.
        EXPECT_EQ(seen.plan.find("TEMP B-TREE"), std::string::npos) << "nothing sorted";
    }
}

TEST(StoreTotals, AFileMadeWithoutTheIndexesGetsThemOnOpenAndAfterARebuild) {
    TempDir dir;
    Store store(dir.path());
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.create(), 0);
    const std::string path = store.pathOf(roster.def());
    ASSERT_EQ(look(path, roster::CATEGORY).totalsIndexes, 5);
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The names come from the store's own statements, so the drops follow the schema without a
        // second list here.
        for (auto& [name, sql] : totalsIndexStatements(roster.def(), "main")) {
            ASSERT_EQ(sqlite3_exec(db, ("DROP INDEX " + name).c_str(), nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        sqlite3_close(db);
    }
    // Shows that the drops took effect; otherwise the 5 after the open would prove nothing.
    ASSERT_EQ(look(path, roster::CATEGORY).totalsIndexes, 0);
    ASSERT_EQ(roster.open(), 0) << "a file of the older shape opens";
    EXPECT_EQ(look(path, roster::CATEGORY).totalsIndexes, 5);
    roster.close();
    ASSERT_EQ(roster.rebuildKeys(), 0);
    EXPECT_EQ(look(path, roster::CATEGORY).totalsIndexes, 5);
}

TEST(StoreTotals, RefusesFieldsOfTheWrongKindAndAClosedFile) {
    TempDir dir;
    Store store(dir.path());
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.create(), 0);
    // Starts with one group in the list, so that the empty list below shows a refused call clears
    // what it was given.
    std::vector<GroupTotals> groups{GroupTotals{}};
    // create() leaves the file closed, so even a valid request is refused until open().
    EXPECT_EQ(roster.totalsBy(roster::CATEGORY, kSummed, groups), FileNotOpenErr);
    EXPECT_TRUE(groups.empty());
    ASSERT_EQ(roster.open(), 0);
    const int notDecimal[] = {roster::MODMODEL};
    // A text field cannot be summed, although the grouping field is a valid one.
    EXPECT_NE(roster.totalsBy(roster::CATEGORY, notDecimal, groups), 0);
    EXPECT_NE(roster.totalsBy(roster::COST, kSummed, groups), 0) << "grouped by a number";
    EXPECT_EQ(roster.totalsBy(roster::CATEGORY, kSummed, groups), 0);
    EXPECT_TRUE(groups.empty()) << "an empty file has no groups";
}

}  // namespace
