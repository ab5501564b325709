// The record store on a database server: what is the server's own (its layout note, its keys,
// its locks and roles, a server that cannot be reached or goes away).  What holds for both
// homes is in store_test.cpp.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/store.h"
#include "data/store_photos.h"
#include "data/word_search.h"
#include "support/child_station.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::execOnTestServer;
using velmora::test::ServerSchema;
using velmora::test::TempDir;

namespace {

class ServerStoreTest : public ::testing::Test {
  protected:
    ServerSchema schema;
    Store store{home()};

    ServerHome home(const std::string& extra = "") const {
        return {schema.conninfo() + extra, schema.name()};
    }

    std::unique_ptr<DataFile> openFile(FileId id, Store& in) {
        auto f = std::make_unique<DataFile>(id, in);
        if (f->open() == FileNotFoundErr) {
            EXPECT_EQ(f->create(), 0) << lastError().text;
            EXPECT_EQ(f->open(), 0) << lastError().text;
        }
        return f;
    }
    std::unique_ptr<DataFile> openFile(FileId id) { return openFile(id, store); }

    void sql(const std::string& statement) {
        ASSERT_TRUE(execOnTestServer("SET search_path = " + schema.name() + "; " + statement));
    }

    static std::vector<std::string> categoriesInKeyOrder(DataFile& f) {
        std::vector<std::string> out;
        f.setOrder(rrcat::RRCATEGORY);
        while (f.next() == 0) out.push_back(f.record().trimmed(rrcat::CATEGORY));
        return out;
    }
};

using velmora::test::inChild;

}  // namespace

// Letters of either case fold together and everything else compares by its code, as the
// folder's keys do: the punctuation between "Z" and "a" sorts before the letters, accented
// letters after them, and a list reads the same from either home.
TEST_F(ServerStoreTest, KeysOrderExactlyAsTheFoldersDo) {
    TempDir dir;
    Store folder(dir.path());
    const std::vector<std::string> values = {"boxcar",
                                             "_under",
                                             "Zebra",
                                             "[left",
                                             "zebra",
                                             "BOXCAR",
                                             "~tilde",
                                             "0digit",
                                             "\xC9"
                                             "clair",
                                             "\xE9"
                                             "clair",
                                             "a",
                                             "",
                                             "AB",
                                             "ab",
                                             "Ab c",
                                             "Abc",
                                             "`grave",
                                             "^caret"};
    std::vector<std::vector<std::string>> orders;
    for (Store* s : {&folder, &store}) {
        auto f = openFile(FileId::Rrcat, *s);
        for (const std::string& v : values) {
            f->record().setString(rrcat::CATEGORY, v);
            ASSERT_EQ(f->add(), 0);
        }
        orders.push_back(categoriesInKeyOrder(*f));
        // And looked up without regard to case.
        f->record().setString(rrcat::CATEGORY, "ZEBRA");
        ASSERT_EQ(f->get(rrcat::RRCATEGORY), 0);
        EXPECT_EQ(f->record().trimmed(rrcat::CATEGORY), "Zebra");
    }
    EXPECT_EQ(orders[0].size(), values.size() - 1) << "the blank one is not in the opt key";
    EXPECT_EQ(orders[1], orders[0]);
}

