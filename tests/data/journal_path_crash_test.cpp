// A transaction over two files stopped at any file change is undone or kept whole also for a
// station that reaches the folder by another path than the writer's: the folder renamed or
// copied, or mounted a second time elsewhere.

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/folder_vfs.h"
#include "support/temp_dir.h"
#include "support/two_file_writer.h"

using velmora::test::TempDir;
namespace fs = std::filesystem;

namespace {

bool agreed(const std::string& dir) {
    std::string marks = velmora::test::agreedMarks(dir);
    return marks == "0" || marks == "1";
}

// Runs `body` in a child with a mount table of its own; 77 when none can be had here.
int withOwnMounts(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

TEST(JournalPathCrash, RenamedAndCopiedFolderRecoverAsTheWriterWouldHave) {
    int stops = 0;
    for (int step = 1; step < 1000; ++step) {
        TempDir top;
        const std::string written = top.file("written"), renamed = top.file("renamed"),
                          copied = top.file("copied");
        fs::create_directory(written);
        velmora::test::makeTwoFiles(written);
        if (!velmora::test::stopWriterAt(written, step))
            break;
        ++stops;
        // The copy is taken as the writer left the folder; the original is then known only
        // by another name, so neither can find the journals by the writer's path.
        fs::copy(written, copied);
        fs::rename(written, renamed);
        EXPECT_TRUE(agreed(renamed)) << "renamed folder, stopped at file change " << step;
        EXPECT_TRUE(agreed(copied)) << "copied folder, stopped at file change " << step;
    }
    EXPECT_GT(stops, 10) << "the transaction changed the files too few times to test much";
}

TEST(JournalPathCrash, SecondMountOfTheFolderRecoversAsTheWriterWouldHave) {
    int result = withOwnMounts([] {
        int failures = 0, stops = 0;
        for (int step = 1; step < 1000; ++step) {
            TempDir top;
            const std::string folder = top.file("folder"), mounted = top.file("mounted");
            fs::create_directory(folder);
            fs::create_directory(mounted);
            velmora::test::makeTwoFiles(folder);
            if (mount(folder.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return 77;
            bool stopped = velmora::test::stopWriterAt(mounted, step);
            umount(mounted.c_str());
            if (!stopped)
                break;
            ++stops;
            failures += !agreed(folder);
        }
        // The stops whose files disagree, as the exit status (77 and up say other things).
        return stops <= 10 ? 76 : std::min(failures, 75);
    });
    if (result == 77)
        GTEST_SKIP() << "no second mount of a folder can be made here";
    EXPECT_NE(result, 76) << "the transaction changed the files too few times to test much";
    EXPECT_EQ(result, 0) << "stops after which the files disagree, seen through the other mount";
}

// The journals of a commit are looked for in the folder under the names SQLite gives them
// there, whatever folder the writer had.  Any other name a journal records (one made after
// whatever a link in velmora.main led to, say) is left where the writer put it.
TEST(JournalPathCrash, OnlyTheFoldersOwnJournalNamesAreLookedForInTheFolder) {
    TempDir dir;
    velmora::data::FolderVfs vfs(dir.path());
    sqlite3_vfs* files = sqlite3_vfs_find(vfs.name());
    ASSERT_NE(files, nullptr);
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {"velmora.main-mj0A1B2C9D3", true},
        {"ROSTER.vdb-journal", true},
        {"RRUSER.vdb-journal", true},
        {"velmora.main-mj", false},
        {"velmora.main-mj0A1B2C9D34", false},
        {"velmora.main-mj0a1b2c9d3", false},
        {"SCALES.vdb-mj0A1B2C9D3", false},
        {"OTHER.vdb-journal", false},
        {"ROSTER.vdb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file(c.name)) << "x";
        const std::string recorded = "/a/folder/that/moved/" + std::string(c.name);
        int found = -1;
        ASSERT_EQ(files->xAccess(files, recorded.c_str(), SQLITE_ACCESS_EXISTS, &found), SQLITE_OK);
        EXPECT_EQ(found != 0, c.ours);
    }
}
