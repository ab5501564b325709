// The archiver against what others leave in a shared data folder or do beside it: links and a
// forged restore note planted there, a restore killed half-way, payloads that are not what
// their names say, a pipe where an archive should be, and programs that have the files open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "arcsafe_run.h"
#include "data/errors.h"
#include "data/store.h"
#include "file_swap.h"
#include "folder_locks.h"
#include "staging_dir.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using namespace arcsafe::test;
using velmora::test::TempDir;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Links and names planted in the data folder.

TEST(PlantedLinks, AreNeverFollowedAndNothingTheArchiverDidNotMakeIsRemoved) {
    // The planted names are of two kinds. The two .arcsafe-staging-* entries start like the
    // archiver's own staging folders, so tidying up by name alone would delete them or follow the
    // link. The velmora.presence link would have the locks' file opened through it. The checks at
    // the end look at both ends of each link.
    RestoreFixture fixture;
    TempDir victim;
    writeBytes(qs(victim.file("precious.txt")), "not the archiver's");
    const std::string dir = fixture.data.path();
    // Leads out of the data folder, into the victim's. Removing its contents as if it were a
    // left-over staging folder would delete precious.txt.
    ASSERT_EQ(::symlink(victim.path().c_str(), (dir + "/.arcsafe-staging-x").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/.arcsafe-staging-old").c_str(), 0755), 0);
    writeBytes(qs(dir + "/.arcsafe-staging-old/note"), "someone's");
    // The locks' file through a link: a backup goes ahead without it, a restore refuses.
    ASSERT_TRUE(QFile::remove(qs(dir + "/velmora.presence")));
    ASSERT_EQ(::symlink(victim.file("precious.txt").c_str(), (dir + "/velmora.presence").c_str()),
              0);
    ChildRun refused = fixture.restore();
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_TRUE(contains(refused.output, "velmora.presence is not a regular file"))
        << refused.output;
    ChildRun backup = runArcsafe(dir, {"--archive", qs(fixture.out.file("a.vma")), "--yes"});
    EXPECT_EQ(backup.exitCode, 0) << backup.output;
    // QFile::remove takes away the link and not the file it points to. From here on the locks'
    // file is simply absent, and both a backup and a restore must go through while the two staging
    // names are still there.
    ASSERT_TRUE(QFile::remove(qs(dir + "/velmora.presence")));

    ChildRun run = runArcsafe(dir, {"--archive", qs(fixture.out.file("b.vma")), "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    run = fixture.restore();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dataFilesOf(dir), fixture.newSet);

    // Compares the whole folder, so a file written through a link would show just as a changed or
    // deleted precious.txt would.
    EXPECT_EQ(contentsOf(qs(victim.path())), (DirContents{{"precious.txt", "not the archiver's"}}));
    struct stat st;
    // lstat looks at the link itself. stat would follow it and report the victim's folder, and
    // S_ISLNK could then not hold.
    EXPECT_EQ(::lstat((dir + "/.arcsafe-staging-x").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a link it did not make stays";
    EXPECT_EQ(readBytes(qs(dir + "/.arcsafe-staging-old/note")), "someone's");
}

// ---------------------------------------------------------------------------------------------
// A restore killed half-way, and a restore note put there by hand.

TEST(UnfinishedRestore, KeepsEveryProgramAwayAndOnlyTheUsersChoiceEndsIt) {
    // Before the first file is replaced, half-way, and before the last.
    for (const int killAt : {1, 3, 5}) {
        // Every kill point is tried with both ways out, each time on a fresh fixture, because
        // ending the restore one way uses up the interrupted state.
        for (const bool finish : {false, true}) {
            SCOPED_TRACE((finish ? "finish, killed at rename " : "undo, killed at rename ") +
                         std::to_string(killAt));
            RestoreFixture fixture;
            const std::string dir = fixture.data.path();
            // The child dies just before the given rename, so killAt - 1 renames are done: none
            // for 1, two for 3, four for 5. With five files to put in place, at least one is still
            // the old one each time.
            killRestoreAtRename(fixture, killAt);
            // Taken before any program meets the interrupted folder. The comparison further down
            // shows that the refused open, key rebuild, add, backup and second restore all left it
            // alone.
            const DirContents mixed = contentsOf(qs(dir));
            ASSERT_NE(dataFilesOf(dir), fixture.newSet);
            // Killed before the first rename, the folder still holds the complete old set, so only
            // the later kill points can give a mixture.
            if (killAt > 1) {
                ASSERT_NE(dataFilesOf(dir), fixture.oldSet);
            }

            {
                // The block closes the store before the child programs run, so the test's own
                // process does not have the folder in use when arcsafe.exe is asked to end the
                // restore.
                Store store(dir);
                DataFile roster(FileId::Roster, store);
                EXPECT_EQ(roster.open(), RestoreNotFinishedErr);
                EXPECT_TRUE(contains(lastError().text, "arcsafe.exe -r")) << lastError().text;
                // Rebuilding keys is tried apart from opening because it is another way into the
                // file, and it has to meet the same refusal.
                EXPECT_EQ(roster.rebuildKeys(), RestoreNotFinishedErr);
            }
            const ChildRun add = runVelmoraData(dir, {"add", "ROSTER", "ROS:MODMODEL=Meanwhile"});
            EXPECT_NE(add.exitCode, 0) << add.output;
            EXPECT_TRUE(contains(add.output, "Restore Not Finished")) << add.output;
            EXPECT_TRUE(contains(add.output, "arcsafe.exe -r")) << add.output;

            ChildRun run = runArcsafe(dir, {"--archive", qs(fixture.out.file("b.vma")), "--yes"});
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_TRUE(contains(run.output, "--undo")) << run.output;
            run = fixture.restore();
            EXPECT_EQ(run.exitCode, 1) << "a second restore does not undo the first\n"
                                       << run.output;
            EXPECT_EQ(contentsOf(qs(dir)), mixed) << "neither touched a file";

            // Both choices start from the same mixture. Finishing must give the backup's set, with
            // 7 roster records, and undoing must give the folder's earlier set, with 40.
            run = runArcsafe(dir, {"-r", finish ? "--finish" : "--undo", "--yes"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(dataFilesOf(dir), finish ? fixture.newSet : fixture.oldSet);
            EXPECT_FALSE(arcsafe::swapPending(qs(dir)));
            EXPECT_EQ(recordsIn(dir, FileId::Roster), finish ? 7 : 40) << "the program opens them";
            for (const std::string& name : DataNames) {
                EXPECT_FALSE(QFileInfo::exists(qs(dir + "/" + name + ".old"))) << name;
            }
            // The staging folder's name begins with a dot, so without QDir::Hidden the list would
            // be empty even if the folder were still there.
            EXPECT_TRUE(QDir(qs(dir))
                            .entryList({".arcsafe-staging-*"}, QDir::AllEntries | QDir::Hidden)
                            .isEmpty());
        }
    }
}

// Killed after the swap completed, while the old files are still kept beside the new: the
// files are the backup's, the program opens them, and the next restore tidies up first.
TEST(UnfinishedRestore, ARestoreCutShortWhileTidyingUpIsTidiedByTheNext) {
    RestoreFixture fixture;
    const std::string dir = fixture.data.path();
    // Five renames put the copies in place; the sixth completes the swap.
    killRestoreAtRename(fixture, 6, true);
    EXPECT_EQ(dataFilesOf(dir), fixture.newSet);
    EXPECT_FALSE(arcsafe::swapPending(qs(dir)));
    // Proves that the kill came early enough: had the old copies been removed already, the restore
    // below would have nothing to tidy and would pass for no reason.
    EXPECT_TRUE(QFileInfo::exists(qs(dir + "/ROSTER.vdb.old"))) << "nothing was left to tidy";
    EXPECT_EQ(recordsIn(dir, FileId::Roster), 7);

    // Restores the same archive again, so the data files must come out unchanged and the only
    // visible difference is that the left-overs are gone.
    const ChildRun run = fixture.restore();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dataFilesOf(dir), fixture.newSet);
    EXPECT_TRUE(
        QDir(qs(dir)).entryList({"*.old", ".arcsafe-*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
        << namesOf(contentsOf(qs(dir)));
}

// A restore note names files to move, so a note that is not about this very folder must not be
// obeyed. Each of the three notes is put in a fresh data folder, and then a backup, an undo and a
// finish must all fail and leave every byte as it was.
TEST(UnfinishedRestore, ANoteNotWrittenByTheArchiverForThisFolderIsNeverActedOn) {
    TempDir elsewhere;
    struct stat folder;
    ASSERT_EQ(::stat(elsewhere.path().c_str(), &folder), 0);
    // The device and inode numbers are real, but they belong to `elsewhere`, not to the data
    // folder where the note is put. It stands for a note copied or carried over from another
    // folder.
    const std::string forged = "arcsafe-restore 2\nfolder " + std::to_string(folder.st_dev) + " " +
                               std::to_string(folder.st_ino) + "\nstaging /tmp\nadd ROSTER.vdb 0 " +
                               "1 8192\n";
    const struct {
        const char* what;
        std::string note;
    } notes[] = {
        {"the old format", "add ROSTER.vdb\nadd SCALES.vdb\n"},
        {"another folder's note", forged},
        {"garbage", "\x01\x02 not a note"},
    };
    for (const auto& note : notes) {
        SCOPED_TRACE(note.what);
        TempDir data;
        makeAllDataFiles(data.path());
        writeBytes(qs(data.file(".arcsafe-restore")), QByteArray::fromStdString(note.note));
        const DirContents before = contentsOf(qs(data.path()));
        TempDir out;
        ChildRun run = runArcsafe(data.path(), {"--archive", qs(out.file("b.vma")), "--yes"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const char* resolution : {"--undo", "--finish"}) {
            run = runArcsafe(data.path(), {"-r", resolution, "--yes"});
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_TRUE(contains(run.output, "does not describe a restore")) << run.output;
        }
        // The note is part of the comparison too: a refused undo or finish must not delete it.
        EXPECT_EQ(contentsOf(qs(data.path())), before) << namesOf(contentsOf(qs(data.path())));
    }
}

// ---------------------------------------------------------------------------------------------
// What a backup reads and what a restore would put in place.

void zeroPage(const std::string& path, const char* object) {
    // Finds where the named table or index has its root page and overwrites that page with zeros
    // in the file itself, behind SQLite's back. The rest of the file stays intact, so it still
    // opens as a database. A failed ASSERT ends only this helper, and the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql =
        std::string(
            "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
            "WHERE name = '") +
        object + "'";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int64_t page = sqlite3_column_int64(stmt, 0);
    const int64_t size = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Opened for reading and writing together, because opening for output alone would empty the
    // file first. The SQLite connection is closed by now, so nothing else has the file open here.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers its pages from 1, so page 3 of a file with 4096-byte pages begins at byte
    // 8192.
    file.seekp((page - 1) * size);
    const std::string zeros(size_t(size), '\0');
    file.write(zeros.data(), std::streamsize(size));
}

// Damage does not stop a backup: it succeeds, names the damaged file and stores its bytes
// unchanged, so that whatever can still be saved from it is not lost.
TEST(DamagedFiles, ABackupNamesThemAndKeepsThemAsTheyAre) {
    TempDir data;
    TempDir out;
    makeAllDataFiles(data.path());
    zeroPage(data.file("ROSTER.vdb"), "k_STANDARD");
    const QByteArray damaged = readBytes(qs(data.file("ROSTER.vdb")));
    const ChildRun run = runArcsafe(data.path(), {"--archive", qs(out.file("b.vma")), "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Damaged, and backed up as they are: ROSTER.vdb"))
        << run.output;
    // The bracket is part of the text looked for, so a plain mention of ROADNAME.vdb elsewhere in
    // the output does not count.
    EXPECT_FALSE(contains(run.output, "ROADNAME.vdb (")) << run.output;
    EXPECT_EQ(filesOf(decodedArchive(out.file("b.vma"))).at("ROSTER.vdb"), damaged);
}

// A database switched to a write-ahead log, as another program might have left it.
QByteArray inWalMode(const QByteArray& bytes) {
    // The journal mode is kept in the database file's header, so it survives the close. Closing
    // the last connection also moves the log back into the file and deletes it, so the bytes read
    // afterwards are complete in themselves.
    TempDir scratch;
    writeBytes(qs(scratch.file("w.db")), bytes);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.file("w.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return readBytes(qs(scratch.file("w.db")));
}

// A sound SQLite database that the program did not make. It opens and passes as SQLite, so a
// restore can refuse it only by looking at what is inside. The bytes are read after the close,
// when everything is in the file.
QByteArray foreignDatabase() {
    TempDir scratch;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.file("f.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE records(x); INSERT INTO records VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return readBytes(qs(scratch.file("f.db")));
}

// Each archive is properly encoded and carries one bad payload, for ROSTER.vdb, among good ones.
// Decoding therefore succeeds and only the check of the payloads can refuse it. The good files
// must not be restored either, since a folder with some files from the backup and some from before
// would be a mixed set.
TEST(DamagedFiles, ARestoreChecksEveryPayloadAndRestoresNothingOtherwise) {
    RestoreFixture fixture;
    const DirContents good = fixture.newSet;
    TempDir damagedDir;
    makeDataFiles(damagedDir.path(), {FileId::Roster});
    zeroPage(damagedDir.file("ROSTER.vdb"), "k_STANDARD");
    const struct {
        const char* what;
        const char* name;
        QByteArray payload;
    } payloads[] = {
        {"garbage", "ROSTER.vdb", QByteArray(8192, '\x5a')},
        {"empty", "ROSTER.vdb", QByteArray()},
        {"a foreign database", "ROSTER.vdb", foreignDatabase()},
        {"a write-ahead log", "ROSTER.vdb", inWalMode(good.at("ROSTER.vdb"))},
        {"another file's payload", "ROSTER.vdb", good.at("SCALES.vdb")},
        {"damaged keys", "ROSTER.vdb", readBytes(qs(damagedDir.file("ROSTER.vdb")))},
    };
    const DirContents before = contentsOf(qs(fixture.data.path()));
    for (const auto& bad : payloads) {
        SCOPED_TRACE(bad.what);
        arcsafe::Archive archive;
        archive.made = QDateTime::currentDateTimeUtc();
        for (const auto& [name, bytes] : good) {
            // Swaps in the bad payload under the expected name and leaves the other files of the
            // set as they were.
            archive.files.push_back({qs(name), name == bad.name ? bad.payload : bytes});
        }
        writeBytes(qs(fixture.archive), arcsafe::encodeArchive(archive));
        const ChildRun run = fixture.restore();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(contains(run.output, "ROSTER.vdb in the backup cannot be restored"))
            << run.output;
        EXPECT_TRUE(contains(run.output, "Nothing was restored.")) << run.output;
        EXPECT_EQ(contentsOf(qs(fixture.data.path())), before);
    }
}

// ---------------------------------------------------------------------------------------------
// Something else where an archive is expected.

TEST(ArchiveKinds, AnythingButARegularFileIsRefusedAtOnce) {
    RestoreFixture fixture;
    // Opening a pipe waits until somebody opens its other end, which nobody does here. An archiver
    // that just opened the path would hang until the guard of 30 seconds stops it and fails the
    // test.
    const std::string fifo = fixture.out.file("pipe.vma");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const DirContents before = contentsOf(qs(fixture.data.path()));
    for (const std::string& archive : {fifo, fixture.out.path(), std::string("/dev/null")}) {
        SCOPED_TRACE(archive);
        const ChildRun run =
            runArcsafe(fixture.data.path(), {"-r", "--archive", qs(archive), "--yes"}, 30000);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(contains(run.output, "is not a regular file")) << run.output;
    }
    // The same pipe as the target of a backup. With --yes given, the refusal cannot come from the
    // missing consent to replace an existing file.
    const ChildRun run = runArcsafe(fixture.data.path(), {"--archive", qs(fifo), "--yes"}, 30000);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "is not a regular file")) << run.output;
    EXPECT_EQ(contentsOf(qs(fixture.data.path())), before);
}

// ---------------------------------------------------------------------------------------------
// Programs that have the data files open.

TEST(PresentPrograms, ARestoreWaitsForEveryOneToCloseEvenAKilledOne) {
    RestoreFixture fixture;
    const std::string dir = fixture.data.path();
    // A Holder's constructor returns only after its child has reported ROSTER open, so both
    // programs are surely present when the restore counts them.
    auto first = std::make_unique<Holder>(dir);
    auto second = std::make_unique<Holder>(dir);
    const DirContents before = contentsOf(qs(dir));

    ChildRun run = fixture.restore();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "2 Velmora programs")) << run.output;
    EXPECT_TRUE(contains(run.output, "Nothing was restored.")) << run.output;
    EXPECT_EQ(contentsOf(qs(dir)), before);
    run = runArcsafe(dir, {"--archive", qs(fixture.out.file("b.vma")), "--yes"});
    EXPECT_EQ(run.exitCode, 0) << "a backup goes ahead\n" << run.output;

    // kill() also waits for the child to end, so its lock is gone before the next restore starts
    // and the count drops from 2 to 1 without any delay in the test.
    first->kill();  // SIGKILL: the lock ends with the process all the same
    run = fixture.restore();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The space after "program" matters: it tells the singular from "1 Velmora programs".
    EXPECT_TRUE(contains(run.output, "1 Velmora program ")) << run.output;
    EXPECT_EQ(dataFilesOf(dir), fixture.oldSet);

    second.reset();
    run = fixture.restore();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dataFilesOf(dir), fixture.newSet);
}

// Here the test takes the restore's locks itself, first the job and then the programs' side, and
// tries to open a file while it holds them. Both sides live in one process, so the test relies on
// locks that exclude each other even there.
TEST(PresentPrograms, NoneOpensTheFilesWhileARestoreHoldsTheFolder) {
    TempDir data;
    makeAllDataFiles(data.path());
    {
        arcsafe::FolderLocks restore;
        ASSERT_TRUE(restore.claimJob(qs(data.path()), 0, true).ok);
        ASSERT_TRUE(restore.shutOutPrograms().ok);
        Store store(data.path());
        DataFile roster(FileId::Roster, store);
        EXPECT_EQ(roster.open(), RestoreRunningErr);
        EXPECT_FALSE(roster.isOpen());
    }
    // The block above has ended, and the locks went with the FolderLocks object. A new store shows
    // that nothing of the refusal stays behind in the folder.
    Store store(data.path());
    DataFile roster(FileId::Roster, store);
    EXPECT_EQ(roster.open(), NoError) << "the folder is free again once the restore has gone";
}

}  // namespace