TEST_F(ServerStoreTest, ATableOfAnotherLayoutOrANewerVersionGives47) {
    openFile(FileId::Scales)->close();
    struct Case {
        const char* name;
        const char* change;
    } cases[] = {
        {"another layout",
         "UPDATE x_layout SET layout = 'SCALES 9;SCALE:S9' WHERE file = 'scales'"},
        {"a newer version", "UPDATE x_layout SET version = version + 1 WHERE file = 'scales'"},
        {"no layout note", "DELETE FROM x_layout WHERE file = 'scales'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("CREATE TABLE keep AS SELECT * FROM x_layout");
        sql(c.change);
        DataFile f(FileId::Scales, store);
        EXPECT_EQ(f.open(), BadRecErr);
        sql("DELETE FROM x_layout; INSERT INTO x_layout SELECT * FROM keep; DROP TABLE keep");
        EXPECT_EQ(f.open(), 0);
        f.close();
    }
}

TEST_F(ServerStoreTest, AMissingKeyGives46AndARebuildMakesItAgain) {
    auto f = openFile(FileId::Roster);
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    f->record().setString(roster::MODROAD, "UP");
    ASSERT_EQ(f->add(), 0);
    f->close();
    sql("DROP INDEX roster_modroadname");
    DataFile g(FileId::Roster, store);
    EXPECT_EQ(g.open(), BadKeyErr);
    EXPECT_EQ(g.rebuildKeys(), 0) << lastError().text;
    ASSERT_EQ(g.open(), 0);
    g.setOrder(roster::MODROADNAME);
    EXPECT_EQ(g.next(), 0);
    EXPECT_EQ(g.record().trimmed(roster::MODROAD), "UP");
}

// A transaction of another station holds ROSTER for 3 seconds: ours waits 2 and gives up with
// 48, having written nothing; once the other has ended, ours starts.
TEST_F(ServerStoreTest, ALockHeldThreeSecondsByAnotherProcessGives48AndNothingIsWritten) {
    auto roads = openFile(FileId::Roadname);
    auto models = openFile(FileId::Roster);
    roads->record().setString(roadname::RPTMARK, "UP");
    ASSERT_EQ(roads->add(), 0);
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    pid_t holder = fork();
    if (holder == 0) {
        Store other(home());
        DataFile m(FileId::Roster, other);
        if (m.open() != 0 || other.beginTransaction(1, {&m}) != 0)
            _exit(10);
        (void)!write(held[1], "x", 1);
        sleep(3);
        _exit(other.commit());
    }
    char c;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    EXPECT_EQ(store.beginTransaction(2, {roads.get(), models.get()}), LogTransactionErr);
    EXPECT_EQ(lastError().text, "Unable To Log Transaction");
    EXPECT_FALSE(store.inTransaction());
    // Nothing of ours is in a transaction: the railroad is as it was, and stays writable.
    roads->setPhysicalOrder();
    ASSERT_EQ(roads->next(), 0);
    EXPECT_EQ(roads->record().trimmed(roadname::RPTMARK), "UP");
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(store.beginTransaction(2, {roads.get(), models.get()}), 0);
    EXPECT_EQ(store.commit(), 0);
    close(held[0]);
    close(held[1]);
}

// The server goes away in the middle of a transaction (here: its session is ended): the commit
// fails with a network error, nothing of the transaction is there, and the next action connects
// again and goes through.
TEST_F(ServerStoreTest, AServerGoneMidTransactionWritesNothingAndTheNextActionRetries) {
    const std::string name = "velmora_gone_" + std::to_string(::getpid());
    Store station(home(" application_name=" + name));
    auto roads = openFile(FileId::Roadname, station);
    ASSERT_EQ(station.beginTransaction(2, {roads.get()}), 0);
    roads->record().setString(roadname::RPTMARK, "SP");
    ASSERT_EQ(roads->add(), 0);
    ASSERT_TRUE(execOnTestServer(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + name +
        "'"));
    EXPECT_EQ(station.commit(), FileSystemErr);
    EXPECT_EQ(lastError().osText, "Unexpected Network Error");
    EXPECT_FALSE(station.inTransaction());
    EXPECT_EQ(openFile(FileId::Roadname)->records(), 0) << "nothing half-written";
    roads->record().setString(roadname::RPTMARK, "UP");
    EXPECT_EQ(roads->add(), 0) << lastError().text;
    EXPECT_EQ(roads->records(), 1);
}

// A server restarted while the station stood idle: the next action works on a new connection
// instead of failing on the one the server ended.
TEST_F(ServerStoreTest, AConnectionTheServerEndedWhileIdleIsMadeAgainByTheNextAction) {
    const std::string name = "velmora_idle_" + std::to_string(::getpid());
    Store station(home(" application_name=" + name));
    auto roads = openFile(FileId::Roadname, station);
    roads->record().setString(roadname::RPTMARK, "SP");
    ASSERT_EQ(roads->add(), 0);
    ASSERT_TRUE(
        execOnTestServer("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                         "WHERE application_name = '" +
                         name + "'"));
    DataFile again(FileId::Roadname, station);
    EXPECT_EQ(again.open(), 0) << lastError().text << " " << lastError().osText;
    roads->record().setString(roadname::RPTMARK, "UP");
    EXPECT_EQ(roads->add(), 0) << lastError().text << " " << lastError().osText;
    EXPECT_EQ(openFile(FileId::Roadname)->records(), 2);
}

TEST_F(ServerStoreTest, AServerOutOfReachOrALoginRefusedSaysSo) {
    TempDir nowhere;
    Store unreachable(ServerHome{"host=" + nowhere.path() + " port=5432", schema.name()});
    DataFile f(FileId::Scales, unreachable);
    EXPECT_EQ(f.open(), 95);
    EXPECT_EQ(lastError().text, "Server Not Found");

    Store stranger(home(" user=nobody_" + std::to_string(::getpid())));
    DataFile g(FileId::Scales, stranger);
    EXPECT_EQ(g.open(), FileSystemErr);
    EXPECT_EQ(lastError().osText, "Network Access Denied");

    Store badName(ServerHome{schema.conninfo(), "Robert'); DROP TABLE x; --"});
    DataFile h(FileId::Scales, badName);
    EXPECT_EQ(h.open(), InvalidFilenameErr) << "a schema name is never put into SQL unchecked";
}

// What a user types goes to the server as a value, whatever it holds; a bulk load's rows as
// well.
TEST_F(ServerStoreTest, TextWithQuotesBackslashesAndTabsIsStoredAsItWas) {
    const std::string awkward = "O'Brien\"; DROP TABLE roster; --\\\t\\N";
    auto f = openFile(FileId::Roster);
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    f->record().setString(roster::MODMFGR, awkward.substr(0, 20));
    f->record().setMemo(awkward + "\n" + awkward);
    ASSERT_EQ(f->add(), 0);
    int n = 1;
    ASSERT_EQ(f->addBulk([&](Record& r) {
        if (++n > 3)
            return false;
        r.clear();
        r.setDecimal(roster::RECORDNUMBER, Decimal(n, 0));
        r.setString(roster::MODMFGR, awkward.substr(0, 20));
        r.setMemo(awkward + "\n" + awkward);
        return true;
    }),
              0)
        << lastError().text;
    f->setOrder(roster::AUTONUMBER);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(f->next(), 0);
        EXPECT_EQ(f->record().trimmed(roster::MODMFGR), awkward.substr(0, 20));
        EXPECT_EQ(f->record().memoTrimmed(), awkward + "\n" + awkward);
    }
    EXPECT_EQ(f->records(), 3);
}

