// The record store against real files in a temporary directory.

#include "data/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/child_station.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::ServerSchema;
using velmora::test::TempDir;

namespace {

// The store's fixture over a data folder or, for the tests that hold for both homes, over a
// schema of its own on the test server.
class StoreFixture {
  protected:
    // The members are built in their declared order, whatever the order of this list: dir,
    // server_, own_ and store. anotherStation() already runs while own_ is being built and reads
    // both server_ and dir, so these two must stay declared above it.
    explicit StoreFixture(bool onServer)
        : server_(onServer ? std::make_unique<ServerSchema>() : nullptr),
          own_(anotherStation()),
          store(*own_) {}

    bool onServer() const { return server_ != nullptr; }
    // A store of its own on the same home, as another station (or a child process) has.
    std::unique_ptr<Store> anotherStation() const {
        // A null server_ is the mark of the folder home. Each call gives a Store with its own
        // state on the same data, so a forked child works through connections that it opened
        // itself; SQLite connections must not be carried across a fork.
        return server_ ? std::make_unique<Store>(ServerHome{server_->conninfo(), server_->name()})
                       : std::make_unique<Store>(dir.path());
    }

    // Destruction runs in reverse: own_ goes first, then the schema, then the directory, so the
    // store has ended before the place that holds its data is taken away.
    TempDir dir;
    std::unique_ptr<ServerSchema> server_;
    std::unique_ptr<Store> own_;
    Store& store;

    // Creates the file when needed and opens one instance of it.
    std::unique_ptr<DataFile> openFile(FileId id, Store* in = nullptr) {
        // A null `in` means the fixture's own store. Creation follows only from the not-found
        // code, so a file that exists keeps its records. The caller owns the instance; a test that
        // needs a file made but not open lets the result go at once.
        auto f = std::make_unique<DataFile>(id, in ? *in : store);
        if (f->open() == FileNotFoundErr) {
            EXPECT_EQ(f->create(), 0);
            EXPECT_EQ(f->open(), 0);
        }
        return f;
    }

    static void setModel(Record& r, int number, const std::string& road, int roadNumber,
                         const std::string& category = "BOXCAR", const std::string& scale = "HO") {
        // Clearing first blanks the fields that are not set below, the memo among them. A test
        // that wants a memo or a manufacturer therefore sets it after this call.
        r.clear();
        r.setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
        r.setString(roster::MODROAD, road);
        r.setDecimal(roster::MODNUMBER, Decimal(roadNumber, 0));
        r.setString(roster::CATEGORY, category);
        r.setString(roster::MODSCALE, scale);
    }

    // Reads the whole order from the start and gives each record's record number field.
    static std::vector<int64_t> readAll(DataFile& f, int key, bool forward = true) {
        std::vector<int64_t> out;
        // A negative key asks for physical order, which is why the tests pass -1. Setting the
        // order also places the reading outside the records, before the first for next() and after
        // the last for previous(), so one call serves both directions.
        key >= 0 ? f.setOrder(key) : f.setPhysicalOrder();
        while ((forward ? f.next() : f.previous()) == 0) {
            out.push_back(f.record().decimal(roster::RECORDNUMBER).units());
        }
        // The loop stops at whatever code is not 0. This check tells the end of the records from a
        // read that failed halfway, which would otherwise pass as a shorter list.
        EXPECT_EQ(errorCode(), NoRecordErr);
        return out;
    }
};

// The folder alone: what is about its files.
class StoreTest : public ::testing::Test, public StoreFixture {
  protected:
    StoreTest() : StoreFixture(false) {}
};

enum class Home { Folder, Server };

// What holds for both homes.
class StoreHomesTest : public ::testing::TestWithParam<Home>, public StoreFixture {
  protected:
    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the test object.
    StoreHomesTest() : StoreFixture(GetParam() == Home::Server) {}
};

// Runs each TEST_P of the suite twice, once per home. The lambda gives the suffix of the test's
// name, so a failure shows as ".../Folder" or ".../Server" instead of an index.
INSTANTIATE_TEST_SUITE_P(Homes, StoreHomesTest, ::testing::Values(Home::Folder, Home::Server),
                         [](const ::testing::TestParamInfo<Home>& info) {
                             return info.param == Home::Folder ? "Folder" : "Server";
                         });

using velmora::test::inChild;

// Another station (a child process) holding a file in a transaction that `begin` starts
// ("BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"), from its making until release().
class HeldByAnotherStation {
  public:
    HeldByAnotherStation(const std::string& path, const char* begin) {
        // Two pipes carry one byte each: ready_ from the child when its transaction has been
        // tried, done_ from the parent when the child may let go. If a pipe can't be made, there
        // is no child and began() stays false, which the tests assert on before going on.
        if (pipe(ready_) != 0 || pipe(done_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // The connection is opened after the fork, so it and its lock belong to the child
            // alone. SQLite does not allow a connection to be used on both sides of a fork.
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // The byte carries the outcome: 1 when `begin` was granted, 0 when it was refused.
            // Even a refused child goes on to wait for the release, so the parent ends it in the
            // same way.
            char c = sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : 0;
            (void)!write(ready_[1], &c, 1);
            (void)!read(done_[0], &c, 1);  // hold the lock until told
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit runs no destructors and no exit handlers. A plain return would let the child
            // tear down its copies of the fixture, and the temporary directory that the parent
            // still uses would go with them.
            _exit(0);
        }
        char c = 0;
        // The read blocks until the child has reported, so when the constructor returns with
        // began_ true the lock is already held. A failed fork leaves pid_ at -1 and the read is
        // skipped.
        began_ = pid_ > 0 && read(ready_[0], &c, 1) == 1 && c == 1;
    }
    ~HeldByAnotherStation() {
        // The child must be told and waited for while the pipes are still open; closing comes
        // after. Descriptors still at -1 were not opened.
        release();
        for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) {
            if (fd >= 0)
                close(fd);
        }
    }
    // A copy would close the same descriptors and wait for the same child a second time.
    HeldByAnotherStation(const HeldByAnotherStation&) = delete;
    HeldByAnotherStation& operator=(const HeldByAnotherStation&) = delete;

