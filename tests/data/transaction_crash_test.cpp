// A transaction over two files survives the writer being killed at any moment: afterwards both
// files hold the old values or both the new ones.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "data/store.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;

namespace {

void makeFiles(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    for (DataFile* f : {&roads, &models}) {
        ASSERT_EQ(f->create(), 0);
        ASSERT_EQ(f->open(), 0);
    }
    roads.record().setString(roadname::RPTMARK, "0");
    ASSERT_EQ(roads.add(), 0);
    // Several models, so that a commit writes a fair number of pages.
    for (int i = 1; i <= 50; ++i) {
        models.record().clear();
        models.record().setDecimal(roster::RECORDNUMBER, Decimal(i, 0));
        models.record().setString(roster::MODROAD, "0");
        ASSERT_EQ(models.add(), 0);
    }
}

// The writer: rewrites the railroad's marks and every model's marks with the same counter, one
// transaction per round, until it is killed.
[[noreturn]] void writeForever(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    if (roads.open() != 0 || models.open() != 0)
        _exit(10);
    for (int round = 1;; ++round) {
        std::string value = std::to_string(round % 100000);
        if (store.beginTransaction(5, {&roads, &models}) != 0)
            _exit(11);
        roads.setPhysicalOrder();
        if (roads.next() != 0)
            _exit(12);
        roads.record().setString(roadname::RPTMARK, value);
        if (roads.put() != 0)
            _exit(13);
        models.setPhysicalOrder();
        while (models.next() == 0) {
            models.record().setString(roster::MODROAD, value);
            if (models.put() != 0)
                _exit(14);
        }
        if (store.commit() != 0)
            _exit(15);
    }
}

// Reads both files afresh (a new connection rolls back whatever the killed writer left) and
// gives the railroad's value, or "" when the models disagree with it.
std::string consistentValue(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    if (roads.open() != 0 || models.open() != 0)
        return "open failed";
    roads.setPhysicalOrder();
    if (roads.next() != 0)
        return "no railroad";
    std::string value = roads.record().trimmed(roadname::RPTMARK);
    models.setPhysicalOrder();
    int count = 0;
    while (models.next() == 0) {
        ++count;
        if (models.record().trimmed(roster::MODROAD) != value)
            return "";
    }
    return count == 50 ? value : "";
}

}  // namespace

TEST(TransactionCrash, KilledWriterLeavesBothFilesOldOrBothNew) {
    TempDir dir;
    makeFiles(dir.path());
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    std::string last = "0";
    int advanced = 0;
    for (int run = 0; run < 25; ++run) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            writeForever(dir.path());
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
        std::string value = consistentValue(dir.path());
        ASSERT_FALSE(value.empty()) << "run " << run << ": the files disagree";
        if (value != last)
            ++advanced;
        last = value;
    }
    EXPECT_GT(advanced, 0) << "the writer never committed: nothing was tested";
}
