/*
 * Checks how data files are created, opened, shared and released through slots that count their
 * users, and what the user sees when a file is damaged, locked, foreign or barred by an unfinished
 * restore. The fixture gives each test a new folder, a store on it and scripted message boxes;
 * tests then spoil files through separate SQLite connections or plain file calls before handing a
 * slot to useFile. Cases that end the program run as death tests, in a child process whose stderr
 * shows the halt and, once echo is on, the box before it.
 */
#include "data/file_opening.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/message_boxes.h"
#include "data/restore_marker.h"
#include "data/warnings.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

namespace velmora::data {
namespace {

using test::ScriptedMessageBoxes;
using test::TempDir;

// The shared slots live on the process's store; keep it out of the working directory.
class StoreDirectory : public ::testing::Environment {
  public:
    void SetUp() override { Store::setDirectory(dir_.path()); }
    TempDir dir_;
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the object, which is why it is made with new and not deleted here.
const auto* const storeDirectory = ::testing::AddGlobalTestEnvironment(new StoreDirectory);

// Runs SQL on a data file through a connection of its own, as another program would.
void execOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new empty database
    // behind.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

int countIndexes(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY constraints have no SQL text and
    // cannot be dropped, so the condition leaves them out.
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL",
                       -1, &stmt, nullptr);
    // A failed open or prepare ends up as -1 too, which no real count can equal.
    int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// The query has no ORDER BY, so callers may rely on getting some droppable index but not on which
// one; with none left the name is empty.
std::string firstIndex(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL",
                       -1, &stmt, nullptr);
    std::string name;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // first.
        name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return name;
}

std::string escapeRegex(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        // Box texts are full of such signs: "(47)" has to become "\(47\)", or the brackets would
        // form a group and match a bare 47.
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// What a death test sees on stderr of a box (echoed by the scripted boxes) and then the halt.
std::string boxThenHalt(const std::string& caption, const std::string& text,
                        const std::string& halt) {
    // The ".*" lets other output stand between box and halt, but the box must come first.
    return escapeRegex(caption + ": " + text) + ".*" + escapeRegex("Halt: " + halt);
}

class FileOpening : public ::testing::Test {
  protected:
    std::string pathOf(FileId id) const { return store.pathOf(fileDef(id)); }

    // A file made and filled beforehand, closed again.
    void makeScales(std::initializer_list<const char*> scales) {
        // Closed again at the end, so that the test's own slot meets the file as a later program
        // start would.
        DataFile file(FileId::Scales, store);
        ASSERT_EQ(file.create(), NoError);
        ASSERT_EQ(file.open(), NoError);
        for (const char* scale : scales) {
            file.record().clear();
            file.record().setString(scales::SCALE, scale);
            ASSERT_EQ(file.add(), NoError);
        }
        file.close();
    }

    // The order of these members matters: the store is built from the folder's path, and being
    // destroyed in reverse order it goes before the folder does.
    TempDir dir;
    Store store{dir.path()};
    ScriptedMessageBoxes boxes;
};

TEST_F(FileOpening, FirstStartCreatesEveryFileWithoutAMessage) {
    for (const FileDef* def : dataFiles()) {
        SCOPED_TRACE(def->label);
        FileSlot slot(def->id, store);
        useFile(slot);
        EXPECT_TRUE(slot.file.isOpen());
        EXPECT_EQ(slot.users, 1);
        EXPECT_EQ(errorCode(), NoError);
        EXPECT_TRUE(std::filesystem::exists(pathOf(def->id)));
        // The user file alone starts with a record; the others start empty.
        EXPECT_EQ(slot.file.records(), def->id == FileId::Rruser ? 1 : 0);
        releaseFile(slot);
        EXPECT_FALSE(slot.file.isOpen());
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileOpening, NewUserFileHoldsOneBlankRecordNumberOne) {
    FileSlot slot(FileId::Rruser, store);
    useFile(slot);
    ASSERT_EQ(slot.file.getByNumber(1), NoError);
    for (int field : {rruser::USERNAME, rruser::ADDRESS, rruser::LOCATION}) {
        EXPECT_TRUE(slot.file.record().isBlank(field));
    }
    releaseFile(slot);

    // Only a new file gets it: opening the existing one adds nothing.
    useFile(slot);
    EXPECT_EQ(slot.file.records(), 1);
    releaseFile(slot);
}

TEST_F(FileOpening, FileIsOpenExactlyWhileItHasUsers) {
    FileSlot slot(FileId::Roadname, store);
    useFile(slot);
    // The second use only raises the count to 2, so the first release below must leave the file
    // open for the user that remains.
    useFile(slot);
    EXPECT_EQ(slot.users, 2);
    EXPECT_TRUE(slot.file.isOpen());
    releaseFile(slot);
    EXPECT_EQ(slot.users, 1);
    EXPECT_TRUE(slot.file.isOpen());
    releaseFile(slot);
    EXPECT_EQ(slot.users, 0);
    EXPECT_FALSE(slot.file.isOpen());

    releaseFile(slot);  // one release too many changes nothing
    EXPECT_EQ(slot.users, 0);
    // A full use and release after the surplus one shows that the slot still counts from zero.
    useFile(slot);
    EXPECT_TRUE(slot.file.isOpen());
    releaseFile(slot);
}

TEST_F(FileOpening, SharedFilesHaveOneSlotPerThreadFilesOneEach) {
    ThreadFiles first;
    ThreadFiles second;
    // Addresses are compared because the point is which slot is handed out: the same one for a
    // shared file whichever ThreadFiles asks, a separate one for RRUSER.
    EXPECT_EQ(&slotFor(FileId::Roster, first), &slotFor(FileId::Roster, second));
    EXPECT_EQ(&slotFor(FileId::Scales, first), &sharedSlot(FileId::Scales));
    EXPECT_NE(&slotFor(FileId::Roster, first), &slotFor(FileId::Roadname, first));
    EXPECT_EQ(&slotFor(FileId::Rruser, first), &first.rruser());
    EXPECT_NE(&slotFor(FileId::Rruser, first), &slotFor(FileId::Rruser, second));

    // Each thread's RRUSER is opened and closed on its own counter.
    useFile(first.rruser());
    useFile(second.rruser());
    releaseFile(first.rruser());
    EXPECT_FALSE(first.rruser().file.isOpen());
    EXPECT_TRUE(second.rruser().file.isOpen());
    releaseFile(second.rruser());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileOpening, DamagedKeysAnsweredYesAreRebuiltAndTheFileOpens) {
    makeScales({"O", "HO", "N"});
    // Counted before the damage, to tell at the end that the rebuild put back as many indexes as
    // there were.
    const int indexes = countIndexes(pathOf(FileId::Scales));
    execOn(pathOf(FileId::Scales), "DROP INDEX " + firstIndex(pathOf(FileId::Scales)));
    ASSERT_EQ(countIndexes(pathOf(FileId::Scales)), indexes - 1);

    // The answer is queued beforehand because the question comes up inside useFile.
    boxes.answer(ButtonYes);
    FileSlot slot(FileId::Scales, store);
    useFile(slot);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Invalid Key");
    EXPECT_EQ(boxes.shown()[0].text,
              "SCALES key file is invalid.  Do you want to rebuild the key?");
    ASSERT_TRUE(slot.file.isOpen());
    EXPECT_EQ(errorCode(), NoError);

    // Reading in key order tests the rebuilt key itself: the scales went in as O, HO, N and must
    // come out as HO, N, O.
    slot.file.setOrder(scales::MODSCALE);
    std::string order;
    while (slot.file.next() == NoError) order += slot.file.record().trimmed(scales::SCALE) + " ";
    EXPECT_EQ(order, "HO N O ");
    releaseFile(slot);
    EXPECT_EQ(countIndexes(pathOf(FileId::Scales)), indexes);
}

TEST_F(FileOpening, DamagedKeysAnsweredNoEndTheProgram) {
    makeScales({"HO"});
    execOn(pathOf(FileId::Scales), "DROP INDEX " + firstIndex(pathOf(FileId::Scales)));
    FileSlot slot(FileId::Scales, store);
    // The block runs in the death test's child, so neither the queued answer nor the halt touches
    // this process. Echo stays off, and only the halt text is matched.
    EXPECT_EXIT(
        {
            boxes.answer(ButtonNo);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1), "Halt: Invalid Key!");
}

TEST_F(FileOpening, FileOfAnotherLayoutEndsTheProgram) {
    makeScales({"HO"});
    // Only the recorded layout is changed and the tables stay as they were, so the refusal must
    // come from comparing that record.
    execOn(pathOf(FileId::Scales), "UPDATE velmora_meta SET layout = 'something else'");
    FileSlot slot(FileId::Scales, store);
    EXPECT_EXIT(
        {
            boxes.setEcho(true);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        boxThenHalt("Invalid File",
                    "Error: (Invalid Record Declaration (47)) accessing SCALES.  Press OK to end "
                    "this application.",
                    "Invalid File!"));
}

TEST_F(FileOpening, FileThatIsNoDatabaseIsReportedThenDiskError) {
    // The file exists but lacks the header SQLite expects, so it must be reported and not taken
    // for a missing file to be created.
    std::ofstream(pathOf(FileId::Roster)) << std::string(4096, 'x');
    FileSlot slot(FileId::Roster, store);
    EXPECT_EXIT(
        {
            boxes.setEcho(true);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        boxThenHalt("File Access Error",
                    "File (ROSTER) could not be opened.  Error: Not A Velmora Data File (53).",
                    "Disk Error"));
}

// A restore the archiver left unfinished: whatever has the marker's name, no file is opened or
// created, and the user reads how to finish or undo it.
TEST_F(FileOpening, AnUnfinishedRestoreKeepsEveryFileClosed) {
    // SCALES exists and ROSTER does not, so the loop covers both opening a file and creating one.
    makeScales({"HO"});
    const std::string marker = dir.file(RestoreMarkerName);
    const struct {
        const char* kind;
        void (*make)(const std::string& path);
    } markers[] = {
        {"a file", [](const std::string& path) { std::ofstream(path) << "replace SCALES.vdb\n"; }},
        {"a dangling link",
         [](const std::string& path) { ASSERT_EQ(::symlink("/no/such/note", path.c_str()), 0); }},
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    // A dangling link looks absent to a check that follows links, and opening a pipe to read waits
    // for a writer. The marker therefore has to count by its name alone, without being read.
    for (const auto& m : markers) {
        SCOPED_TRACE(m.kind);
        m.make(marker);
        DataFile scales(FileId::Scales, store);
        DataFile roster(FileId::Roster, store);
        EXPECT_EQ(scales.open(), RestoreNotFinishedErr);
        EXPECT_EQ(lastError().text, "Restore Not Finished: Finish Or Undo It With arcsafe.exe -r");
        EXPECT_EQ(roster.open(), RestoreNotFinishedErr) << "a missing file is not created either";
        // A rebuild writes to the file, so it is held back like an open.
        EXPECT_EQ(scales.rebuildKeys(), RestoreNotFinishedErr);
        EXPECT_FALSE(std::filesystem::exists(pathOf(FileId::Roster)));
        // This removes a link itself and not its target, and an empty folder as well, so the next
        // kind finds the name free.
        std::filesystem::remove(marker);
        EXPECT_EQ(scales.open(), NoError) << "the files open again once it is resolved";
    }
    // An empty marker counts as much as one with text in it, and it stays in place for the halt
    // below.
    std::ofstream(marker) << "";
    FileSlot slot(FileId::Scales, store);
    EXPECT_EXIT(
        {
            boxes.setEcho(true);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        boxThenHalt("File Access Error",
                    "File (SCALES) could not be opened.  Error: Restore Not Finished: Finish Or "
                    "Undo It With arcsafe.exe -r (97).",
                    "Disk Error"));
}

TEST_F(FileOpening, CreatingInAReadOnlyDirectoryEndsTheProgram) {
    FileSlot slot(FileId::Rrcat, store);
    // Giving up superuser rights cannot be undone, so it happens in the child and later tests keep
    // theirs. Status 3 keeps a failure to do so apart from the expected exit with 1.
    EXPECT_EXIT(
        {
            ::chmod(dir.path().c_str(), 0555);
            // The superuser writes anywhere; drop to an ordinary user to meet the permission.
            if (::geteuid() == 0 && ::setuid(65534) != 0)
                std::_Exit(3);
            boxes.setEcho(true);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        boxThenHalt("File Creation Error",
                    "Error: (Access Denied (305)) creating RRCAT.  Press OK to end this "
                    "application.",
                    "File Creation Error!"));
}

// Another program that holds an exclusive lock on a data file for a while.
class LockHolder {
  public:
    // Returns once the child has reported the lock or ended without it, so a test never races the
    // holder. If the pipe or fork fails, locked() stays false, and a test must check it before
    // going on.
    LockHolder(const std::string& path, int seconds) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // The connection is opened after the fork because SQLite connections must not be
            // carried into a child process.
            sqlite3* db = nullptr;
            // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
            // access.
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                // _Exit skips destructors and exit handlers, which belong to the test process this
                // child was copied from.
                std::_Exit(2);
            }
            char locked = 'L';
            if (::write(ready[1], &locked, 1) != 1)
                std::_Exit(2);
            ::sleep(seconds);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            std::_Exit(0);
        }
        ::close(ready[1]);
        // The parent's copy of the write end is closed by now, so a child that dies without the
        // lock gives end of file here instead of an endless wait.
        char answer = 0;
        locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'L';
        ::close(ready[0]);
    }
    ~LockHolder() {
        // The check matters: kill with -1 would signal every process this user may signal. Killing
        // the holder drops its lock, and waitpid then clears away the ended child.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST_F(FileOpening, LockedFileIsRecoveredAndOpenedOnTheSecondTry) {
    // The file has to exist first, since the holder opens it without leave to create it.
    makeScales({"HO"});
    // Held longer than a plain open waits, shorter than the recovery allows.
    LockHolder holder(pathOf(FileId::Scales), 5);
    ASSERT_TRUE(holder.locked());
    FileSlot slot(FileId::Scales, store);
    useFile(slot);
    EXPECT_TRUE(slot.file.isOpen());
    EXPECT_TRUE(boxes.shown().empty());
    // The record is still there, so recovery opened the existing file and did not make a new one.
    EXPECT_EQ(slot.file.records(), 1);
    releaseFile(slot);
}

TEST_F(FileOpening, FileStillLockedAfterRecoveryIsReportedThenDiskError) {
    makeScales({"HO"});
    // A minute outlasts the recovery; the destructor kills the holder, so the test need not sit
    // out the rest.
    LockHolder holder(pathOf(FileId::Scales), 60);
    ASSERT_TRUE(holder.locked());
    FileSlot slot(FileId::Scales, store);
    EXPECT_EXIT(
        {
            boxes.setEcho(true);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        boxThenHalt("File Access Error",
                    "File (SCALES) could not be opened.  Error: File Is Already Locked (32).",
                    "Disk Error"));
}

}  // namespace
}  // namespace velmora::data
