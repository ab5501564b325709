// Reading in order through the store: runs of reads inside read bursts, reads on from any place
// of a run of equal keys, the index searches behind them, files made by earlier versions, and
// what other stations see meanwhile.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/store.h"
#include "data/store_schema.h"
#include "support/child_station.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A model as the test adds it, with what ROS:MODROADNAME orders it by.
struct Model {
    std::string road;
    int number;
    std::string category;
    std::string scale;
    int64_t rowid = 0;

    auto order() const {
        return std::tuple(upper(road), number, upper(category), upper(scale), rowid);
    }
};

using velmora::test::inChild;

// A write of another station that must not wait for us: no busy time-out at all.
int writeWithoutWaiting(const std::string& path) {
    return inChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 10;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE records SET rev = rev + 1; COMMIT",
                              nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 1;
    });
}

class StoreReadsTest : public ::testing::Test {
  protected:
    TempDir dir;
    Store store{dir.path()};
    DataFile roster{FileId::Roster, store};
    std::vector<Model> models;  // as added, with their record numbers

    void SetUp() override {
        if (roster.open() == FileNotFoundErr) {
            ASSERT_EQ(roster.create(), 0);
            ASSERT_EQ(roster.open(), 0);
        }
    }

    void add(const Model& m) {
        Record& r = roster.record();
        r.clear();
        r.setDecimal(roster::RECORDNUMBER, Decimal(static_cast<int64_t>(models.size()) + 1, 0));
        r.setString(roster::MODROAD, m.road);
        r.setDecimal(roster::MODNUMBER, Decimal(m.number, 0));
        r.setString(roster::CATEGORY, m.category);
        r.setString(roster::MODSCALE, m.scale);
        ASSERT_EQ(roster.add(), 0);
        models.push_back(m);
        models.back().rowid = roster.recordNumber();
    }

    // A long run of equal ROS:MODROADNAME values (in two spellings of one road), and runs after
    // it that share ever shorter beginnings with it, interleaved in arrival order.
    void addRuns() {
        ASSERT_EQ(store.beginTransaction(1, {&roster}), 0);
        for (int i = 0; i < 60; ++i) {
            add({i % 3 ? "UP" : "up", 0, "BOXCAR", "HO"});
            if (i % 6 == 0)
                add({"UP", 0, "BOXCAR", "N"});  // the last component beyond the run's
            if (i % 12 == 0)
                add({"UP", 0, "BOXCAR", "hon"});  // beyond it, and begun by it
            if (i % 30 == 0) {
                // Just below it, in either case, and its own beginning.
                add({"UP", 0, "BOXCAR", "Hnzz"});
                add({"UP", 0, "BOXCAR", "hN"});
                add({"UP", 0, "BOXCAR", "H"});
            }
            if (i % 10 == 0)
                add({"UP", 0, "CABOOSE", "HO"});  // the third
            if (i % 15 == 0)
                add({"UP", 7, "BOXCAR", "HO"});  // the second
            if (i % 20 == 0) {
                add({"WP", 0, "BOXCAR", "HO"});  // the first
                add({"AT", 0, "BOXCAR", "HO"});  // before the run
            }
        }
        ASSERT_EQ(store.commit(), 0);
    }

    // Record numbers in ROS:MODROADNAME order, worked out here.
    std::vector<int64_t> expectedOrder() const {
        std::vector<Model> sorted = models;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Model& a, const Model& b) { return a.order() < b.order(); });
        std::vector<int64_t> out;
        for (const Model& m : sorted) out.push_back(m.rowid);
        return out;
    }

    // Reads either way from the current place, to the end of the order or `limit` records.
    std::vector<int64_t> readOn(bool forward, size_t limit = SIZE_MAX) {
        std::vector<int64_t> out;
        while (out.size() < limit && (forward ? roster.next() : roster.previous()) == 0)
            out.push_back(roster.recordNumber());
        return out;
    }

    // The position of every record of the order, taken while reading it.
    std::vector<std::string> positions() {
        std::vector<std::string> out;
        ReadBurst burst(store);
        roster.setOrder(roster::MODROADNAME);
        while (roster.next() == 0) out.push_back(roster.position(roster::MODROADNAME));
        return out;
    }
};

}  // namespace

