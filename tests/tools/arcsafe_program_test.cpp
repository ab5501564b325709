// The built arcsafe.exe, run as a child process on real data files made by the program's own
// store: backups round-trip byte for byte, damage restores nothing, and other stations writing
// or holding the files never get a mixed or half-written set.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "arcsafe_run.h"
#include "data/store.h"
#include "data/store_photos.h"
#include "file_swap.h"
#include "support/temp_dir.h"
#include "support/two_file_writer.h"

using namespace velmora::data;
using arcsafe::test::addRecords;
using arcsafe::test::ChildRun;
using arcsafe::test::contentsOf;
using arcsafe::test::dataFilesOf;
using arcsafe::test::DataNames;
using arcsafe::test::decodedArchive;
using arcsafe::test::DirContents;
using arcsafe::test::filesOf;
using arcsafe::test::makeAllDataFiles;
using arcsafe::test::makeDataFiles;
using arcsafe::test::namesOf;
using arcsafe::test::qs;
using arcsafe::test::readBytes;
using arcsafe::test::recordsIn;
using arcsafe::test::runArcsafe;
using arcsafe::test::writeBytes;
using velmora::test::TempDir;

namespace {

// Another station: a plain SQLite connection to one data file of the directory.
class Station {
  public:
    explicit Station(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~Station() { sqlite3_close_v2(db_); }
    void run(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

struct BackupFixture {
    TempDir data;
    TempDir out;
    std::string archive;

    void backUp() {
        const ChildRun run = runArcsafe(data.path(), {"--archive", qs(out.path()), "--yes"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const QStringList made = QDir(qs(out.path())).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
        EXPECT_TRUE(QRegularExpression("^velmora-backup-\\d{4}-\\d\\d-\\d\\d\\.vma$")
                        .match(made.first())
                        .hasMatch())
            << made.first().toStdString();
        archive = out.file(made.first().toStdString());
    }
    ChildRun restore() {
        return runArcsafe(data.path(), {"-r", "--archive", qs(archive), "--yes"});
    }
};

TEST(ArcsafeProgram, BackupThenRestoreBringsBackEveryDataFileByteForByte) {
    BackupFixture fixture;
    const std::string dir = fixture.data.path();
    makeAllDataFiles(dir);
    writeBytes(qs(fixture.data.file("trainlst.dbf")), "an export");
    writeBytes(qs(fixture.data.file("vlmoraw.INI")), "[Main]\nMaximize=0\n");
    const DirContents backedUp = dataFilesOf(dir);
    ASSERT_EQ(backedUp.size(), DataNames.size());
    fixture.backUp();
    EXPECT_EQ(filesOf(decodedArchive(fixture.archive)), backedUp)
        << "the archive holds the data files and nothing else";

    // Everything changes after the backup: records added, a file lost, one damaged, and the
    // export written again.
    {
        Store store(dir);
        DataFile roster(FileId::Roster, store), roads(FileId::Roadname, store);
        ASSERT_EQ(roster.open(), 0);
        ASSERT_EQ(roads.open(), 0);
        addRecords(roster, 100, 5);
        addRecords(roads, 100, 5);
    }
    ASSERT_TRUE(QFile::remove(qs(fixture.data.file("SCALES.vdb"))));
    writeBytes(qs(fixture.data.file("RRUSER.vdb")), QByteArray(8192, '\x5a'));
    writeBytes(qs(fixture.data.file("trainlst.dbf")), "a newer export");

    const ChildRun run = fixture.restore();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dataFilesOf(dir), backedUp);
    EXPECT_EQ(readBytes(qs(fixture.data.file("trainlst.dbf"))), "a newer export");
    const DirContents now = contentsOf(qs(dir));
    const std::set<std::string> expected{"ROSTER.vdb", "ROADNAME.vdb", "RRCAT.vdb", "SCALES.vdb",
                                         "RRUSER.vdb", "trainlst.dbf", "vlmoraw.INI",
                                         // the store's main database, which holds no data
                                         "velmora.main",
                                         // the programs' and the archiver's locks
                                         "velmora.presence"};
    std::set<std::string> names;
    for (const auto& [name, bytes] : now) {
        names.insert(name);
    }
    EXPECT_EQ(names, expected) << "left behind: " << namesOf(now);
    EXPECT_EQ(recordsIn(dir, FileId::Roster), 40) << "the program reads the restored files";
    EXPECT_EQ(recordsIn(dir, FileId::Rruser), 1);
}

// Each kind of damage: the restore says so, exits 1, and every file stays as it was.
TEST(ArcsafeProgram, ADamagedArchiveRestoresNothing) {
    BackupFixture fixture;
    makeAllDataFiles(fixture.data.path());
    fixture.backUp();
    {
        Store store(fixture.data.path());
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), 0);
        addRecords(roster, 100, 3);
    }
    const QByteArray good = readBytes(qs(fixture.archive));
    const DirContents before = contentsOf(qs(fixture.data.path()));
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    auto flipped = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x40);
        return bytes;
    };
    const std::vector<Damage> damages{
        {"first byte flipped", flipped(0)},
        {"header byte flipped", flipped(12)},
        {"middle byte flipped", flipped(good.size() / 2)},
        {"last byte flipped", flipped(good.size() - 1)},
        {"cut in half", good.left(good.size() / 2)},
        {"last byte cut", good.chopped(1)},
        {"emptied", QByteArray()},
        {"byte added", good + '\0'},
    };
    for (const Damage& damage : damages) {
        writeBytes(qs(fixture.archive), damage.bytes);
        const ChildRun run = fixture.restore();
        EXPECT_EQ(run.exitCode, 1) << damage.what << "\n" << run.output;
        EXPECT_NE(run.output.find("Nothing was restored."), std::string::npos) << run.output;
        const DirContents now = contentsOf(qs(fixture.data.path()));
        EXPECT_EQ(now, before) << damage.what << ": " << namesOf(now);
    }
    QFile::remove(qs(fixture.archive));
    EXPECT_EQ(fixture.restore().exitCode, 1) << "a missing archive";
    EXPECT_EQ(contentsOf(qs(fixture.data.path())), before);
}

// A backup holds the data files there are; a restore replaces those it holds and leaves any
// other data file alone.
TEST(ArcsafeProgram, APartialSetRestoresOnlyWhatItHolds) {
    BackupFixture fixture;
    const std::string dir = fixture.data.path();
    makeDataFiles(dir, {FileId::Roster, FileId::Scales});
    const DirContents backedUp = dataFilesOf(dir);
    fixture.backUp();
    EXPECT_EQ(filesOf(decodedArchive(fixture.archive)), backedUp);

    makeDataFiles(dir, {FileId::Rrcat});
    const QByteArray rrcat = readBytes(qs(fixture.data.file("RRCAT.vdb")));
    {
        Store store(dir);
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), 0);
        addRecords(roster, 100, 3);
    }
    const ChildRun run = fixture.restore();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    DirContents expected = backedUp;
    expected["RRCAT.vdb"] = rrcat;
    EXPECT_EQ(dataFilesOf(dir), expected);
}

