// A transaction over two files survives the writer being killed at any moment: afterwards both
// files hold the old values or both the new ones.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "data/store.h"
#include "support/crash_vfs.h"
#include "support/temp_dir.h"
#include "support/two_file_writer.h"

using namespace velmora::data;
using velmora::test::TempDir;

TEST(TransactionCrash, KilledWriterLeavesBothFilesOldOrBothNew) {
    TempDir dir;
    velmora::test::makeTwoFiles(dir.path());
    // The fixed seed repeats the same delays on each run of the test, though where a kill lands
    // still depends on the machine.
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    std::string last = "0";
    int advanced = 0;
    // All runs share one folder, so each writer starts from whatever the previous kill left
    // behind.
    for (int run = 0; run < 80; ++run) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        auto before = std::filesystem::last_write_time(dir.file("ROADNAME.vdb"));
        if (pid == 0)
            velmora::test::writeTwoFilesForever(dir.path());
        // Let the writer get going (a busy machine may be slow to start it), then stop it
        // somewhere in its stride.
        for (int wait = 0; wait < 5000; ++wait) {
            // Waits at most about five seconds (5000 times 1 ms) for the first write.
            if (std::filesystem::last_write_time(dir.file("ROADNAME.vdb")) != before)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Only a death by signal counts; a writer that exited by itself met an error, and its
        // status is shown.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
        std::string value = velmora::test::agreedMarks(dir.path());
        ASSERT_FALSE(value.empty()) << "run " << run << ": the files disagree";
        if (value != last)
            ++advanced;
        last = value;
    }
    EXPECT_GT(advanced, 0) << "the writer never committed: nothing was tested";
}

// Step n stops the transaction at its nth file change, in a fresh folder each time. If a
// transaction made 12 changes, steps 1 to 12 would stop it and step 13 would let it finish and end
// the loop.
TEST(TransactionCrash, StoppedAtEveryFileChangeOfATransactionBothFilesAreOldOrNew) {
    int stops = 0;
    for (int step = 1; step < 1000; ++step) {
        TempDir dir;
        velmora::test::makeTwoFiles(dir.path());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            velmora::test::crashAtFileChange(step);
            // _exit ends the forked child without running the test program's exit handlers or the
            // rest of the tests.
            _exit(velmora::test::rewriteTwoFiles(dir.path(), "1"));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        std::string value = velmora::test::agreedMarks(dir.path());
        // Status 0 means the transaction ended before change number step came, so every earlier
        // change has been tried.
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(value, "1") << "a transaction that finished left the old values";
            break;
        }
        // 42 marks a stop made on purpose; any other status is a failure of the writer itself.
        ASSERT_EQ(WEXITSTATUS(status), 42) << "step " << step;
        ++stops;
        ASSERT_TRUE(value == "0" || value == "1")
            << "stopped at file change " << step << ": the files disagree";
    }
    EXPECT_GT(stops, 10) << "the transaction changed the files too few times to test much";
}