TEST_F(StoreReadsTest, ReadsOnEitherWayFromAnyPlaceOfARunOfEqualKeys) {
    addRuns();
    const std::vector<int64_t> order = expectedOrder();
    const std::vector<std::string> places = positions();
    ASSERT_EQ(places.size(), order.size());
    // Inside a burst every place; outside one every read seeks anyway, so a sample will do.
    for (bool inBurst : {true, false}) {
        for (size_t at = 0; at < order.size(); at += inBurst ? 1 : 7) {
            SCOPED_TRACE("place " + std::to_string(at) + (inBurst ? " in a burst" : ""));
            std::optional<ReadBurst> burst;
            if (inBurst)
                burst.emplace(store);
            ASSERT_EQ(roster.reset(places[at]), 0);
            const auto from = static_cast<long>(at);
            EXPECT_EQ(readOn(true), std::vector<int64_t>(order.begin() + from, order.end()));
            EXPECT_EQ(roster.next(), NoRecordErr);
            ASSERT_EQ(roster.reset(places[at]), 0);
            const auto back = static_cast<long>(order.size() - at - 1);
            EXPECT_EQ(readOn(false), std::vector<int64_t>(order.rbegin() + back, order.rend()));
        }
    }
}

TEST_F(StoreReadsTest, AReadFillsOnlyTheFieldsAskedForUntilTheNextPlace) {
    for (int i = 0; i < 3; ++i) {
        Record& r = roster.record();
        r.clear();
        r.setString(roster::MODROAD, "UP");
        r.setDecimal(roster::MODNUMBER, Decimal(i, 0));
        r.setString(roster::MODPAINT, "paint " + std::to_string(i));
        r.setMemo("notes " + std::to_string(i));
        ASSERT_EQ(roster.add(), 0);
    }
    Record& r = roster.record();
    r.clear();
    r.setString(roster::MODPAINT, "kept");
    std::vector<bool> wanted(roster.def().fields.size() + 1, false);
    wanted[roster::MODROAD] = wanted[roster::MODNUMBER] = true;
    ReadBurst burst(store);
    roster.setOrder(roster::MODROADNAME);
    roster.readFields(&wanted);
    ASSERT_EQ(roster.next(), 0);
    EXPECT_EQ(r.trimmed(roster::MODROAD), "UP");
    EXPECT_EQ(r.decimal(roster::MODNUMBER).units(), 0);
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "kept");
    EXPECT_EQ(r.memoTrimmed(), "");
    wanted.back() = true;  // the memo too, from the next read on
    ASSERT_EQ(roster.next(), 0);
    EXPECT_EQ(r.decimal(roster::MODNUMBER).units(), 1);
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "kept");
    EXPECT_EQ(r.memoTrimmed(), "notes 1");
    const std::string second = roster.position(roster::MODROADNAME);

    // The next place reads whole records again, and so does every direct read.
    ASSERT_EQ(roster.reset(second), 0);
    ASSERT_EQ(roster.next(), 0);
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "paint 1");
    roster.readFields(&wanted);
    r.setString(roster::MODPAINT, "kept");
    ASSERT_EQ(roster.getByNumber(3), 0);
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "paint 2");
    ASSERT_EQ(roster.reget(second), 0);
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "paint 1");
}

TEST_F(StoreReadsTest, ReadsOnFromThePlaceOfARecordDeletedInsideARun) {
    addRuns();
    const std::vector<int64_t> order = expectedOrder();
    const std::vector<std::string> places = positions();
    const size_t at = 30;  // well inside the long run
    ASSERT_EQ(roster.getByNumber(order[at]), 0);
    ASSERT_EQ(roster.remove(), 0);
    ReadBurst burst(store);
    ASSERT_EQ(roster.reset(places[at]), 0);
    EXPECT_EQ(readOn(true, 3), (std::vector<int64_t>{order[at + 1], order[at + 2], order[at + 3]}));
    ASSERT_EQ(roster.reset(places[at]), 0);
    EXPECT_EQ(readOn(false, 2), (std::vector<int64_t>{order[at - 1], order[at - 2]}));
}