    bool began() const { return began_; }
    void release() {
        // Makes a second call harmless: the tests release early and the destructor calls again. It
        // also keeps a pid_ of -1 from waitpid, which would take it to mean whichever child ends
        // first.
        if (pid_ <= 0)
            return;
        char c = 0;
        (void)!write(done_[1], &c, 1);
        // Waits for the child's exit, not just for the byte to be sent, so the lock is gone when
        // release() returns and the caller may use the file at once.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    int ready_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool began_ = false;
};

}  // namespace

TEST_P(StoreHomesTest, OpenReportsMissingFileThenCreatesAndOpens) {
    DataFile f(FileId::Scales, store);
    EXPECT_EQ(f.open(), FileNotFoundErr);
    EXPECT_EQ(lastError().text, "File Not Found");
    EXPECT_EQ(f.create(), 0);
    // The file name can be checked for the folder home only; on the server the same file lives in
    // a schema.
    if (!onServer()) {
        EXPECT_TRUE(std::filesystem::exists(dir.file("SCALES.vdb")));
    }
    // create() must refuse an existing file instead of emptying it. The open that follows shows
    // that the refused create left the file usable.
    EXPECT_EQ(f.create(), FileSystemErr) << "creating over an existing file";
    EXPECT_EQ(f.open(), 0);
    EXPECT_EQ(f.open(), IsOpenErr);
    EXPECT_EQ(f.records(), 0);
    EXPECT_EQ(f.name(), "SCALES");
}

// An emptied file numbers its records from 1 again, as a new file does: a restore onto a roster
// that held records leaves the collector's record at the place the program reads it from.
TEST_P(StoreHomesTest, AnEmptiedFileNumbersItsRecordsFromTheFirstPlaceAgain) {
    auto f = openFile(FileId::Scales);
    // These three take the places 1, 2 and 3. If empty() removed the records but kept the count,
    // "TT" would land at 4; the test wants 1.
    for (const char* scale : {"HO", "N", "O"}) {
        f->record().clear();
        f->record().setString(scales::SCALE, scale);
        ASSERT_EQ(f->add(), NoError) << lastError().text;
    }
    ASSERT_EQ(f->empty(), NoError) << lastError().text;
    f->record().clear();
    f->record().setString(scales::SCALE, "TT");
    ASSERT_EQ(f->add(), NoError) << lastError().text;
    EXPECT_EQ(f->recordNumber(), 1);
}

TEST_P(StoreHomesTest, ExportFileIsNotAnIndexedFile) {
    DataFile f(FileId::Export, store);
    EXPECT_NE(f.open(), 0);
}

TEST_P(StoreHomesTest, KeyOrderIgnoresCaseAndKeepsEqualKeysInArrivalOrder) {
    auto f = openFile(FileId::Roster);
    Record& r = f->record();
    setModel(r, 1, "UP", 200);
    ASSERT_EQ(f->add(), 0);
    setModel(r, 2, "at", 5);
    ASSERT_EQ(f->add(), 0);
    setModel(r, 3, "AT", 5);  // equal to record 2 ignoring case: a dup key keeps both
    ASSERT_EQ(f->add(), 0);
    setModel(r, 4, "ATSF", 1);
    ASSERT_EQ(f->add(), 0);
    setModel(r, 5, "AT", -3);  // negative road numbers sort first
    ASSERT_EQ(f->add(), 0);

    // In key order the pairs are AT -3, at 5, AT 5, ATSF 1, UP 200, which are records 5, 2, 3, 4,
    // 1. The road decides first, ignoring case, then the number as a signed value; records 2 and 3
    // tie and keep their order of arrival. Backwards gives the exact reverse, the tie included.
    EXPECT_EQ(readAll(*f, roster::MODROADNAME), (std::vector<int64_t>{5, 2, 3, 4, 1}));
    EXPECT_EQ(readAll(*f, roster::MODROADNAME, false), (std::vector<int64_t>{1, 4, 3, 2, 5}));
    EXPECT_EQ(readAll(*f, -1), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(readAll(*f, roster::AUTONUMBER), (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

TEST_P(StoreHomesTest, OptKeyLeavesOutRecordsWhoseComponentsAreAllBlank) {
    auto f = openFile(FileId::Roster);
    Record& r = f->record();
    setModel(r, 1, "UP", 1);
    ASSERT_EQ(f->add(), 0);
    setModel(r, 2, "", 0, "", "");  // blank in MODROADNAME, STANDARD, SCALE ...
    r.setString(roster::MODMFGR, "Athearn");
    ASSERT_EQ(f->add(), 0);

    // A road number of 0 counts as blank just as an empty road does, so record 2 has nothing to be
    // filed under in this key. It is still in the file: MODELINFO and the physical order both give
    // it.
    EXPECT_EQ(readAll(*f, roster::MODROADNAME), (std::vector<int64_t>{1}));
    EXPECT_EQ(readAll(*f, roster::MODELINFO), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(readAll(*f, -1), (std::vector<int64_t>{1, 2}));
    // Not found through the key it is absent from.
    setModel(r, 0, "", 0, "", "");
    EXPECT_EQ(f->get(roster::MODROADNAME), RecordNotFoundErr);
}

TEST_P(StoreHomesTest, UniqueKeyRefusesADuplicateAndLookupIgnoresCase) {
    auto f = openFile(FileId::Roster);
    setModel(f->record(), 7, "UP", 1);
    ASSERT_EQ(f->add(), 0);
    // The buffer holds number 7 and so does the file, but that is the record just added, which is
    // current. duplicate() leaves the current record out of its search.
    EXPECT_FALSE(f->duplicate(roster::AUTONUMBER)) << "the current record is not a duplicate";
    // Number 0 lets go of the current record. Without this step record 7 would still be left out
    // of the search, and the duplicate below would not be reported.
    f->getByNumber(0);  // as before an insert
    setModel(f->record(), 7, "SP", 2);
    EXPECT_TRUE(f->duplicate(roster::AUTONUMBER));
    EXPECT_EQ(f->add(), DupKeyErr);
    EXPECT_EQ(lastError().text, "Creates Duplicate Key");
    // The refused add leaves nothing behind, neither a record nor a count.
    EXPECT_EQ(f->records(), 1);

    auto s = openFile(FileId::Scales);
    s->record().setString(scales::SCALE, "HO");
    ASSERT_EQ(s->add(), 0);
    s->record().setString(scales::SCALE, "HO");
    EXPECT_EQ(s->add(), 0) << "the lookup files allow equal values";
    s->record().setString(scales::SCALE, "ho");
    EXPECT_EQ(s->get(scales::MODSCALE), 0);
    // get() replaces the lookup value "ho" in the buffer by the stored one, padded with blanks to
    // the field's four characters. Of the two equal records it takes the one that came first,
    // number 1.
    EXPECT_EQ(s->record().string(scales::SCALE), "HO  ");
    EXPECT_EQ(s->recordNumber(), 1);
}

TEST_P(StoreHomesTest, SetAtValueReadsFromTheFirstRecordNotBelowIt) {
    auto f = openFile(FileId::Roster);
    int n = 0;
    for (const char* road : {"ATSF", "BN", "CN", "CP", "UP"}) {
        setModel(f->record(), ++n, road, 1);
        ASSERT_EQ(f->add(), 0);
    }
    f->record().clear();
    f->record().setString(roster::MODROAD, "c");
    // The start is a whole key, road and number. The lowest number puts it in front of whatever
    // number road "c" could have; a 0 left there would pass over negative ones.
    for (int c : {roster::MODNUMBER}) f->record().setLowest(c);
    f->setOrderAtValue(roster::MODROADNAME);
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(f->record().trimmed(roster::MODROAD), "CN");
    f->record().clear();
    f->record().setString(roster::MODROAD, "C");
    // The starting value lies between BN and CN and matches no record. next() went up from it to
    // CN; previous() goes down from it to BN. Nothing has to be found for the order to be placed.
    f->setOrderAtValue(roster::MODROADNAME);
    ASSERT_EQ(f->previous(), 0);
    EXPECT_EQ(f->record().trimmed(roster::MODROAD), "BN");
}

TEST_P(StoreHomesTest, PositionsResetAndRegetEvenAfterTheRecordChanged) {
    auto f = openFile(FileId::Roster);
    for (int i = 1; i <= 5; ++i) {
        setModel(f->record(), i, "UP", i * 10);
        ASSERT_EQ(f->add(), 0);
    }
    f->setOrder(roster::MODROADNAME);
    f->next();
    f->next();
    f->next();  // road number 30
    // Two kinds of position are taken of the same record: one in the key's order, for reset(), and
    // one in physical order, for reget(). The deletion below shows how they differ.
    std::string pos = f->position(roster::MODROADNAME);
    std::string physical = f->position();
    EXPECT_LE(pos.size(), 512u);
    EXPECT_FALSE(pos.empty());

    // Reset: the next read either way starts at that record.
    ASSERT_EQ(f->reset(pos), 0);
    // The record of the position is read itself, not its neighbour, in both directions: 30 comes
    // from next() and again from previous() after another reset.
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(f->record().decimal(roster::MODNUMBER).units(), 30);
    ASSERT_EQ(f->reset(pos), 0);
    ASSERT_EQ(f->previous(), 0);
    EXPECT_EQ(f->record().decimal(roster::MODNUMBER).units(), 30);

    // Delete it: the order restarts from its place, the neighbours are found.
    ASSERT_EQ(f->reget(physical), 0);
    ASSERT_EQ(f->remove(), 0);
    // reget() needs the record itself and fails once it is gone. The key position only needs a
    // place in the order, so it still works: after 30 is deleted, next() gives 40 and previous()
    // gives 20.
    EXPECT_EQ(f->reget(physical), RecordNotFoundErr);
    ASSERT_EQ(f->reset(pos), 0);
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(f->record().decimal(roster::MODNUMBER).units(), 40);
    ASSERT_EQ(f->reset(pos), 0);
    ASSERT_EQ(f->previous(), 0);
    EXPECT_EQ(f->record().decimal(roster::MODNUMBER).units(), 20);

    // Text that is no position is answered with an error code. The two checks ask only that it is
    // not 0, not for a certain code.
    EXPECT_NE(f->reset("garbage"), 0);
    EXPECT_NE(f->reget("K1;x"), 0);
}

TEST_P(StoreHomesTest, ReadingGoesOnFromTheOldPlaceOfARewrittenRecord) {
    // A cascade rewrites the key it reads by; each record must be visited once.
    auto f = openFile(FileId::Roster);
    for (int i = 1; i <= 3; ++i) {
        setModel(f->record(), i, "OLD", i);
        ASSERT_EQ(f->add(), 0);
    }
    f->record().clear();
    f->record().setString(roster::MODROAD, "OLD");
    f->record().setLowest(roster::MODNUMBER);
    f->setOrderAtValue(roster::MODROADNAME);
    int visited = 0;
    // After the first put the record has moved from OLD 1 to AAA 1, in front of the start. The
    // next read goes on behind OLD 1 and finds OLD 2, so the moved records are not met again and
    // the loop ends after three.
    while (f->next() == 0 && f->record().trimmed(roster::MODROAD) == "OLD") {
        f->record().setString(roster::MODROAD, "AAA");  // sorts before where it was
        ASSERT_EQ(f->put(), 0);
        ++visited;
    }
    EXPECT_EQ(visited, 3);
}

TEST_P(StoreHomesTest, GetByNumberZeroClearsTheCurrentRecord) {
    auto f = openFile(FileId::Rruser);
    f->record().setString(rruser::USERNAME, "Jo");
    ASSERT_EQ(f->add(), 0);
    ASSERT_EQ(f->getByNumber(1), 0);
    EXPECT_EQ(f->record().trimmed(rruser::USERNAME), "Jo");
    // Number 0 is a request, not a lookup: it succeeds and leaves no record current, so put() has
    // nothing to write to. A number that isn't in the file, such as 99, is an error instead.
    EXPECT_EQ(f->getByNumber(0), 0);
    EXPECT_EQ(f->recordNumber(), 0);
    EXPECT_EQ(f->put(), NoRecordErr);
    EXPECT_EQ(f->getByNumber(99), RecordNotFoundErr);
}

TEST_P(StoreHomesTest, MemoTravelsWithTheRecord) {
    auto f = openFile(FileId::Roster);
    setModel(f->record(), 1, "UP", 1);
    f->record().setMemo(std::string(180, 'x'));
    ASSERT_EQ(f->add(), 0);
    // Emptying the buffer first makes sure that the memo compared below was read from the file and
    // is not the text left from the add.
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    ASSERT_EQ(f->get(roster::AUTONUMBER), 0);
    EXPECT_EQ(f->record().memo(), std::string(180, 'x'));
}

TEST_F(StoreTest, EmptyRemovesEveryRecordAndDeletedSpaceIsReused) {
    auto f = openFile(FileId::Roster);
    auto add = [&](int from, int count) {
        // The whole batch is one transaction, so 2000 records are committed once. The same record
        // numbers can be used in both rounds because empty() also takes them out of the unique
        // key.
        ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
        for (int i = from; i < from + count; ++i) {
            setModel(f->record(), i, "UP", i);
            f->record().setMemo(std::string(180, 'n'));
            ASSERT_EQ(f->add(), 0);
        }
        ASSERT_EQ(store.commit(), 0);
    };
    add(1, 2000);
    auto size = std::filesystem::file_size(dir.file("ROSTER.vdb"));
    ASSERT_EQ(f->empty(), 0);
    EXPECT_EQ(f->records(), 0);
    add(1, 2000);
    // The second 2000 records must fit into the space of the first, with a tenth allowed for a
    // different spread over the pages. Without reuse the file would grow to about twice its size.
    EXPECT_LE(std::filesystem::file_size(dir.file("ROSTER.vdb")), size + size / 10);
}

TEST_P(StoreHomesTest, TransactionRollsBackEveryFileAndCommitKeepsAll) {
    auto roads = openFile(FileId::Roadname);
    auto models = openFile(FileId::Roster);
    roads->record().setString(roadname::RPTMARK, "UP");
    ASSERT_EQ(roads->add(), 0);
    ASSERT_EQ(store.beginTransaction(2, {roads.get(), models.get()}), 0);
    // A second begin is refused, and the running transaction is not disturbed: the put and the add
    // below still belong to it and are undone by the one rollback.
    EXPECT_EQ(store.beginTransaction(2, {roads.get()}), LogTransactionErr);
    roads->record().setString(roadname::RPTMARK, "SP");
    ASSERT_EQ(roads->put(), 0);
    setModel(models->record(), 1, "SP", 1);
    ASSERT_EQ(models->add(), 0);
    ASSERT_EQ(store.rollback(), 0);
    EXPECT_EQ(models->records(), 0);
    roads->setPhysicalOrder();
    // The buffer still holds "SP", as a rollback concerns the files. The record has to be read
    // again to show that the file is back at "UP".
    ASSERT_EQ(roads->next(), 0);
    EXPECT_EQ(roads->record().trimmed(roadname::RPTMARK), "UP");

    ASSERT_EQ(store.beginTransaction(2, {roads.get(), models.get()}), 0);
    // Adds the model that is still in the buffer. This also shows that the rolled-back add left no
    // entry in the unique key, or number 1 would be refused.
    ASSERT_EQ(models->add(), 0);
    ASSERT_EQ(store.commit(), 0);
    EXPECT_EQ(models->records(), 1);
    EXPECT_EQ(store.rollback(), 0) << "no transaction: nothing to do";
}

TEST_P(StoreHomesTest, FileClosedInsideATransactionStaysUntilItEnds) {
    auto roads = openFile(FileId::Roadname);
    auto models = openFile(FileId::Roster);
    ASSERT_EQ(store.beginTransaction(2, {roads.get(), models.get()}), 0);
    setModel(models->record(), 1, "UP", 1);
    ASSERT_EQ(models->add(), 0);
    // The add is not yet committed when the last instance closes, so the store has to keep the
    // file until the transaction ends. Opening and closing it once more in between must not lose
    // the add either; the record is looked for afterwards through a new instance.
    models->close();
    models->open();
    models->close();
    ASSERT_EQ(store.commit(), 0);
    auto again = openFile(FileId::Roster);
    EXPECT_EQ(again->records(), 1);
}

// --- other stations ---------------------------------------------------------------------

TEST_P(StoreHomesTest, PutOfAWatchedRecordChangedByAnotherStationGives89) {
    auto f = openFile(FileId::Roadname);
    f->record().setString(roadname::RPTMARK, "UP");
    f->record().setString(roadname::ROADNAMES, "Union Pacific");
    ASSERT_EQ(f->add(), 0);
    std::string pos = f->position();

    // watch() goes before the read it is for. The read then remembers the state of the record, and
    // put() compares it with the file before writing.
    f->watch();
    ASSERT_EQ(f->reget(pos), 0);
    // Another station reads the same record under watch and writes it first.
    int child = inChild([&] {
        // The child builds its own store and carries over just the position text. The codes 10 and
        // 11 name the step that failed; otherwise the result of put() is the child's result, so 0
        // means that the other station's write is in the file before ours is tried.
        auto other = anotherStation();
        DataFile g(FileId::Roadname, *other);
        if (g.open() != 0)
            return 10;
        g.watch();
        if (g.reget(pos) != 0)
            return 11;
        g.record().setString(roadname::ROADNAMES, "Union Pacific Railroad");
        return g.put();
    });
    ASSERT_EQ(child, 0);
    f->record().setString(roadname::ROADNAMES, "UP mine");
    EXPECT_EQ(f->put(), RecordChangedErr);
    EXPECT_EQ(lastError().text, "Record Changed By Another Station");
    // Read again under watch: now the write goes through.
    f->watch();
    // Reading again is what clears the conflict: it brings in the other station's text and a fresh
    // state to compare with. Our change is then made on top of it.
    ASSERT_EQ(f->reget(pos), 0);
    EXPECT_EQ(f->record().trimmed(roadname::ROADNAMES), "Union Pacific Railroad");
    f->record().setString(roadname::ROADNAMES, "UP mine");
    EXPECT_EQ(f->put(), 0);
    EXPECT_EQ(f->put(), 0) << "our own write does not count as another station's";
}

// A record deleted by another station and a new one added in its place (the last record's
// number is given again) is not the record read: the write of the record read gives 89, also
// for a file of the earlier version, and also when the new model has the old one's number.
TEST(StoreWatchTest, ARecordAddedInTheDeletedOnesPlaceIsNotTakenForIt) {
    struct Case {
        const char* name;
        bool earlierVersionFile;  // made without the store's own tables, revisions from 1 up
        // 0 leaves the new model out of the unique key, where zero counts as blank. 21 gives it
        // the same key as the deleted one, so neither the record's place nor its model number can
        // tell the two apart.
        int newModelNumber;
    };
    const Case cases[] = {
        {"plain add", false, 0},
        {"add at the old model number", false, 21},
        {"earlier version's file, plain add", true, 0},
        {"earlier version's file, add at the old model number", true, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            // The block ends the store before the file is altered by hand below and then opened by
            // a new Store.
            Store maker(dir.path());
            DataFile f(FileId::Roster, maker);
            ASSERT_EQ(f.create(), 0);
            ASSERT_EQ(f.open(), 0);
            for (int n = 1; n <= 21; ++n) {
                f.record().clear();
                f.record().setDecimal(roster::RECORDNUMBER, Decimal(n, 0));
                f.record().setString(roster::MODROAD, "UP");
                ASSERT_EQ(f.add(), 0);
            }
            // Model 21 changed twice, as the earlier version counted.
            ASSERT_EQ(f.put(), 0);
            ASSERT_EQ(f.put(), 0);
        }
        if (c.earlierVersionFile) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db), SQLITE_OK);
            // Rebuilds the older form: without x_revision there is no counter for the whole file,
            // just a number in each record. Records start at 1, and model 21 after two changes
            // stands at 1 + 2 = 3.
            ASSERT_EQ(sqlite3_exec(db,
                                   "DROP TABLE x_revision; UPDATE records SET rev = 1;"
                                   "UPDATE records SET rev = 3 WHERE rowid = 21",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        Store store(dir.path());
        DataFile a(FileId::Roster, store);
        ASSERT_EQ(a.open(), 0);
        a.record().setDecimal(roster::RECORDNUMBER, Decimal(21, 0));
        a.watch();
        ASSERT_EQ(a.get(roster::AUTONUMBER), 0);
        ASSERT_EQ(a.recordNumber(), 21);
        // Station B deletes model 21 and adds another, which takes the same record number.
        const int child = inChild([&] {
            Store other(dir.path());
            DataFile b(FileId::Roster, other);
            if (b.open() != 0)
                return 10;
            b.record().setDecimal(roster::RECORDNUMBER, Decimal(21, 0));
            if (b.get(roster::AUTONUMBER) != 0 || b.remove() != 0)
                return 11;
            b.record().clear();
            b.record().setDecimal(roster::RECORDNUMBER, Decimal(c.newModelNumber, 0));
            b.record().setString(roster::MODROAD, "SP");
            if (b.add() != 0)
                return 12;
            // The number must really have been given again, or the test would show nothing. 21 was
            // the highest, so after its removal the next add gets 20 + 1 = 21. Code 13 reports
            // that this did not happen.
            return b.recordNumber() == 21 ? 0 : 13;
        });
        ASSERT_EQ(child, 0) << "the new record takes the deleted one's record number";
        a.record().setString(roster::MODROAD, "CN");
        // The write is refused because the revision, not the place or the key, tells which record
        // was read. If it went through, "CN" would overwrite a model that this station has not
        // seen.
        EXPECT_EQ(a.put(), RecordChangedErr);
        a.getByNumber(21);
        EXPECT_EQ(a.record().trimmed(roster::MODROAD), "SP") << "the new record is untouched";
    }
}

// A file of an earlier version gets the store's own index and tables on its first open; when
// another station holds the file's lock then, the open goes on without them, and nothing of
// the attempt is left open to block this station's next transaction.
TEST_F(StoreTest, AFileOpenedWhileAnotherStationWritesItIsLeftFreeForTheNextTransaction) {
    { openFile(FileId::Roster); }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db), SQLITE_OK);
        // Takes away what the store adds for itself, so that the next open finds something to make
        // and has to try to write.
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX x_STANDARD_CATEGORY; DROP TABLE x_revision", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // An immediate transaction takes the write lock but still lets others read. The open can
    // therefore read and check the file, while its attempt to add the missing parts is refused.
    HeldByAnotherStation holder(dir.file("ROSTER.vdb"), "BEGIN IMMEDIATE");
    ASSERT_TRUE(holder.began());
    DataFile f(FileId::Roster, store);
    EXPECT_EQ(f.open(), 0);
    holder.release();
    // This would fail if the open had left its own attempt unfinished on the file. The first write
    // in the transaction then makes what the open had to go without.
    EXPECT_EQ(store.beginTransaction(1, {&f}), 0) << lastError().text;
    setModel(f.record(), 1, "UP", 1);
    EXPECT_EQ(f.add(), 0) << "the counter is made by the first write";
    EXPECT_EQ(store.commit(), 0);
    EXPECT_EQ(f.records(), 1);
}

TEST_P(StoreHomesTest, TwoStationsAddingTheSameRecordNumberTheSecondGets40) {
    auto f = openFile(FileId::Roster);
    int first = inChild([&] {
        auto other = anotherStation();
        DataFile g(FileId::Roster, *other);
        if (g.open() != 0)
            return 10;
        setModel(g.record(), 42, "UP", 1);
        return g.add();
    });
    ASSERT_EQ(first, 0);
    setModel(f->record(), 42, "SP", 2);
    // This instance was open before the other station added 42, so the refusal must come from the
    // file as it is now and not from what was known at the open.
    EXPECT_EQ(f->add(), DupKeyErr);
}

TEST_F(StoreTest, LockHeldByAnotherProcessLongerThanTheTimeOutGives48) {
    auto roads = openFile(FileId::Roadname);
    auto models = openFile(FileId::Roster);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // The holder is another process with its own Store, forked while this one already has both
        // files open. It reports after its transaction has begun, so the lock is in place before
        // the parent tries.
        Store other(dir.path());
        DataFile g(FileId::Roster, other);
        if (g.open() != 0 || other.beginTransaction(1, {&g}) != 0)
            _exit(10);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);  // hold the lock until told
        other.rollback();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // ROSTER is held and ROADNAME is free. Beginning on both must succeed for both or for neither,
    // so a lock already taken on ROADNAME has to be given back when ROSTER times out.
    EXPECT_EQ(store.beginTransaction(1, {roads.get(), models.get()}), LogTransactionErr);
    EXPECT_EQ(lastError().text, "Unable To Log Transaction");
    EXPECT_FALSE(store.inTransaction());
    // Nothing was started: ROADNAME is free for a transaction of its own.
    EXPECT_EQ(store.beginTransaction(1, {roads.get()}), 0);
    EXPECT_EQ(store.rollback(), 0);
    (void)!write(done[1], &c, 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // With the child gone the same call succeeds, so the refusal came from its lock and left
    // nothing behind in this store.
    EXPECT_EQ(store.beginTransaction(1, {roads.get(), models.get()}), 0);
    store.rollback();
}

// --- a file closed and opened again ------------------------------------------------------

// Runs `sql` on the file through a connection of its own; the SQLite code.
int runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // SQLite asks for the handle to be closed even when the open failed. A path without a file is
    // no failure: sqlite3_open makes a new database, which the layout case below builds on.
    sqlite3_close(db);
    return rc;
}

// A file that every instance has closed is taken up again by its next open only as it was
// left: whatever another station did to it in between is seen as by a first open.
TEST_F(StoreTest, WhatAnotherStationDidToAClosedFileIsSeenWhenItIsOpenedAgain) {
    // Done in another process; 0 when done.  `elsewhere` is a folder of its own to work in.
    using Change = std::function<int(const TempDir& folder, const TempDir& elsewhere)>;
    // The copy is made complete and closed in the other folder, then renamed over the first. The
    // path stays the same but leads to a different file, so the path alone can't tell the store
    // that it is the one it closed. The result of rename, 0 on success, is the result of the
    // change.
    const Change restoreOtherModels = [](const TempDir& folder, const TempDir& elsewhere) {
        Store other(elsewhere.path());
        DataFile g(FileId::Roster, other);
        if (g.create() != 0 || g.open() != 0)
            return 10;
        setModel(g.record(), 7, "SP", 7);
        if (g.add() != 0)
            return 11;
        g.close();
        return std::rename(elsewhere.file("ROSTER.vdb").c_str(), folder.file("ROSTER.vdb").c_str());
    };
    const Change restoreOtherLayout = [](const TempDir& folder, const TempDir& elsewhere) {
        if (runSql(elsewhere.file("ROSTER.vdb"),
                   "CREATE TABLE velmora_meta(layout TEXT);"
                   "INSERT INTO velmora_meta VALUES('ROSTER 9');"))
            return 10;
        return std::rename(elsewhere.file("ROSTER.vdb").c_str(), folder.file("ROSTER.vdb").c_str());
    };
    const struct {
        const char* what;
        Change change;
        int code;
        // The two models at the start are number 1 with road number 2 and number 2 with road
        // number 1, so key order is 2, 1. An added model 3 with road number 3 comes last: 2, 1, 3.
        // Codes that refuse the open have an empty list.
        std::vector<int64_t> models;  // in key order, after the open
    } cases[] = {
        {"a model added",
         [](const TempDir& folder, const TempDir&) {
             Store other(folder.path());
             DataFile g(FileId::Roster, other);
             setModel(g.record(), 3, "UP", 3);
             return g.open() == 0 ? g.add() : 10;
         },
         NoError,
         {2, 1, 3}},
        {"a key dropped",
         [](const TempDir& folder, const TempDir&) {
             return runSql(folder.file("ROSTER.vdb"), "DROP INDEX k_MODROADNAME");
         },
         BadKeyErr,
         {}},
        {"its keys rebuilt",
         [](const TempDir& folder, const TempDir&) {
             Store other(folder.path());
             return DataFile(FileId::Roster, other).rebuildKeys();
         },
         NoError,
         {2, 1}},
        {"another copy restored in its place", restoreOtherModels, NoError, {7}},
        {"a file of another layout restored in its place", restoreOtherLayout, BadRecErr, {}},
        {"the file removed",
         [](const TempDir& folder, const TempDir&) {
             return std::remove(folder.file("ROSTER.vdb").c_str());
         },
         FileNotFoundErr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder, elsewhere;
        // This store lives through the whole case. The instance in the block below closes the
        // file, but what the store may have kept of it is still there for the second open, and
        // that is what the change must outdate.
        Store own(folder.path());
        {
            auto f = openFile(FileId::Roster, &own);
            setModel(f->record(), 1, "UP", 2);
            ASSERT_EQ(f->add(), 0);
            setModel(f->record(), 2, "UP", 1);
            ASSERT_EQ(f->add(), 0);
        }
        // The change runs in a child process, so this store gets no word of it and has to learn of
        // it from the file.
        ASSERT_EQ(velmora::test::inChild([&] { return c.change(folder, elsewhere); }), 0);
        DataFile f(FileId::Roster, own);
        EXPECT_EQ(f.open(), c.code) << lastError().text;
        // A removed file must be reported as missing and must be possible to make again under the
        // same store. It then holds no records, which is why its list is empty.
        if (c.code == FileNotFoundErr) {
            ASSERT_EQ(f.create(), 0) << lastError().text;
            ASSERT_EQ(f.open(), 0) << lastError().text;
        }
        if (f.isOpen()) {
            EXPECT_EQ(readAll(f, roster::MODROADNAME), c.models);
        }
    }
}

// Reads wait for a station that is writing a file: so does the next open of a closed one.
TEST_F(StoreTest, AClosedFileThatAnotherStationHoldsForWritingIsLockedWhenOpenedAgain) {
    { openFile(FileId::Scales); }
    // The exclusive transaction keeps readers out too, unlike the immediate one, so here even the
    // checks of an open can't be made. The refusal is not final: the same instance opens after the
    // release.
    HeldByAnotherStation holder(dir.file("SCALES.vdb"), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(holder.began());
    DataFile f(FileId::Scales, store);
    EXPECT_EQ(f.open(), IsLockedErr);
    holder.release();
    EXPECT_EQ(f.open(), 0) << lastError().text;
}

TEST_F(StoreTest, KeysAreRebuiltOnlyWhenNoInstanceHasTheFileOpen) {
    auto open = openFile(FileId::Scales);
    DataFile other(FileId::Scales, store);
    // The other instance is not open itself; the refusal comes from the first one, which shares
    // the store. Rebuilding then works without opening the file beforehand.
    EXPECT_EQ(other.rebuildKeys(), IsOpenErr);
    open->close();
    EXPECT_EQ(other.rebuildKeys(), 0) << lastError().text;
    EXPECT_EQ(other.open(), 0) << lastError().text;
}

// --- damaged files ----------------------------------------------------------------------

TEST_F(StoreTest, FileThatIsNotADatabaseGives53) {
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before the open.
    std::ofstream(dir.file("RRCAT.vdb")) << std::string(4096, 'z');
    DataFile f(FileId::Rrcat, store);
    EXPECT_EQ(f.open(), NotInFormatErr);
    EXPECT_FALSE(f.isOpen());
}

TEST_F(StoreTest, FileOfAnotherLayoutGives47) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("SCALES.vdb").c_str(), &db);
        // This is a valid database with a layout text that differs from the declared one, so it
        // gets past the format check and is stopped by the layout check, with a code of its own.
        sqlite3_exec(db,
                     "CREATE TABLE velmora_meta(layout TEXT);"
                     "INSERT INTO velmora_meta VALUES('SCALES 6;SCALE:S6');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    DataFile f(FileId::Scales, store);
    EXPECT_EQ(f.open(), BadRecErr);
    EXPECT_EQ(lastError().text, "Invalid Record Declaration");
}

TEST_F(StoreTest, MissingKeyGives46AndRebuildRestoresIt) {
    {
        auto f = openFile(FileId::Roster);
        for (int i = 1; i <= 3; ++i) {
            // The road numbers run 3, 2, 1 for records 1, 2, 3, so key order is the reverse of
            // physical order. The list 3, 2, 1 at the end can only come from the rebuilt key.
            setModel(f->record(), i, "UP", 4 - i);
            ASSERT_EQ(f->add(), 0);
        }
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX k_MODROADNAME", nullptr, nullptr, nullptr), 0);
        sqlite3_close(db);
    }
    DataFile f(FileId::Roster, store);
    // The open is refused as a whole for one missing key. The rebuild is called on this same
    // unopened instance, and a new open follows it.
    EXPECT_EQ(f.open(), BadKeyErr);
    EXPECT_EQ(lastError().text, "Key File Must Be Rebuilt");
    EXPECT_EQ(f.rebuildKeys(), 0);
    ASSERT_EQ(f.open(), 0);
    EXPECT_EQ(readAll(f, roster::MODROADNAME), (std::vector<int64_t>{3, 2, 1}));
}

// The records table and the keys as another tool may have left them.  A file that passed with a
// column missing would read the column's quoted name as a text into every record.
TEST_F(StoreTest, ATableOrKeyThatDiffersFromTheDeclaredOneIsRefused) {
    // Differences in the table give BadRecErr and those in a key give BadKeyErr, the code that a
    // rebuild answers. A key is compared by its declaration, not just its name: k_AUTONUMBER is
    // made again under the same name and still refused. An added column is accepted when its name
    // has the store's x_ prefix.
    const struct {
        const char* what;
        const char* sql;
        int code;
    } cases[] = {
        // The word index's upkeep names every column it indexes: a tool must take it away first.
        {"a column missing",
         "DROP TRIGGER x_words_ai; DROP TRIGGER x_words_ad; DROP TRIGGER x_words_au;"
         "DROP VIEW x_words_text; ALTER TABLE records DROP COLUMN NOTES",
         BadRecErr},
        {"a column too many", "ALTER TABLE records ADD COLUMN EXTRA TEXT", BadRecErr},
        {"a column of the store's own", "ALTER TABLE records ADD COLUMN x_mark INTEGER", NoError},
        {"a key's column comparing letter case",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, '\"MODROAD\" TEXT NOT NULL DEFAULT '''' "
         "COLLATE NOCASE', '\"MODROAD\" TEXT NOT NULL DEFAULT ''''') WHERE name = 'records';",
         BadRecErr},
        {"the unique key no longer unique",
         "DROP INDEX k_AUTONUMBER;"
         "CREATE INDEX k_AUTONUMBER ON records (\"RECORDNUMBER\") WHERE NOT (\"RECORDNUMBER\" = 0)",
         BadKeyErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        Store own(folder.path());
        {
            auto f = openFile(FileId::Roster, &own);
            setModel(f->record(), 1, "UP", 1);
            // The file is made by the store itself and holds a record, so the one difference from
            // a proper file is the statement run below.
            ASSERT_EQ(f->add(), 0);
        }
        sqlite3* db = nullptr;
        sqlite3_open(folder.file("ROSTER.vdb").c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        DataFile f(FileId::Roster, own);
        EXPECT_EQ(f.open(), c.code);
    }
}

// Permissions bind root only in appearance, so a root run checks them as "nobody".
int asUnprivileged(const std::function<int()>& body) {
    return inChild([&] {
        // The group must be given up first, since after setuid the process no longer has the right
        // to change it. The change can't be taken back, so it is made in a child. 99 is kept apart
        // from the bodies' own small codes.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 99;
        return body();
    });
}

TEST_F(StoreTest, ReadOnlyDirectoryGivesAnOperatingSystemError) {
    // The directory can be read but not written. Looking for the file still works and finds none;
    // making it is what fails.
    chmod(dir.path().c_str(), 0555);
    int result = asUnprivileged([&] {
        Store roStore(dir.path());
        DataFile f(FileId::Scales, roStore);
        if (f.open() != FileNotFoundErr)
            return 1;
        if (f.create() != FileSystemErr)
            return 2;
        if (lastError().osCode != 305 || lastError().osText != "Access Denied")
            return 3;
        return 0;
    });
    // The right to write is given back before the check, so that the directory can be cleaned up
    // whatever the result.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(result, 0);
}

TEST_F(StoreTest, WriteToAReadOnlyFileGivesAnOperatingSystemError) {
    { openFile(FileId::Scales); }
    // The directory is left open to the other user and just the file is closed to writing, so the
    // refusal comes from the file's own mode. The open must succeed without write access.
    chmod(dir.path().c_str(), 0777);
    chmod(dir.file("SCALES.vdb").c_str(), 0444);
    int result = asUnprivileged([&] {
        Store again(dir.path());
        DataFile f(FileId::Scales, again);
        if (f.open() != 0)
            return 1;
        f.record().setString(scales::SCALE, "N");
        if (f.add() != FileSystemErr)
            return 2;
        f.setPhysicalOrder();
        // The file is empty, as the add was refused. NoRecordErr is the proper end of a read and
        // so counts as success; a failed read would give another code.
        return f.next() == NoRecordErr ? 0 : 3;  // reading still works
    });
    EXPECT_EQ(result, 0);
}

TEST_F(StoreTest, SendRecoverMakesTheNextOpenWaitForALock) {
    { openFile(FileId::Scales); }
    DataFile f(FileId::Scales, store);
    EXPECT_EQ(f.send("Recover=10"), 0);
    EXPECT_EQ(f.open(), 0);
}

TEST_F(StoreTest, DamagedKeyIsFoundAfterAFailedReadAndRebuilt) {
    {
        auto f = openFile(FileId::Roster);
        ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
        for (int i = 1; i <= 3000; ++i) {
            setModel(f->record(), i, "R" + std::to_string(i % 97), i);
            ASSERT_EQ(f->add(), 0);
        }
        ASSERT_EQ(store.commit(), 0);
        // The store's own tables hold what the records do not: a revision given to a record
        // since removed, and a placeholder.
        ASSERT_EQ(f->remove(), 0);
        setModel(f->record(), 4000, "R1", 1);
        ASSERT_EQ(f->addPlaceholder(), 0);
    }
    auto highestRevision = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT highest FROM x_revision", -1, &stmt, nullptr);
        const int64_t highest =
            sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return highest;
    };
    const int64_t highest = highestRevision();
    // Overwrite the first page of one key with garbage.
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        // The root page of the index is the page a search in that key has to start from, so damage
        // there is met by the first read through it.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'k_STANDARD'", -1,
                           &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        long page = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        std::fstream file(dir.file("ROSTER.vdb"), std::ios::in | std::ios::out | std::ios::binary);
        // SQLite counts pages from 1, so page 5, for example, starts at byte 4 * 4096 = 16384. The
        // 4096 is the page size of the file and must match it, or the garbage would fall on other
        // pages too.
        file.seekp((page - 1) * 4096);
        file << std::string(4096, '\x5a');
    }
    Store station(dir.path());
    DataFile f(FileId::Roster, station);
    ASSERT_EQ(f.open(), 0) << "the damage is not seen until the key is used";
    f.setOrder(roster::STANDARD);
    // The failed read is also what makes the damage known: the open above passed, but after this
    // read the next one reports the key as in need of rebuilding.
    EXPECT_NE(f.next(), 0);
    f.close();
    EXPECT_EQ(f.open(), BadKeyErr);
    ASSERT_EQ(f.rebuildKeys(), 0) << lastError().text;
    ASSERT_EQ(f.open(), 0);
    // 3000 models less the removed one, plus the placeholder, make 3000 again. The placeholder is
    // counted and has its entry in the rebuilt key.
    EXPECT_EQ(readAll(f, roster::STANDARD).size(), 3000u);
    EXPECT_EQ(f.records(), 3000);
    EXPECT_EQ(highestRevision(), highest) << "the rebuild keeps the revision counter";
    std::vector<DataFile::Placeholder> held;
    ASSERT_EQ(f.placeholders(&held), 0);
    EXPECT_EQ(held.size(), 1u) << "and the placeholder";
}

TEST_F(StoreTest, ReadBurstSharesALockYetLetsWritesThrough) {
    auto f = openFile(FileId::Roster);
    ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
    for (int i = 1; i <= 1000; ++i) {
        setModel(f->record(), i, "UP", i);
        ASSERT_EQ(f->add(), 0);
    }
    ASSERT_EQ(store.commit(), 0);

    // Another station rewrites models while we read the whole file in bursts.
    pid_t pid = fork();
    if (pid == 0) {
        Store other(dir.path());
        DataFile g(FileId::Roster, other);
        if (g.open() != 0)
            _exit(10);
        // These 40 writes run against the 20 reading passes below. A write kept waiting too long
        // ends the child with 12, which the parent sees in its exit status.
        for (int round = 0; round < 40; ++round) {
            if (g.getByNumber(1 + round) != 0)
                _exit(11);
            g.record().setString(roster::MODROAD, "SP");
            if (g.put() != 0)
                _exit(12);
        }
        _exit(0);
    }
    for (int pass = 0; pass < 20; ++pass) {
        ReadBurst burst(store);
        // The other station moves models from UP to SP, which comes earlier in this key. A model
        // moved to a part already passed would be missed by the pass, so the count of 1000 shows
        // that the writes do not upset a pass under way.
        EXPECT_EQ(readAll(*f, roster::MODROADNAME).size(), 1000u);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other station's writes were kept out";

    // A write inside a burst is committed at once: another station sees it.
    ReadBurst burst(store);
    f->setPhysicalOrder();
    ASSERT_EQ(f->next(), 0);
    f->record().setString(roster::MODROAD, "CN");
    ASSERT_EQ(f->put(), 0);
    // The burst is still alive while the child looks. Record 1 is the first in physical order and
    // so the one just changed; the child can read "CN" only if the put was committed without
    // waiting for the burst to end.
    int seen = inChild([&] {
        Store other(dir.path());
        DataFile g(FileId::Roster, other);
        if (g.open() != 0 || g.getByNumber(1) != 0)
            return 10;
        return g.record().trimmed(roster::MODROAD) == "CN" ? 0 : 1;
    });
    EXPECT_EQ(seen, 0);
}

TEST_P(StoreHomesTest, RollBackForgetsOurOwnWritesSoAWatchedRecordCanBeSavedAgain) {
    auto f = openFile(FileId::Scales);
    f->record().setString(scales::SCALE, "HO");
    ASSERT_EQ(f->add(), 0);
    std::string pos = f->position();
    f->watch();
    ASSERT_EQ(f->reget(pos), 0);
    // A save that fails after its write: the transaction is rolled back...
    ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
    f->record().setString(scales::SCALE, "N");
    ASSERT_EQ(f->put(), 0);
    ASSERT_EQ(store.rollback(), 0);
    // ...and trying again is not taken for another station's change.
    ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
    // The rollback took the record's revision back to what the watched read saw. If the instance
    // still remembered the revision of its undone put, it would find a difference here and report
    // another station's change.
    EXPECT_EQ(f->put(), 0);
    ASSERT_EQ(store.commit(), 0);
    // A delete rolled back leaves the record current, to be deleted again.
    ASSERT_EQ(store.beginTransaction(1, {f.get()}), 0);
    ASSERT_EQ(f->remove(), 0);
    ASSERT_EQ(store.rollback(), 0);
    // The removal was undone in the file, so the instance must have its current record back as
    // well; otherwise the second remove would have nothing to work on.
    EXPECT_EQ(f->recordNumber(), 1);
    EXPECT_EQ(f->remove(), 0);
    EXPECT_EQ(f->records(), 0);
}
