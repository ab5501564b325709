/*
 * Writes and checks two data files whose marks change together in one transaction, so a commit
 * that went through only in part shows as differing values. makeTwoFiles has to run first, since
 * the other functions open the files without creating them. The two rewriting functions put one
 * value into every record of both files, and agreedMarks collects the values found later.
 * stopWriterAt runs one rewrite in a forked child and reads the outcome from its exit status.
 */
#include "support/two_file_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/store.h"
#include "support/crash_vfs.h"

namespace velmora::test {
using namespace velmora::data;

void makeTwoFiles(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    for (DataFile* f : {&roads, &models}) {
        ASSERT_EQ(f->create(), 0);
        ASSERT_EQ(f->open(), 0);
    }
    ASSERT_EQ(store.beginTransaction(1, {&roads, &models}), 0);
    roads.record().setString(roadname::RPTMARK, "0");
    ASSERT_EQ(roads.add(), 0);
    for (int i = 1; i <= 50; ++i) {
        models.record().clear();
        models.record().setDecimal(roster::RECORDNUMBER, Decimal(i, 0));
        models.record().setString(roster::MODROAD, "0");
        models.record().setMemo(std::string(180, 'm'));
        ASSERT_EQ(models.add(), 0);
    }
    ASSERT_EQ(store.commit(), 0);
}

int rewriteTwoFiles(const std::string& dir, const std::string& value) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    // The code tells the stage that failed: 10 opening or beginning, 11 a railroad, 12 a model, 13
    // the commit.
    if (roads.open() != 0 || models.open() != 0 || store.beginTransaction(5, {&roads, &models}))
        return 10;
    roads.setPhysicalOrder();
    while (roads.next() == 0) {
        roads.record().setString(roadname::RPTMARK, value);
        if (roads.put() != 0)
            return 11;
    }
    models.setPhysicalOrder();
    while (models.next() == 0) {
        models.record().setString(roster::MODROAD, value);
        if (models.put() != 0)
            return 12;
    }
    return store.commit() == 0 ? 0 : 13;
}

bool stopWriterAt(const std::string& dir, int step) {
    pid_t pid = fork();
    if (pid == 0) {
        crashAtFileChange(step);
        // _exit skips the exit handlers and the buffered output the child copied from the test
        // program.
        _exit(rewriteTwoFiles(dir, "1"));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // 42 means the child was stopped at the step, 0 that the round committed first. A code from
    // the rewrite, such as 11, fails the test here and the function returns false.
    EXPECT_TRUE(WEXITSTATUS(status) == 42 || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    return WEXITSTATUS(status) == 42;
}

void writeTwoFilesForever(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    if (roads.open() != 0 || models.open() != 0)
        _exit(10);
    for (int round = 1;; ++round) {
        // The remainder keeps the value to five digits at most: round 99999 writes "99999" and
        // round 100000 writes "0".
        const std::string value = std::to_string(round % 100000);
        if (store.beginTransaction(5, {&roads, &models}) != 0)
            continue;  // another station holds a lock: try again
        roads.setPhysicalOrder();
        while (roads.next() == 0) {
            roads.record().setString(roadname::RPTMARK, value);
            if (roads.put() != 0)
                _exit(13);
        }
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

std::string agreedMarks(const std::string& dir) {
    Store store(dir);
    DataFile roads(FileId::Roadname, store), models(FileId::Roster, store);
    if (roads.open() != 0 || models.open() != 0)
        return "";
    std::set<std::string> marks;
    roads.setPhysicalOrder();
    while (roads.next() == 0) marks.insert(roads.record().trimmed(roadname::RPTMARK));
    models.setPhysicalOrder();
    while (models.next() == 0) marks.insert(models.record().trimmed(roster::MODROAD));
    // The set keeps distinct marks, so a single element means agreement. Two files without records
    // leave it empty and give "" as well.
    return marks.size() == 1 ? *marks.begin() : "";
}

}  // namespace velmora::test