TEST_F(StoreReadsTest, ARunOfReadsEndsAtEveryWriteRollBackAndTurn) {
    addRuns();
    std::vector<int64_t> order = expectedOrder();
    ReadBurst burst(store);
    roster.setOrder(roster::MODROADNAME);
    ASSERT_EQ(readOn(true, 3), (std::vector<int64_t>{order[0], order[1], order[2]}));

    // A turn reads back from the record last read.
    EXPECT_EQ(readOn(false, 1), (std::vector<int64_t>{order[1]}));
    EXPECT_EQ(readOn(true, 1), (std::vector<int64_t>{order[2]}));

    // A record added right after the current one (same key, higher number) is read next.
    add({"AT", 0, "BOXCAR", "HO"});
    const int64_t added = models.back().rowid;
    EXPECT_EQ(readOn(true, 1), (std::vector<int64_t>{added}));

    // One added and rolled back is not.
    ASSERT_EQ(store.beginTransaction(1, {&roster}), 0);
    add({"AT", 0, "BOXCAR", "HO"});
    ASSERT_EQ(store.rollback(), 0);
    models.pop_back();
    order = expectedOrder();
    auto after = std::find(order.begin(), order.end(), added) + 1;
    EXPECT_EQ(readOn(true, 2), (std::vector<int64_t>{after[0], after[1]}));

    // A new order starts afresh.
    roster.setOrder(roster::MODROADNAME);
    EXPECT_EQ(readOn(true, 1), (std::vector<int64_t>{order[0]}));
    roster.setPhysicalOrder();
    EXPECT_EQ(readOn(true, 2), (std::vector<int64_t>{1, 2}));
}