TEST(ArcsafeProgram, RefusedBackupsWriteNothing) {
    TempDir empty;
    TempDir out;
    ChildRun run = runArcsafe(empty.path(), {"--archive", qs(out.path()), "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("There are no data files"), std::string::npos) << run.output;
    EXPECT_TRUE(contentsOf(qs(out.path())).empty());

    TempDir data;
    makeAllDataFiles(data.path());
    const DirContents before = contentsOf(qs(data.path()));
    run = runArcsafe(data.path(), {"--archive", "ROSTER.vdb", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << "a backup over a data file\n" << run.output;
    EXPECT_EQ(contentsOf(qs(data.path())), before);
}

// With no screen nothing can be asked: the archiver fails instead of waiting for an answer.
TEST(ArcsafeProgram, WithoutAScreenItNeverWaitsForAnAnswer) {
    TempDir data;
    makeAllDataFiles(data.path());
    const DirContents before = contentsOf(qs(data.path()));
    EXPECT_EQ(runArcsafe(data.path(), {}).exitCode, 1) << "no archive named";
    EXPECT_EQ(runArcsafe(data.path(), {"-r"}).exitCode, 1) << "no archive named";

    TempDir out;
    const QString existing = qs(out.file("kept.vma"));
    writeBytes(existing, "an older backup");
    EXPECT_EQ(runArcsafe(data.path(), {"--archive", existing}).exitCode, 1)
        << "replacing an archive needs a yes";
    EXPECT_EQ(readBytes(existing), "an older backup");

    BackupFixture fixture;
    makeAllDataFiles(fixture.data.path());
    fixture.backUp();
    EXPECT_EQ(runArcsafe(data.path(), {"-r", "--archive", qs(fixture.archive)}).exitCode, 1)
        << "restoring needs a yes";
    EXPECT_EQ(contentsOf(qs(data.path())), before);
}

// A station in the middle of a transaction has its journal beside the file; the backup holds
// the last committed state, exactly as the file was before the transaction began.
TEST(ArcsafeProgram, ABackupDuringAnotherStationsTransactionHoldsTheCommittedState) {
    BackupFixture fixture;
    makeAllDataFiles(fixture.data.path());
    const DirContents committed = dataFilesOf(fixture.data.path());
    {
        Station station(fixture.data.file("ROSTER.vdb"));
        station.run("BEGIN IMMEDIATE");
        station.run("CREATE TABLE scratch(x)");
        station.run("INSERT INTO scratch SELECT zeroblob(500) FROM (SELECT 1 UNION SELECT 2)");
        ASSERT_TRUE(QFileInfo::exists(qs(fixture.data.file("ROSTER.vdb-journal"))));
        fixture.backUp();
        station.run("ROLLBACK");
    }
    EXPECT_EQ(filesOf(decodedArchive(fixture.archive)), committed);
}

// While a station holds a file locked, the archiver waits as long as it was told and then gives
// up without writing or changing anything.
TEST(ArcsafeProgram, LockedFilesAreWaitedForThenLeftAlone) {
    BackupFixture fixture;
    makeAllDataFiles(fixture.data.path());
    fixture.backUp();
    const DirContents before = contentsOf(qs(fixture.data.path()));
    TempDir out;
    {
        // A writer committing: its exclusive lock keeps every reader out.
        Station writer(fixture.data.file("RRCAT.vdb"));
        writer.run("BEGIN EXCLUSIVE");
        const ChildRun run =
            runArcsafe(fixture.data.path(), {"--archive", qs(out.path()), "--yes", "--wait", "1"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Nothing was backed up."), std::string::npos) << run.output;
        writer.run("ROLLBACK");
    }
    EXPECT_TRUE(contentsOf(qs(out.path())).empty());
    {
        // A reader in a transaction: the files cannot be swapped under it.
        Station reader(fixture.data.file("ROSTER.vdb"));
        reader.run("BEGIN");
        reader.run("SELECT count(*) FROM sqlite_master");
        const ChildRun run = runArcsafe(
            fixture.data.path(), {"-r", "--archive", qs(fixture.archive), "--yes", "--wait", "1"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Nothing was restored."), std::string::npos) << run.output;
        reader.run("ROLLBACK");
    }
    EXPECT_EQ(contentsOf(qs(fixture.data.path())), before);
}

// Backups taken while another station keeps committing transactions over two files each hold
// one moment of both files, never one file before a transaction and the other after it.
TEST(ArcsafeProgram, BackupsWhileAnotherStationWritesAreConsistent) {
    TempDir data;
    makeDataFiles(data.path(), {FileId::Roster, FileId::Roadname}, 80);
    // The files agree from the start: a backup taken before the writer's first commit (a slow
    // start under load) holds that moment, which must read as one too.
    ASSERT_EQ(velmora::test::rewriteTwoFiles(data.path(), "0"), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
        velmora::test::writeTwoFilesForever(data.path());
    std::set<std::string> seen;
    for (int backup = 0; backup < 12; ++backup) {
        TempDir out;
        const ChildRun run = runArcsafe(data.path(), {"--archive", qs(out.file("b.vma")), "--yes"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        TempDir copy;
        for (const auto& [name, bytes] : filesOf(decodedArchive(out.file("b.vma")))) {
            writeBytes(qs(copy.file(name)), bytes);
        }
        const std::string marks = velmora::test::agreedMarks(copy.path());
        EXPECT_FALSE(marks.empty()) << "backup " << backup << " caught a transaction half done";
        seen.insert(marks);
    }
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    EXPECT_GT(seen.size(), 1u) << "the writer never committed between backups: nothing was tested";
}

// A restore cut short (here: its file operations failed and could not be undone, as after a
// crash) stays as it is through the next backup, and is undone when the user asks for it.
TEST(ArcsafeProgram, AnUnfinishedRestoreIsUndoneOnlyWhenAsked) {
    TempDir data;
    makeAllDataFiles(data.path());
    const DirContents before = contentsOf(qs(data.path()));
    TempDir staged;
    QStringList names;
    for (const std::string& name : DataNames) {
        writeBytes(qs(staged.file(name)), "restored " + QByteArray::fromStdString(name));
        names << qs(name);
    }
    int calls = 0;
    arcsafe::SwapOperations broken = arcsafe::realSwapOperations();
    const auto rename = broken.rename;
    broken.rename = [&calls, rename](const QString& from, const QString& to) {
        return ++calls <= 2 && rename(from, to);
    };
    ASSERT_FALSE(arcsafe::swapInFiles(qs(data.path()), qs(staged.path()), names, broken).ok);
    const DirContents interrupted = contentsOf(qs(data.path()));
    ASSERT_NE(interrupted, before) << "the interruption left nothing to undo";

    TempDir out;
    ChildRun run = runArcsafe(data.path(), {"--archive", qs(out.file("after.vma")), "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(contentsOf(qs(data.path())), interrupted) << "a backup changes nothing";
    run = runArcsafe(data.path(), {"-r", "--undo", "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("is undone"), std::string::npos) << run.output;
    const DirContents now = contentsOf(qs(data.path()));
    EXPECT_EQ(now, before) << namesOf(now);
    run = runArcsafe(data.path(), {"--archive", qs(out.file("after.vma")), "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(filesOf(decodedArchive(out.file("after.vma"))), dataFilesOf(data.path()));
}

// The photos are in ROSTER.vdb: a backup carries them, and a restore brings back those removed
// since, and those deleted with their model, byte for byte.
TEST(ArcsafeProgram, ABackupCarriesTheModelsPhotosAndARestoreBringsThemBack) {
    BackupFixture fixture;
    const std::string dir = fixture.data.path();
    makeAllDataFiles(dir);
    // Every photo of the roster as (model, place, bytes).
    auto photos = [&] {
        Store store(dir);
        DataFile roster(FileId::Roster, store);
        EXPECT_EQ(roster.open(), 0);
        std::vector<std::string> out;
        for (int64_t model = 1; model <= 40; ++model) {
            std::vector<PhotoInfo> list;
            EXPECT_EQ(listPhotos(roster, model, &list), 0);
            for (const PhotoInfo& p : list) {
                std::string bytes;
                EXPECT_EQ(readPhoto(roster, p.id, &bytes), 0);
                out.push_back(std::to_string(model) + "/" + std::to_string(p.place) + ": " + bytes);
            }
        }
        return out;
    };
    {
        Store store(dir);
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), 0);
        for (int64_t model : {3, 7}) {
            ASSERT_EQ(roster.getByNumber(model), 0);
            PhotoChanges change;
            for (int i = 0; i < 2; ++i) {
                change.added.push_back(
                    {"JPEG", 800, 600, "", "thumbnail",
                     std::string(30000 + i, char('a' + model + i))});  // pages of their own
            }
            ASSERT_EQ(writePhotos(roster, change), 0);
        }
    }
    const std::vector<std::string> before = photos();
    ASSERT_EQ(before.size(), 4u);
    fixture.backUp();
    {
        Store store(dir);
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), 0);
        ASSERT_EQ(roster.getByNumber(3), 0);
        ASSERT_EQ(roster.remove(), 0);
        ASSERT_EQ(roster.getByNumber(7), 0);
        std::vector<PhotoInfo> list;
        ASSERT_EQ(listPhotos(roster, 7, &list), 0);
        PhotoChanges change;
        change.removed = {list[0].id};
        ASSERT_EQ(writePhotos(roster, change), 0);
    }
    ASSERT_EQ(photos().size(), 1u);
    const ChildRun run = fixture.restore();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(photos(), before);
}

}  // namespace