// A role that may only read opens the roster and reads it; every change is refused with the
// server's word for it, and nothing is written.
TEST_F(ServerStoreTest, AReadOnlyRoleReadsAndEveryChangeIsRefused) {
    auto f = openFile(FileId::Scales);
    f->record().setString(scales::SCALE, "HO");
    ASSERT_EQ(f->add(), 0);
    const std::string role = "reader_" + schema.name();
    sql("CREATE ROLE " + role + " LOGIN; GRANT USAGE ON SCHEMA " + schema.name() + " TO " + role +
        "; GRANT SELECT ON ALL TABLES IN SCHEMA " + schema.name() + " TO " + role);
    {
        Store reader(home(" user=" + role));
        DataFile r(FileId::Scales, reader);
        ASSERT_EQ(r.open(), 0) << lastError().text;
        r.setPhysicalOrder();
        ASSERT_EQ(r.next(), 0);
        EXPECT_EQ(r.record().trimmed(scales::SCALE), "HO");
        r.record().setString(scales::SCALE, "N");
        EXPECT_EQ(r.put(), AccessDeniedErr);
        EXPECT_EQ(r.add(), AccessDeniedErr);
        EXPECT_EQ(reader.beginTransaction(2, {&r}), AccessDeniedErr);
        EXPECT_FALSE(reader.inTransaction());
    }
    EXPECT_EQ(f->records(), 1);
    sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

// A roster of an earlier schema opened inside a transaction leaves the photo table for the next
// open rather than end the transaction: its roll-back takes away what it wrote.
TEST_F(ServerStoreTest, ARosterOpenedInsideATransactionLeavesThePhotoTableForTheNextOpen) {
    auto scales = openFile(FileId::Scales);
    openFile(FileId::Roster)->close();
    sql("DROP TABLE x_photos");
    ASSERT_EQ(store.beginTransaction(2, {scales.get()}), 0);
    scales->record().setString(scales::SCALE, "HO");
    ASSERT_EQ(scales->add(), 0);
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.open(), 0) << lastError().text;
    EXPECT_FALSE(keepsPhotos(roster));
    ASSERT_EQ(store.rollback(), 0);
    EXPECT_EQ(scales->records(), 0) << "the transaction's write was rolled back";
    roster.close();
    ASSERT_EQ(roster.open(), 0) << lastError().text;
    EXPECT_TRUE(keepsPhotos(roster));
    roster.record().clear();
    ASSERT_EQ(roster.add(), 0);
    PhotoChanges change;
    change.added.push_back(NewPhoto{"JPEG", 10, 10, "", "t", "photo"});
    EXPECT_EQ(writePhotos(roster, change), 0) << lastError().text;
}