// A list positioned on a value reloads its page from the record it found: the place of the
// record just read.  Whatever the run keeps, the reads are those of a fresh seek.
TEST_F(StoreReadsTest, ThePlaceOfTheRecordJustReadReadsOnAsAFreshSeekWould) {
    addRuns();
    std::vector<int64_t> order = expectedOrder();
    const std::vector<std::string> places = positions();
    const auto slice = [&order](size_t from, size_t count, bool forward) {
        std::vector<int64_t> out;
        for (size_t i = 0; i < count; ++i) {
            if (forward ? from + i >= order.size() : i > from)
                break;
            out.push_back(order[forward ? from + i : from - i]);
        }
        return out;
    };
    {
        ReadBurst burst(store);
        for (size_t at = 0; at + 1 < order.size(); at += 5) {
            SCOPED_TRACE("record " + std::to_string(at));
            ASSERT_EQ(roster.reset(places[at]), 0);
            ASSERT_EQ(readOn(true, 1), slice(at, 1, true));
            ASSERT_EQ(roster.reset(roster.position(roster::MODROADNAME)), 0);
            EXPECT_EQ(readOn(true, 2), slice(at, 2, true));
            // Back the other way from the record just read, it comes first as well.
            ASSERT_EQ(roster.reset(roster.position(roster::MODROADNAME)), 0);
            EXPECT_EQ(readOn(false, 2), slice(at + 1, 2, false));
            ASSERT_EQ(roster.reset(roster.position(roster::MODROADNAME)), 0);
            EXPECT_EQ(readOn(true, 6), slice(at, 6, true));
            ASSERT_EQ(roster.reset(places[at]), 0);
            ASSERT_EQ(readOn(false, 1), slice(at, 1, false));
            ASSERT_EQ(roster.reset(roster.position(roster::MODROADNAME)), 0);
            EXPECT_EQ(readOn(false, 6), slice(at, 6, false));
        }
    }

    // A record added right after the one just read is read after it.
    ReadBurst burst(store);
    roster.setOrder(roster::MODROADNAME);
    ASSERT_EQ(readOn(true, 1), (std::vector<int64_t>{order[0]}));
    const std::string first = roster.position(roster::MODROADNAME);
    add({"AT", 0, "BOXCAR", "HO"});
    order = expectedOrder();
    ASSERT_EQ(roster.reset(first), 0);
    EXPECT_EQ(readOn(true, 2), (std::vector<int64_t>{order[0], order[1]}));

    // The same place in physical order.
    roster.setPhysicalOrder();
    ASSERT_EQ(readOn(true, 3), (std::vector<int64_t>{1, 2, 3}));
    ASSERT_EQ(roster.reset(roster.position()), 0);
    EXPECT_EQ(readOn(true, 2), (std::vector<int64_t>{3, 4}));

    // A range set on the place holds for the record and what follows; a place without one reads
    // the whole order on.
    roster.record().clear();
    roster.record().setString(roster::MODROAD, "UP");
    roster.setOrderAtValue(roster::MODROADNAME);
    ASSERT_TRUE(roster.setRange(roster::MODROADNAME, roster::MODROAD, "UP"));
    const auto ofRoad = [&](const std::string& road) {
        std::vector<int64_t> out;
        for (int64_t rowid : order) {
            if (upper(models[static_cast<size_t>(rowid) - 1].road) == road)
                out.push_back(rowid);
        }
        return out;
    };
    const std::vector<int64_t> up = ofRoad("UP");
    ASSERT_EQ(readOn(true, 1), (std::vector<int64_t>{up.front()}));
    const std::string firstUp = roster.position(roster::MODROADNAME);
    ASSERT_EQ(roster.reset(firstUp), 0);
    ASSERT_TRUE(roster.setRange(roster::MODROADNAME, roster::MODROAD, "UP"));
    EXPECT_EQ(readOn(true), up);
    ASSERT_EQ(roster.reset(firstUp), 0);
    ASSERT_TRUE(roster.setRange(roster::MODROADNAME, roster::MODROAD, "UP"));
    ASSERT_EQ(readOn(true, 1), (std::vector<int64_t>{up.front()}));
    ASSERT_EQ(roster.reset(firstUp), 0);
    ASSERT_TRUE(roster.setRange(roster::MODROADNAME, roster::MODROAD, "WP"));
    EXPECT_EQ(readOn(true), ofRoad("WP"));
    ASSERT_EQ(roster.reset(firstUp), 0);
    ASSERT_TRUE(roster.setRange(roster::MODROADNAME, roster::MODROAD, "UP"));
    ASSERT_EQ(readOn(true, 1), (std::vector<int64_t>{up.front()}));
    ASSERT_EQ(roster.reset(firstUp), 0);
    const auto from = std::find(order.begin(), order.end(), up.front());
    EXPECT_EQ(readOn(true), std::vector<int64_t>(from, order.end()));
}

TEST_F(StoreReadsTest, AnotherStationsCommitBetweenTwoBurstsIsSeen) {
    addRuns();
    const std::vector<int64_t> order = expectedOrder();
    roster.setOrder(roster::MODROADNAME);
    {
        ReadBurst burst(store);
        ASSERT_EQ(readOn(true, 2), (std::vector<int64_t>{order[0], order[1]}));
    }
    // Three models come first ("AT"); another station adds a fourth of the same key, which
    // follows them by its record number.
    ASSERT_EQ(inChild([&] {
                  Store other(dir.path());
                  DataFile g(FileId::Roster, other);
                  if (g.open() != 0)
                      return 10;
                  g.record().setString(roster::MODROAD, "AT");
                  g.record().setString(roster::CATEGORY, "BOXCAR");
                  g.record().setString(roster::MODSCALE, "HO");
                  return g.add();
              }),
              0);
    const int64_t theirs = static_cast<int64_t>(models.size()) + 1;
    ReadBurst burst(store);
    EXPECT_EQ(readOn(true, 2), (std::vector<int64_t>{order[2], theirs}));
    EXPECT_EQ(readOn(true, 1), (std::vector<int64_t>{order[3]}));
}

