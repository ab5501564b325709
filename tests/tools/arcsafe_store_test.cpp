// The archiver opens and judges the data files as the program's store does: after a commit
// over two files was cut short, whatever path leads to the folder; with velmora.main a link;
// and on payloads made to pass a weaker check than the program's.

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "arcsafe_run.h"
#include "support/file_damage.h"
#include "support/qt_application.h"
#include "support/temp_dir.h"
#include "support/two_file_writer.h"

using namespace velmora::data;
using namespace arcsafe::test;
using velmora::test::TempDir;
namespace fs = std::filesystem;

VELMORA_TEST_QAPPLICATION();

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool agreed(const std::string& dir) {
    const std::string marks = velmora::test::agreedMarks(dir);
    return marks == "0" || marks == "1";
}

void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << sql;
    sqlite3_close(db);
}

}  // namespace

namespace {

// How the archiver comes to reach the folder by another path than the writer had.
enum class OtherPath { Renamed, SecondMount };

// Makes the two files in a folder under `top`, stops a writer at its `step`-th file change, and
// gives the path the archiver is to take to the folder: 1 stopped, 0 when the whole commit went
// through, 77 when no second mount of a folder can be made here.
int stopWriterElsewhere(OtherPath how, const TempDir& top, int step, std::string* folder) {
    if (how == OtherPath::Renamed) {
        fs::create_directory(top.file("written"));
        velmora::test::makeTwoFiles(top.file("written"));
        const bool stopped = velmora::test::stopWriterAt(top.file("written"), step);
        fs::rename(top.file("written"), top.file("renamed"));
        *folder = top.file("renamed");
        return stopped ? 1 : 0;
    }
    // The writer works through a second mount of the folder, in a mount table of its own.
    *folder = top.file("folder");
    const std::string mounted = top.file("mounted");
    fs::create_directory(*folder);
    fs::create_directory(mounted);
    velmora::test::makeTwoFiles(*folder);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            mount(folder->c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(77);
        _exit(velmora::test::stopWriterAt(mounted, step) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

class CrashedCommit : public ::testing::TestWithParam<OtherPath> {};

// The writer is stopped at every file change of a commit over ROADNAME and ROSTER, and the
// folder is then backed up by another path than the writer's.  The folder, the backup and a
// restore of it must each hold the whole commit or none of it.
TEST_P(CrashedCommit, ABackupThroughAnotherPathHoldsAllOldOrAllNew) {
    int stops = 0;
    for (int step = 1; step < 1000; ++step) {
        SCOPED_TRACE("stopped at file change " + std::to_string(step));
        TempDir top;
        std::string folder;
        const int stopped = stopWriterElsewhere(GetParam(), top, step, &folder);
        if (stopped == 77)
            GTEST_SKIP() << "no second mount of a folder can be made here";
        if (stopped != 1)
            break;
        ++stops;
        const std::string restored = top.file("restored"), archive = top.file("b.vma");
        fs::create_directory(restored);
        const ChildRun backup = runArcsafe(folder, {"--archive", qs(archive), "--yes"});
        EXPECT_EQ(backup.exitCode, 0) << backup.output;
        EXPECT_TRUE(agreed(folder)) << "the folder after its backup";
        const ChildRun restore = runArcsafe(restored, {"-r", "--archive", qs(archive), "--yes"});
        EXPECT_EQ(restore.exitCode, 0) << restore.output;
        EXPECT_TRUE(agreed(restored)) << "the backup, restored";
    }
    EXPECT_GT(stops, 10) << "the transaction changed the files too few times to test much";
}

INSTANTIATE_TEST_SUITE_P(Paths, CrashedCommit,
                         ::testing::Values(OtherPath::Renamed, OtherPath::SecondMount),
                         [](const auto& info) {
                             return info.param == OtherPath::Renamed ? "FolderRenamed"
                                                                     : "SecondMount";
                         });

TEST(MainFileLinks, NeitherABackupNorARestoreGoesThroughOne) {
    TempDir elsewhere;
    makeDataFiles(elsewhere.path(), {FileId::Scales});
    using Make = std::function<void(const std::string&)>;
    const std::vector<std::pair<const char*, Make>> cases{
        {"a relative link to a data file",
         [](const std::string& dir) { fs::create_symlink("ROSTER.vdb", dir + "/velmora.main"); }},
        {"a link to another folder's database",
         [&](const std::string& dir) {
             fs::create_symlink(elsewhere.file("SCALES.vdb"), dir + "/velmora.main");
         }},
        {"a second name of a data file",
         [](const std::string& dir) {
             fs::create_hard_link(dir + "/RRUSER.vdb", dir + "/velmora.main");
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        TempDir data, out;
        makeAllDataFiles(data.path());
        const std::string archive = out.file("b.vma");
        {
            const ChildRun made = runArcsafe(data.path(), {"--archive", qs(archive), "--yes"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
        }
        fs::remove(data.file("velmora.main"));
        make(data.path());
        const DirContents before = contentsOf(qs(data.path()));
        const ChildRun backup =
            runArcsafe(data.path(), {"--archive", qs(out.file("again.vma")), "--yes"});
        EXPECT_EQ(backup.exitCode, 1) << backup.output;
        EXPECT_TRUE(contains(backup.output, "velmora.main Is A")) << backup.output;
        EXPECT_FALSE(fs::exists(out.file("again.vma")));
        const ChildRun restore = runArcsafe(data.path(), {"-r", "--archive", qs(archive), "--yes"});
        EXPECT_EQ(restore.exitCode, 1) << restore.output;
        EXPECT_TRUE(contains(restore.output, "velmora.main Is A")) << restore.output;
        EXPECT_EQ(contentsOf(qs(data.path())), before);
    }
}

// Payloads with correct checksums whose damage or difference SQLite's quick check does not see.
TEST(CraftedPayloads, OnlyWhatTheProgramsOwnCheckPassesIsRestored) {
    // The statements that make each from a sound ROSTER.
    const struct {
        const char* what;
        std::string sql;
    } cases[] = {
        {"a layout note of another layout",
         "UPDATE velmora_meta SET layout = 'ROSTER 202;PROMFGR:S99'"},
        {"a key whose content is another key's",
         "DROP INDEX k_STANDARD;"
         "CREATE INDEX k_STANDARD ON records (\"MODMFGR\") WHERE NOT (\"MODROAD\" = '' AND "
         "\"CATEGORY\" = '' AND \"MODMODEL\" = '' AND \"MODNUMBER\" = 0);"
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = 'CREATE INDEX k_STANDARD ON records (\"MODROAD\", "
         "\"CATEGORY\", \"MODMODEL\", \"MODNUMBER\") WHERE NOT (\"MODROAD\" = '''' AND "
         "\"CATEGORY\" = '''' AND \"MODMODEL\" = '''' AND \"MODNUMBER\" = 0)' "
         "WHERE name = 'k_STANDARD';"},
        {"two models of one number under a unique key",
         "DROP INDEX k_AUTONUMBER;"
         "CREATE INDEX k_AUTONUMBER ON records (\"RECORDNUMBER\") WHERE NOT (\"RECORDNUMBER\" = 0);"
         "UPDATE records SET \"RECORDNUMBER\" = 1 WHERE \"RECORDNUMBER\" = 2;"
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, 'CREATE INDEX', 'CREATE UNIQUE INDEX') "
         "WHERE name = 'k_AUTONUMBER';"},
        {"the unique key made an ordinary one",
         "DROP INDEX k_AUTONUMBER;"
         "CREATE INDEX k_AUTONUMBER ON records (\"RECORDNUMBER\") WHERE NOT (\"RECORDNUMBER\" = "
         "0)"},
        // The word index's upkeep names every column it indexes: a tool must take it away first.
        {"the notes column missing",
         "DROP TRIGGER x_words_ai; DROP TRIGGER x_words_ad; DROP TRIGGER x_words_au;"
         "DROP VIEW x_words_text; ALTER TABLE records DROP COLUMN NOTES"},
    };
    TempDir live, out;
    makeAllDataFiles(live.path());
    const DirContents before = contentsOf(qs(live.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir crafted;
        makeAllDataFiles(crafted.path());
        runSql(crafted.file("ROSTER.vdb"), c.sql);
        const std::string archive = out.file("crafted.vma");
        const ChildRun backup = runArcsafe(crafted.path(), {"--archive", qs(archive), "--yes"});
        EXPECT_TRUE(contains(backup.output, "Damaged, and backed up as they are: ROSTER.vdb"))
            << backup.output;
        const ChildRun restore = runArcsafe(live.path(), {"-r", "--archive", qs(archive), "--yes"});
        EXPECT_EQ(restore.exitCode, 1) << restore.output;
        EXPECT_TRUE(contains(restore.output, "ROSTER.vdb in the backup cannot be restored"))
            << restore.output;
        EXPECT_EQ(contentsOf(qs(live.path())), before);
    }
}

// A changed text in a record, its keys still holding the old one.
TEST(CraftedPayloads, RecordsTheirKeysHaveLostAreNotedAndNotRestored) {
    TempDir live, damaged, out;
    makeAllDataFiles(live.path());
    makeAllDataFiles(damaged.path());
    velmora::test::flipRecordText(damaged.file("ROSTER.vdb"), "MODMODEL17");
    const std::string archive = out.file("flipped.vma");
    const ChildRun backup = runArcsafe(damaged.path(), {"--archive", qs(archive), "--yes"});
    EXPECT_EQ(backup.exitCode, 0) << backup.output;
    EXPECT_TRUE(contains(backup.output, "Damaged, and backed up as they are: ROSTER.vdb"))
        << backup.output;
    const DirContents before = contentsOf(qs(live.path()));
    const ChildRun restore = runArcsafe(live.path(), {"-r", "--archive", qs(archive), "--yes"});
    EXPECT_EQ(restore.exitCode, 1) << restore.output;
    EXPECT_EQ(contentsOf(qs(live.path())), before);
}
