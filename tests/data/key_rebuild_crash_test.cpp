// Rebuilding the keys of a damaged file is one change: stopped at any file change, or meeting
// a full disk at any write, the file afterwards has every key rebuilt or is as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/store.h"
#include "support/crash_vfs.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;

namespace {

constexpr int Models = 200;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int64_t number(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

// A roster whose ROS:STANDARD key has its first page zeroed, as a failing disk leaves it: the
// key cannot even be dropped, so the rebuild has to make the file anew from the records.
std::string damagedRoster() {
    TempDir dir;
    {
        Store store(dir.path());
        DataFile roster(FileId::Roster, store);
        EXPECT_EQ(roster.create(), NoError);
        EXPECT_EQ(roster.open(), NoError);
        for (int i = 1; i <= Models; ++i) {
            roster.record().clear();
            roster.record().setDecimal(roster::RECORDNUMBER, Decimal(i, 0));
            roster.record().setString(roster::MODROAD, i % 2 ? "UP" : "ATSF");
            roster.record().setMemo(std::string(100, 'n'));
            EXPECT_EQ(roster.add(), NoError);
        }
    }
    const std::string path = dir.file("ROSTER.vdb");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    int64_t pageSize = number(db, "PRAGMA page_size");
    int64_t page = number(db, "SELECT rootpage FROM sqlite_master WHERE name = 'k_STANDARD'");
    sqlite3_close(db);
    std::string bytes = readFile(path);
    bytes.replace((page - 1) * pageSize, pageSize, std::string(pageSize, '\0'));
    return bytes;
}

// The file after whatever its next opener replays of an unfinished change.
std::string recovered(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    number(db, "SELECT count(*) FROM sqlite_master");
    sqlite3_close(db);
    return readFile(path);
}

bool rebuiltWhole(const std::string& dir) {
    Store store(dir);
    DataFile roster(FileId::Roster, store);
    if (roster.open() != NoError)
        return false;
    roster.setOrder(roster::STANDARD);
    int read = 0;
    while (roster.next() == NoError) ++read;
    return read == Models && errorCode() == NoRecordErr;
}

// Rebuilds the damaged roster in a child whose file system `breaks` at `step`; returns the
// child's exit status (42 stopped, 0 rebuilt, 1 the rebuild reported a failure).
int rebuildIn(const std::string& dir, void (*breaks)(int), int step) {
    pid_t pid = fork();
    if (pid == 0) {
        breaks(step);
        Store store(dir);
        DataFile roster(FileId::Roster, store);
        _exit(roster.rebuildKeys() == NoError ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(KeyRebuildCrash, StoppedOrOutOfDiskAnywhereTheFileIsRebuiltOrAsItWas) {
    const std::string damaged = damagedRoster();
    struct Breakage {
        const char* what;
        void (*breaks)(int);
        int expectedStatus;
    };
    const Breakage breakages[] = {{"stopped", velmora::test::crashAtFileChange, 42},
                                  {"disk full", velmora::test::failWritesFrom, 1}};
    for (const Breakage& b : breakages) {
        int broken = 0;
        bool finished = false;
        for (int step = 1; step < 5000 && !finished; ++step) {
            TempDir dir;
            const std::string path = dir.file("ROSTER.vdb");
            writeFile(path, damaged);
            int status = rebuildIn(dir.path(), b.breaks, step);
            finished = status == 0;
            if (!finished) {
                ASSERT_EQ(status, b.expectedStatus) << b.what << " at " << step;
                ++broken;
            }
            bool asItWas = recovered(path) == damaged;
            EXPECT_TRUE(asItWas || rebuiltWhole(dir.path()))
                << b.what << " at write or change " << step << ": neither rebuilt nor as it was";
        }
        EXPECT_TRUE(finished) << b.what << ": the rebuild never got through";
        EXPECT_GT(broken, 20) << b.what << ": too few points to test much";
    }
}