TEST_F(StoreReadsTest, NoStatementStaysOpenBetweenEvents) {
    addRuns();
    const std::string path = store.pathOf(roster.def());
    // A burst that stops in the middle of its runs, in a key's order and in physical order.
    for (int key : {static_cast<int>(roster::MODROADNAME), -1}) {
        {
            ReadBurst burst(store);
            key >= 0 ? roster.setOrder(key) : roster.setPhysicalOrder();
            ASSERT_EQ(readOn(true, 5).size(), 5u);
            ASSERT_EQ(readOn(false, 2).size(), 2u);
        }
        EXPECT_EQ(writeWithoutWaiting(path), 0) << "key " << key;
    }
    // A read outside a burst.
    roster.setOrder(roster::MODROADNAME);
    ASSERT_EQ(roster.next(), 0);
    EXPECT_EQ(writeWithoutWaiting(path), 0);
    EXPECT_EQ(roster.next(), 0);
}

TEST_F(StoreReadsTest, TextStoredByAnotherProgramIsKeptAsFarAsTheFieldHoldsIt) {
    add({"UP", 1, "BOXCAR", "HO"});
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.pathOf(roster.def()).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE records SET \"MODROAD\" = 'Ærø€', \"MODMFGR\" = "
                               "'An Overlong Manufacturer Name', \"MODPAINT\" = 'red 漢 blue', "
                               "\"NOTES\" = 'café', \"MODNUMBER\" = 10000000000000, "
                               "\"COST\" = -1250",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(roster.getByNumber(1), 0);
    const Record& r = roster.record();
    EXPECT_EQ(r.string(roster::MODROAD), "\xC6r\xF8\x80  ");
    EXPECT_EQ(r.string(roster::MODMFGR), "An Overlong Manufact");
    EXPECT_EQ(r.trimmed(roster::MODPAINT), "red ? blue") << "a character Windows-1252 lacks";
    EXPECT_EQ(r.memoTrimmed(), "caf\xE9");
    EXPECT_EQ(r.memo().size(), 180u);
    EXPECT_EQ(r.decimal(roster::MODNUMBER), Decimal(0, 0)) << "fourteen digits in a 13-digit field";
    EXPECT_EQ(r.decimal(roster::COST), Decimal(-1250, 2));

    // Read as stored, every field is what the buffer holds, in UTF-8.
    const Record buffered = r;
    roster.setPhysicalOrder();
    int rows = 0;
    ASSERT_EQ(roster.nextStored([&](const StoredRow& row) {
        ++rows;
        const FileDef& def = buffered.def();
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const int field = static_cast<int>(i);
            SCOPED_TRACE(def.fields[i].label);
            if (def.fields[i].type == FieldType::String)
                EXPECT_EQ(row.text(field), buffered.utf8(field));
            else
                EXPECT_EQ(row.decimal(field), buffered.decimal(field));
        }
        EXPECT_EQ(row.memo(), buffered.memoUtf8());
        EXPECT_EQ(row.recordNumber(), 1);
    }),
              0);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(roster.record(), buffered) << "the buffer is left as it was";
    EXPECT_EQ(roster.nextStored([](const StoredRow&) { FAIL(); }), NoRecordErr);
}

// --- the searches behind the reads --------------------------------------------------------