// A model form's number held while another station's program runs stays; once that program's
// session has ended, the next open sweeps it away.
TEST_F(ServerStoreTest, APlaceholderOfAnEndedProgramIsRemovedAndALiveOneKept) {
    auto f = openFile(FileId::Roster);
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    ASSERT_EQ(f->addPlaceholder(), 0);
    ASSERT_EQ(inChild([&] {
                  Store other(home());
                  DataFile g(FileId::Roster, other);
                  if (g.open() != 0)
                      return 10;
                  g.record().clear();
                  g.record().setDecimal(roster::RECORDNUMBER, Decimal(2, 0));
                  return g.addPlaceholder();  // and the program ends with the model form open
              }),
              0);
    std::vector<DataFile::Placeholder> held;
    ASSERT_EQ(f->placeholders(&held), 0);
    ASSERT_EQ(held.size(), 2u);
    // The child's session ends a moment after the child: wait for the server to let it go.
    int removed = 0;
    for (int i = 0; i < 200 && removed == 0; ++i) {
        ASSERT_EQ(f->removeAbandonedPlaceholders(&removed), 0);
        if (removed == 0)
            usleep(20000);
    }
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(f->records(), 1);
    held.clear();
    ASSERT_EQ(f->placeholders(&held), 0);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].recordNumber, 1);
    EXPECT_FALSE(held[0].holderEnded);
}

// A roster made on the server keeps its word index from the start: a model added is found.
TEST_F(ServerStoreTest, ARosterMadeOnTheServerKeepsItsWordIndexFromTheStart) {
    auto f = openFile(FileId::Roster);
    std::vector<int64_t> found{7};
    EXPECT_EQ(f->matchWords(parseWords("boxcar"), &found), NoError) << lastError().text;
    EXPECT_TRUE(found.empty());
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    f->record().setString(roster::CATEGORY, "BOXCAR");
    ASSERT_EQ(f->add(), NoError) << lastError().text;
    EXPECT_EQ(f->matchWords(parseWords("boxcar"), &found), NoError) << lastError().text;
    EXPECT_EQ(found, std::vector<int64_t>{f->recordNumber()});
}

