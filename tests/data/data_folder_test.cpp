// What the store finds in the data folder before it opens a file: something else than a plain
// file where a data file or velmora.main should be (velmora.main a link, too), a velmora.main
// that holds no database, a folder path of unusual spelling, a file switched to write-ahead
// logging.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/file_opening.h"
#include "data/presence_lock.h"
#include "data/store.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process that may not take longer than a few seconds: a read that
// blocks for ever shows as a failure instead of a test that never ends.  The child runs as an
// ordinary user when `unprivileged`, since the superuser's opens never meet a permission.
int inChild(const std::function<int()>& body, bool unprivileged = false) {
    // Only the exit code comes back from the child. A failed gtest expectation in there would be
    // lost to the parent, so the bodies return a different small number for each check and the
    // parent compares the result with 0.
    pid_t pid = fork();
    if (pid == 0) {
        // SIGALRM is not handled, so it kills a child that is still blocked and waitpid returns.
        // The result is then 128 + 14 = 142, which no caller takes for success.
        alarm(20);
        // The group has to go first: once the user id is given up, the process may no longer
        // change its group.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, so the child
        // neither prints pending test output twice nor runs the parent's cleanup.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Leaves a folder with one SCALES record and a velmora.main beside it, and both objects are gone
// again on return. A failed ASSERT leaves only this helper; the calling test runs on.
void makeScales(const std::string& dir) {
    Store store(dir);
    DataFile scales(FileId::Scales, store);
    ASSERT_EQ(scales.create(), NoError);
    ASSERT_EQ(scales.open(), NoError);
    scales.record().setString(scales::SCALE, "HO");
    ASSERT_EQ(scales.add(), NoError);
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the first column of the first row as text, or an empty string when the query fails or
// finds no row. Opening read-only keeps the check from creating a missing file.
std::string sqliteValue(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement goes before the connection, because sqlite3_close refuses while one is
    // outstanding. Finalizing the null statement left by a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

}  // namespace

// Opening a pipe for reading waits until somebody writes to it, so the steps run in a child with a
// time limit. Opening, creating and rebuilding keys must each give the same error code and the
// same text.
TEST(DataFolder, SomethingElseThanAFileInThePlaceOfADataFileIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string text;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         "RRCAT.vdb Is A Folder, Not A File"},
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "RRCAT.vdb Is Not A Plain File (A Pipe Or A Device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);
        c.make(dir.file("RRCAT.vdb"));
        int result = inChild(
            [&] {
                Store store(dir.path());
                DataFile file(FileId::Rrcat, store);
                for (auto step : {&DataFile::open, &DataFile::create, &DataFile::rebuildKeys}) {
                    if ((file.*step)() != InvalidFilenameErr || lastError().text != c.text)
                        return 1;
                }
                return 0;
            },
            /*unprivileged=*/true);
        EXPECT_EQ(result, 0);
    }
}

TEST(DataFolder, ProgramSaysWhatIsInThePlaceOfADataFile) {
    TempDir dir;
    fs::create_directory(dir.file("ROSTER.vdb"));
    // The statement runs in a process of its own, which has to end with exit code 1. The boxes
    // echo their text so that it reaches the error output, where the pattern is matched.
    EXPECT_EXIT(
        {
            velmora::test::ScriptedMessageBoxes boxes;
            boxes.setEcho(true);
            Store store(dir.path());
            FileSlot slot(FileId::Roster, store);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        "File Access Error: File \\(ROSTER\\) could not be opened.  Error: ROSTER.vdb Is A "
        "Folder, Not A File \\(45\\)\\..*Halt: Disk Error");
}

// A link in velmora.main would name the super-journal of a commit after whatever it leads to:
// outside the folder, or under a name nobody looks for once the folder has moved.
TEST(DataFolder, UnusableMainFileIsNamedAndNothingIsOpenedOrWritten) {
    // One folder serves all the cases, so a write that leaks into it through a link shows up in
    // the comparisons after each child.
    TempDir elsewhere;
    makeScales(elsewhere.path());
    using Make = std::function<void(const TempDir&)>;
    const std::vector<std::pair<const char*, Make>> cases{
        {"a folder", [](const TempDir& d) { fs::create_directory(d.file("velmora.main")); }},
        {"a pipe", [](const TempDir& d) { ::mkfifo(d.file("velmora.main").c_str(), 0644); }},
        {"a relative link to a data file",
         [](const TempDir& d) { fs::create_symlink("SCALES.vdb", d.file("velmora.main")); }},
        {"a link to another folder's database",
         [&](const TempDir& d) {
             fs::create_symlink(elsewhere.file("SCALES.vdb"), d.file("velmora.main"));
         }},
        {"a link to nothing",
         [&](const TempDir& d) {
             // made.db does not exist: opening this link with permission to create would make the
             // file in the other folder, which the last check of the loop looks for.
             fs::create_symlink(elsewhere.file("made.db"), d.file("velmora.main"));
         }},
        {"a second name of a data file",
         [](const TempDir& d) {
             // A hard link is a plain file by its type; only its identity with SCALES.vdb gives it
             // away.
             fs::create_hard_link(d.file("SCALES.vdb"), d.file("velmora.main"));
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        makeScales(dir.path());
        // makeScales has already left a velmora.main, and mkfifo and the link calls fail when the
        // name is taken.
        fs::remove(dir.file("velmora.main"));
        make(dir);
        const std::string scales = readAll(dir.file("SCALES.vdb"));
        const std::string other = readAll(elsewhere.file("SCALES.vdb"));
        int result = inChild([&] {
            Store store(dir.path());
            if (store.mainUsable())
                return 1;
            DataFile scales(FileId::Scales, store), roster(FileId::Roster, store);
            // Both ways in are tried: opening a data file that exists and creating one that does
            // not.
            if (scales.open() != InvalidFilenameErr || roster.create() != InvalidFilenameErr)
                return 2;
            // rfind with position 0 can match only at the start, so this tests the prefix.
            return lastError().text.rfind("velmora.main Is ", 0) == 0 ? 0 : 3;
        });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(dir.file("ROSTER.vdb")));
        EXPECT_EQ(readAll(dir.file("SCALES.vdb")), scales);
        EXPECT_EQ(readAll(elsewhere.file("SCALES.vdb")), other);
        EXPECT_FALSE(fs::exists(elsewhere.file("made.db")));
    }
    // A folder copied as links (a snapshot) leaves velmora.main a second name of the copy's.
    {
        TempDir linked;
        makeScales(linked.path());
        // The file now has two names, as in the hard link case above, but the other one is no data
        // file of this folder. A link count above one must therefore not be enough for a refusal.
        fs::create_hard_link(linked.file("velmora.main"), elsewhere.file("snapshot.main"));
        Store store(linked.path());
        EXPECT_TRUE(store.mainUsable()) << store.mainProblem().text;
    }

    TempDir dir;
    fs::create_directory(dir.file("velmora.main"));
    EXPECT_EXIT(
        {
            velmora::test::ScriptedMessageBoxes boxes;
            boxes.setEcho(true);
            Store store(dir.path());
            FileSlot slot(FileId::Scales, store);
            useFile(slot);
        },
        ::testing::ExitedWithCode(1),
        "File Access Error: File \\(velmora.main\\) could not be opened.  Error: velmora.main "
        "Is A Folder, Not A File \\(45\\)\\..*Halt: Disk Error");
    // The slot asked for SCALES, yet the message names velmora.main, and the data file must not
    // have been created on the way.
    EXPECT_FALSE(fs::exists(dir.file("SCALES.vdb")));
}

TEST(DataFolder, MainFileThatHoldsNoDatabaseIsReplacedByAFreshOne) {
    TempDir dir;
    makeScales(dir.path());
    // The temporary stream closes at the end of this statement, so all 3000 bytes are on disk
    // before the store looks at them.
    std::ofstream(dir.file("velmora.main"), std::ios::trunc) << std::string(3000, '#');
    Store store(dir.path());
    EXPECT_TRUE(store.mainUsable());
    DataFile scales(FileId::Scales, store);
    ASSERT_EQ(scales.open(), NoError) << lastError().text;
    EXPECT_EQ(scales.records(), 1);
    // "0" means a readable database with an empty schema. Had the junk stayed, the query would
    // fail and give an empty string instead.
    EXPECT_EQ(sqliteValue(dir.file("velmora.main"), "SELECT count(*) FROM sqlite_master"), "0");
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "SCALES.vdb" || name == "velmora.main" || name == PresenceFileName)
            << name << " left behind";
    }
}

TEST(DataFolder, FolderPathsAreTakenAsPathsWhateverTheirSpelling) {
    TempDir top;
    // SQLite can read a name starting with "file:" as a URI, so this folder name shows whether
    // paths reach it as plain paths.
    fs::create_directory(top.file("file:x"));
    makeScales(top.file("file:x"));
    const std::string cwd = fs::current_path().string();
    ASSERT_EQ(::chdir(top.path().c_str()), 0);
    for (const std::string& spelling : std::vector<std::string>{
             "file:x", "./file:x/", "/" + top.file("file:x"), top.file("file:x/.")}) {
        SCOPED_TRACE(spelling);
        // Removed in each round, so that finding it afterwards proves this spelling put it in the
        // right folder and not an earlier one.
        fs::remove(top.file("file:x/velmora.main"));
        Store store(spelling);
        EXPECT_EQ(store.directory(), top.file("file:x"));
        DataFile scales(FileId::Scales, store);
        ASSERT_EQ(scales.open(), NoError) << lastError().text << " " << lastError().osText;
        EXPECT_EQ(scales.records(), 1);
        EXPECT_TRUE(fs::is_regular_file(top.file("file:x/velmora.main")))
            << "the commits of two files need it in the folder";
    }
    // The working directory belongs to the whole process, and later tests would otherwise start
    // inside the temporary folder.
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    // A link on the way to the folder is no link in velmora.main's place.
    fs::create_directory_symlink(top.file("file:x"), top.file("linked"));
    Store linked(top.file("linked"));
    EXPECT_TRUE(linked.mainUsable()) << linked.mainProblem().text;
    DataFile scales(FileId::Scales, linked);
    EXPECT_EQ(scales.open(), NoError) << lastError().text;
}

TEST(DataFolder, FileSwitchedToWriteAheadLoggingIsSwitchedBackOnOpen) {
    TempDir dir;
    makeScales(dir.path());
    const std::string path = dir.file("SCALES.vdb");
    EXPECT_EQ(sqliteValue(path, "PRAGMA journal_mode"), "delete");
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        // Write-ahead logging is recorded in the database file itself, so it outlasts this
        // connection; the next check confirms that the switch took hold.
        sqlite3_close(db);
    }
    ASSERT_EQ(sqliteValue(path, "PRAGMA journal_mode"), "wal");
    Store store(dir.path());
    DataFile scales(FileId::Scales, store);
    ASSERT_EQ(scales.open(), NoError);
    EXPECT_EQ(scales.records(), 1);
    scales.close();
    EXPECT_EQ(sqliteValue(path, "PRAGMA journal_mode"), "delete");
}

TEST(DataFolder, TransactionOnAFileThatCannotBeWrittenNamesTheAccessProblem) {
    TempDir dir;
    makeScales(dir.path());
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(dir.file("SCALES.vdb").c_str(), 0444);
    // The superuser could write despite mode 0444, hence the unprivileged child. Opening still
    // succeeds on the read-only file; the refusal comes when the transaction begins, and no
    // transaction may be left open after it.
    int result = inChild(
        [&] {
            Store store(dir.path());
            DataFile scales(FileId::Scales, store);
            if (scales.open() != NoError)
                return 1;
            if (store.beginTransaction(1, {&scales}) != FileSystemErr || store.inTransaction())
                return 2;
            return lastError().osText == "Access Denied" ? 0 : 3;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(result, 0) << "not error 48, \"Unable To Log Transaction\"";
}