namespace {

// A roster as the first released version of the program made it, word for word: 100 models
// of "SP" and a run of 400 of "UP", interleaved.
void makeLandedRoster(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* schema = R"sql(
PRAGMA journal_mode = DELETE;
CREATE TABLE velmora_meta (layout TEXT NOT NULL);
INSERT INTO velmora_meta VALUES ('ROSTER 202;PROMFGR:S20;RECORDNUMBER:D3.0;PROMODEL:S20;PROROAD:S6;PRONUMBER:D7.0;MODSCALE:S4;MODMFGR:S20;MODMODEL:S20;MODROAD:S6;MODNUMBER:D7.0;MODMATERIAL:S10;MODPAINT:S20;COST:D4.2;LOCATION:S20;CURRENTVALUE:D5.2;CATEGORY:S30;ROS:NOTES:M180');
CREATE TABLE records (rowid INTEGER PRIMARY KEY, rev INTEGER NOT NULL DEFAULT 1, "PROMFGR" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "RECORDNUMBER" INTEGER NOT NULL DEFAULT 0, "PROMODEL" TEXT NOT NULL DEFAULT '', "PROROAD" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "PRONUMBER" INTEGER NOT NULL DEFAULT 0, "MODSCALE" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "MODMFGR" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "MODMODEL" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "MODROAD" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "MODNUMBER" INTEGER NOT NULL DEFAULT 0, "MODMATERIAL" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "MODPAINT" TEXT NOT NULL DEFAULT '', "COST" INTEGER NOT NULL DEFAULT 0, "LOCATION" TEXT NOT NULL DEFAULT '', "CURRENTVALUE" INTEGER NOT NULL DEFAULT 0, "CATEGORY" TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "NOTES" TEXT NOT NULL DEFAULT '');
CREATE UNIQUE INDEX k_AUTONUMBER ON records ("RECORDNUMBER") WHERE NOT ("RECORDNUMBER" = 0);
CREATE INDEX k_PROCATTYPE ON records ("CATEGORY", "PROMFGR", "PROROAD", "PRONUMBER", "MODSCALE") WHERE NOT ("CATEGORY" = '' AND "PROMFGR" = '' AND "PROROAD" = '' AND "PRONUMBER" = 0 AND "MODSCALE" = '');
CREATE INDEX k_MODCATTYPE ON records ("CATEGORY", "MODMFGR", "MODROAD", "MODNUMBER", "MODSCALE") WHERE NOT ("CATEGORY" = '' AND "MODMFGR" = '' AND "MODROAD" = '' AND "MODNUMBER" = 0 AND "MODSCALE" = '');
CREATE INDEX k_PROROADNAME ON records ("PROROAD", "PRONUMBER", "CATEGORY", "MODSCALE") WHERE NOT ("PROROAD" = '' AND "PRONUMBER" = 0 AND "CATEGORY" = '' AND "MODSCALE" = '');
CREATE INDEX k_MODROADNAME ON records ("MODROAD", "MODNUMBER", "CATEGORY", "MODSCALE") WHERE NOT ("MODROAD" = '' AND "MODNUMBER" = 0 AND "CATEGORY" = '' AND "MODSCALE" = '');
CREATE INDEX k_SCALE ON records ("MODSCALE", "CATEGORY", "MODROAD", "MODNUMBER") WHERE NOT ("MODSCALE" = '' AND "CATEGORY" = '' AND "MODROAD" = '' AND "MODNUMBER" = 0);
CREATE INDEX k_MODELINFO ON records ("MODMFGR", "MODMODEL", "MODMATERIAL", "MODSCALE") WHERE NOT ("MODMFGR" = '' AND "MODMODEL" = '' AND "MODMATERIAL" = '' AND "MODSCALE" = '');
CREATE INDEX k_STANDARD ON records ("MODROAD", "CATEGORY", "MODMODEL", "MODNUMBER") WHERE NOT ("MODROAD" = '' AND "CATEGORY" = '' AND "MODMODEL" = '' AND "MODNUMBER" = 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
INSERT INTO records ("RECORDNUMBER", "MODROAD", "MODNUMBER", "CATEGORY", "MODSCALE")
  SELECT i, CASE WHEN i % 5 = 0 THEN 'SP' ELSE 'UP' END, 0, 'BOXCAR', 'HO' FROM n;
)sql";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// SQLite's plan for a statement, its lines joined.
std::string planOf(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return std::string("cannot prepare: ") + sqlite3_errmsg(db);
    }
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "; ";
    sqlite3_finalize(stmt);
    return plan;
}

// What SQLite must report for a part: a scan of the whole order (""), a search by a row value
// ("*"), or a search whose last term is the one given.
struct ExpectedSearch {
    ReadPart part;
    int held;
    std::string lastTerm;
};

std::vector<ExpectedSearch> expectedSearches(const FileDef& def, int key, bool forward) {
    // SQLite reports ">=" as ">" (and "<=" as "<").
    const std::string after = forward ? ">?" : "<?";
    std::vector<ExpectedSearch> out = {{ReadPart::All, 0, ""},
                                       {ReadPart::AfterRow, 0, "rowid" + after},
                                       {ReadPart::FromRow, 0, "rowid" + after}};
    if (key < 0)
        return out;
    out.push_back({ReadPart::FromValue, 0, "*"});
    const auto& components = def.keys[key].components;
    for (size_t held = 0; held < components.size(); ++held) {
        std::string column(def.fields[components[held]].name());
        out.push_back({ReadPart::Past, static_cast<int>(held), column + after});
    }
    // Past a run in one step: the row value seeks every component, not the first alone.
    KeyTuple tuple;
    std::string columns, values;
    for (int c : components) {
        tuple.push_back({def.fields[c].type == FieldType::String, "M", 0});
        columns += (columns.empty() ? "" : ",") + std::string(def.fields[c].name());
        values += values.empty() ? "?" : ",?";
    }
    if (beyondSeekable(def, key, {}, tuple, forward))
        out.push_back({ReadPart::Beyond, 0,
                       components.size() == 1
                           ? columns + after
                           : "(" + columns + ")" + after[0] + "(" + values + ")"});
    return out;
}

}  // namespace