// A roster made before the server kept its words: a member who may not make the word index reads
// on, is told the index is missing when searching, and may not write a model without its words;
// the owner's next open makes the index, and the member's next open finds and writes again.
TEST_F(ServerStoreTest, ARosterWithoutItsWordIndexIsReadButNotWrittenUntilItsOwnerMakesIt) {
    auto f = openFile(FileId::Roster);
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    f->record().setString(roster::MODMFGR, "Athearn");
    ASSERT_EQ(f->add(), NoError);
    f->close();
    const std::string s = "\"" + schema.name() + "\"";
    sql("DROP TRIGGER x_words_gone ON " + s + ".roster; DROP FUNCTION " + s +
        ".x_words_gone(); DROP TABLE " + s + ".x_words; UPDATE " + s + ".x_layout SET version = 1");
    const std::string role = "member_" + schema.name();
    sql("CREATE ROLE " + role + " LOGIN; GRANT USAGE ON SCHEMA " + schema.name() + " TO " + role +
        "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema.name() + " TO " +
        role + "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA " + schema.name() + " TO " + role +
        // as the README's roles have it: what the owner makes later is theirs too
        "; ALTER DEFAULT PRIVILEGES IN SCHEMA " + schema.name() +
        " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + role);
    const auto memberAdds = [&](std::vector<int64_t>* found) {
        Store member(home(" user=" + role));
        DataFile m(FileId::Roster, member);
        if (m.open() != NoError)
            return -1;
        m.setPhysicalOrder();
        if (m.next() != NoError || m.record().trimmed(roster::MODMFGR) != "Athearn")
            return -2;
        if (int code = m.matchWords(parseWords("athearn"), found))
            return code;
        m.record().clear();
        m.record().setDecimal(roster::RECORDNUMBER, Decimal(2, 0));
        m.record().setString(roster::MODMFGR, "Athearn");
        return m.add();
    };
    std::vector<int64_t> found;
    EXPECT_EQ(memberAdds(&found), BadKeyErr);
    ASSERT_EQ(f->open(), NoError);
    EXPECT_EQ(f->records(), 1) << "a model was written without its words";

    // The owner's open makes it; the roster is of this version's layout from then on.
    std::vector<int64_t> ownerFound;
    EXPECT_EQ(f->matchWords(parseWords("athearn"), &ownerFound), NoError) << lastError().text;
    EXPECT_EQ(ownerFound.size(), 1u);
    EXPECT_EQ(memberAdds(&found), NoError) << lastError().text;
    EXPECT_EQ(found, ownerFound);
    EXPECT_EQ(f->matchWords(parseWords("athearn"), &ownerFound), NoError);
    EXPECT_EQ(ownerFound.size(), 2u);
    sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

// A write that fails inside a transaction ends it on the server: its commit keeps nothing and
// says so, instead of answering success for records that were never written.
TEST_F(ServerStoreTest, ACommitAfterAFailedWriteKeepsNothingAndSaysSo) {
    auto f = openFile(FileId::Roster);
    f->record().clear();
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    ASSERT_EQ(f->add(), 0);
    ASSERT_EQ(store.beginTransaction(2, {f.get()}), 0);
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(2, 0));
    ASSERT_EQ(f->add(), 0);
    f->record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    EXPECT_EQ(f->add(), DupKeyErr);
    EXPECT_EQ(store.commit(), LogTransactionErr);
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(f->records(), 1);
}

// A schema made before photos were kept: a role that may not make the photo table finds no
// photos and is refused a photo plainly, the model left as it was; the next open by the role
// that owns the schema makes the table, and the models' records stay as they were.
TEST_F(ServerStoreTest, ASchemaOfTheEarlierVersionGetsThePhotoTableFromItsOwner) {
    auto f = openFile(FileId::Roster);
    f->record().clear();
    f->record().setString(roster::MODROAD, "UP");
    ASSERT_EQ(f->add(), 0) << lastError().text;
    const int64_t model = f->recordNumber();
    f->close();
    sql("DROP TABLE x_photos");
    const std::string role = "editor_" + schema.name();
    sql("CREATE ROLE " + role + " LOGIN; GRANT USAGE ON SCHEMA " + schema.name() + " TO " + role +
        "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema.name() + " TO " +
        role + "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA " + schema.name() + " TO " + role);
    {
        Store editor(home(" user=" + role));
        DataFile e(FileId::Roster, editor);
        ASSERT_EQ(e.open(), 0) << lastError().text;
        EXPECT_FALSE(keepsPhotos(e));
        std::vector<PhotoInfo> photos;
        EXPECT_EQ(listPhotos(e, model, &photos), 0);
        EXPECT_TRUE(photos.empty());
        FirstPhoto first;
        EXPECT_EQ(firstPhoto(e, model, &first), 0);
        EXPECT_EQ(first.id, 0);
        std::vector<int64_t> models;
        EXPECT_EQ(modelsWithPhotos(e, &models), 0);
        ASSERT_EQ(e.getByNumber(model), 0);
        PhotoChanges change;
        change.added.push_back(NewPhoto{"JPEG", 10, 10, "", "t", "photo"});
        EXPECT_EQ(writePhotos(e, change), AccessDeniedErr);
        ASSERT_EQ(e.getByNumber(model), 0);
        EXPECT_EQ(e.record().trimmed(roster::MODROAD), "UP");
        e.record().setString(roster::MODROAD, "SP");
        EXPECT_EQ(e.put(), 0) << "the records are written as before";
    }
    ASSERT_EQ(f->open(), 0) << lastError().text;
    EXPECT_TRUE(keepsPhotos(*f));
    ASSERT_EQ(f->getByNumber(model), 0);
    EXPECT_EQ(f->record().trimmed(roster::MODROAD), "SP");
    PhotoChanges change;
    change.added.push_back(NewPhoto{"JPEG", 10, 10, "", "t", "photo"});
    EXPECT_EQ(writePhotos(*f, change), 0) << lastError().text;
    std::vector<PhotoInfo> photos;
    EXPECT_EQ(listPhotos(*f, model, &photos), 0);
    EXPECT_EQ(photos.size(), 1u);
    sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}