TEST(StoreReadSearches, FileMadeByTheFirstVersionOpensAndReadsOnInsideItsRuns) {
    TempDir dir;
    makeLandedRoster(dir.file("ROSTER.vdb"));
    Store store(dir.path());
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.open(), 0) << lastError().text;
    std::vector<int64_t> runOfUp;
    for (int64_t n = 1; n <= 500; ++n) {
        if (n % 5)
            runOfUp.push_back(n);
    }
    ReadBurst burst(store);
    roster.setOrder(roster::MODROADNAME);
    for (int i = 0; i < 100 + 250; ++i) ASSERT_EQ(roster.next(), 0);
    ASSERT_EQ(roster.recordNumber(), runOfUp[249]);
    const std::string place = roster.position(roster::MODROADNAME);
    ASSERT_EQ(roster.reset(place), 0);
    std::vector<int64_t> rest;
    while (roster.next() == 0) rest.push_back(roster.recordNumber());
    EXPECT_EQ(rest, std::vector<int64_t>(runOfUp.begin() + 249, runOfUp.end()));
    ASSERT_EQ(roster.reset(place), 0);
    ASSERT_EQ(roster.previous(), 0);
    ASSERT_EQ(roster.previous(), 0);
    EXPECT_EQ(roster.recordNumber(), runOfUp[248]);
}

// Each statement a read in order steps is one search of its key's index (of the record number
// in physical order), sorted by the index itself.  A read on from a record holds the earlier
// components equal and seeks the record number or the next component: never a row value, which
// SQLite would walk entry by entry through a run of equal keys.  Checked on every file, the
// roster as the first version made it.
TEST(StoreReadSearches, EveryReadIsOneSeekOfItsIndex) {
    TempDir dir;
    makeLandedRoster(dir.file("ROSTER.vdb"));
    {
        Store store(dir.path());
        for (const FileDef* def : dataFiles()) {
            DataFile f(def->id, store);
            if (f.open() == FileNotFoundErr) {
                ASSERT_EQ(f.create(), 0);
            }
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    for (const FileDef* def : dataFiles()) {
        const std::string schema = schemaName(*def);
        const std::string attach =
            "ATTACH '" + dir.file(std::string(def->baseName) + ".vdb") + "' AS " + schema;
        ASSERT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (int key = -1; key < static_cast<int>(def->keys.size()); ++key) {
            for (bool forward : {true, false}) {
                for (const ExpectedSearch& e : expectedSearches(*def, key, forward)) {
                    const std::string sql = readSql(*def, schema, key, e.part, forward, e.held);
                    const std::string plan = planOf(db, sql);
                    SCOPED_TRACE(sql);
                    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
                    const std::string reads =
                        key >= 0 ? "INDEX k_" + std::string(def->keys[key].name())
                                 : (e.lastTerm.empty() ? "SCAN" : "INTEGER PRIMARY KEY");
                    // The store's own index for the key (its field, then the key's components)
                    // serves as well where the field is held equal: the same one seek.
                    const std::string internal =
                        key >= 0 ? "INDEX x_" + std::string(def->keys[key].name()) + "_" : "-";
                    EXPECT_TRUE(plan.find(reads) != std::string::npos ||
                                (plan.find(internal) != std::string::npos &&
                                 plan.find("SEARCH") != std::string::npos))
                        << plan;
                    if (e.lastTerm.empty())
                        EXPECT_EQ(plan.find("SEARCH"), std::string::npos) << plan;
                    else if (e.lastTerm == "*")
                        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
                    else
                        EXPECT_NE(plan.find(e.lastTerm + "); "), std::string::npos) << plan;
                }
            }
        }
    }
    sqlite3_close(db);
}

// A read restricted to a range (a filtered browse) is one seek too, of the key's index where the
// key begins with the field and of the store's own index where it does not, and never sorts:
// every part, both ways, and a read from a value inside, before and beyond the range.
TEST(StoreReadSearches, RangedReadsSeekTheirIndexAndNeverSort) {
    TempDir dir;
    {
        Store store(dir.path());
        DataFile f(FileId::Roster, store);
        ASSERT_EQ(f.create(), 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const FileDef& def = fileDef(FileId::Roster);
    const std::string attach = "ATTACH '" + dir.file("ROSTER.vdb") + "' AS roster";
    ASSERT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    struct Case {
        int key;
        int field;
        ReadRange::Kind kind;
        const char* index;
    };
    const Case cases[] = {
        {roster::STANDARD, roster::MODROAD, ReadRange::Kind::Equal, "k_STANDARD"},
        {roster::STANDARD, roster::CATEGORY, ReadRange::Kind::Equal, "x_STANDARD_CATEGORY"},
        {roster::SCALE, roster::MODSCALE, ReadRange::Kind::Equal, "k_SCALE"},
        {roster::MODELINFO, roster::MODMFGR, ReadRange::Kind::NotBlank, "k_MODELINFO"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rangeSeekable(def, c.key, c.field));
        for (bool forward : {true, false}) {
            for (ReadPart part : {ReadPart::All, ReadPart::FromValue, ReadPart::AfterRow,
                                  ReadPart::FromRow, ReadPart::Past}) {
                for (ReadRange::Side side :
                     {ReadRange::Side::Same, ReadRange::Side::Before, ReadRange::Side::Beyond}) {
                    const int components = static_cast<int>(def.keys[c.key].components.size());
                    for (int held = 0; held < (part == ReadPart::Past ? components : 1); ++held) {
                        ReadRange range;
                        range.kind = c.kind;
                        range.field = c.field;
                        range.side = side;
                        const std::string sql =
                            readSql(def, "roster", c.key, part, forward, held, range);
                        const std::string plan = planOf(db, sql);
                        SCOPED_TRACE(sql);
                        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
                        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
                        if (part == ReadPart::All || part == ReadPart::FromValue) {
                            EXPECT_NE(plan.find(std::string("INDEX ") + c.index), std::string::npos)
                                << plan;
                        }
                    }
                }
            }
        }
    }
    EXPECT_FALSE(rangeSeekable(def, roster::SCALE, roster::MODMFGR)) << "not a component";
    EXPECT_FALSE(rangeSeekable(def, roster::MODELINFO, roster::MODSCALE)) << "no index for it";
    sqlite3_close(db);
}
