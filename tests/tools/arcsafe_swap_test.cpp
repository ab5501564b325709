// Swapping a restored set of files into the data directory: whatever step fails, and even when
// putting things back fails too, the directory ends up with the whole old set or the whole new.

#include <gtest/gtest.h>

#include <QFile>

#include "arcsafe_fixture.h"
#include "file_swap.h"
#include "support/temp_dir.h"

using arcsafe::test::contentsOf;
using arcsafe::test::DirContents;
using arcsafe::test::namesOf;
using arcsafe::test::qs;
using arcsafe::test::writeBytes;
using velmora::test::TempDir;

namespace {

const QStringList Swapped{"ROSTER.vdb", "ROADNAME.vdb", "RRCAT.vdb", "SCALES.vdb"};

// Three files to replace, one to add (SCALES), and one the swap must not touch (RRUSER).
struct SwapFixture {
    TempDir data;
    TempDir staged;
    DirContents before;
    DirContents after;

    SwapFixture() {
        for (const char* name : {"ROSTER.vdb", "ROADNAME.vdb", "RRCAT.vdb", "RRUSER.vdb"}) {
            writeBytes(qs(data.file(name)), QByteArray("old ") + name);
        }
        for (const QString& name : Swapped) {
            writeBytes(qs(staged.file(name.toStdString())), "new " + name.toUtf8());
        }
        before = contentsOf(qs(data.path()));
        after = before;
        for (const QString& name : Swapped) {
            after[name.toStdString()] = "new " + name.toUtf8();
        }
    }
    QString dir() const { return qs(data.path()); }
    QString stagedDir() const { return qs(staged.path()); }
};

// Real file operations, except that renames numbered in [failFrom, failTo] fail, and hard
// links fail altogether when `withLinks` is false.
arcsafe::SwapOperations failingAt(int* calls, int failFrom, int failTo, bool withLinks) {
    const arcsafe::SwapOperations real = arcsafe::realSwapOperations();
    arcsafe::SwapOperations operations;
    operations.rename = [=](const QString& from, const QString& to) {
        const int call = ++*calls;
        return (call < failFrom || call > failTo) && real.rename(from, to);
    };
    operations.link = [=](const QString& from, const QString& to) {
        return withLinks && real.link(from, to);
    };
    return operations;
}

int renamesOfASuccessfulSwap(bool withLinks) {
    SwapFixture fixture;
    int calls = 0;
    const arcsafe::Result result = arcsafe::swapInFiles(fixture.dir(), fixture.stagedDir(), Swapped,
                                                        failingAt(&calls, 0, -1, withLinks));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(contentsOf(fixture.dir()), fixture.after);
    return calls;
}

class SwapFailure : public ::testing::TestWithParam<bool> {};

TEST_P(SwapFailure, AnyFailedStepLeavesTheOldSet) {
    const bool withLinks = GetParam();
    const int renames = renamesOfASuccessfulSwap(withLinks);
    ASSERT_GE(renames, int(Swapped.size()));
    for (int failing = 1; failing <= renames; ++failing) {
        SwapFixture fixture;
        int calls = 0;
        const arcsafe::Result result =
            arcsafe::swapInFiles(fixture.dir(), fixture.stagedDir(), Swapped,
                                 failingAt(&calls, failing, failing, withLinks));
        ASSERT_FALSE(result.ok) << "rename " << failing;
        EXPECT_TRUE(result.error.endsWith("Nothing was changed.")) << result.error.toStdString();
        const DirContents now = contentsOf(fixture.dir());
        EXPECT_EQ(now, fixture.before) << "rename " << failing << " left: " << namesOf(now);
    }
}

// When putting the old files back fails as well, they stay under their kept names with the
// marker beside them, and the user's undo later finishes the job.
TEST_P(SwapFailure, AFailedUndoIsFinishedByTheNextRun) {
    const bool withLinks = GetParam();
    const int renames = renamesOfASuccessfulSwap(withLinks);
    for (int failing = 1; failing <= renames; ++failing) {
        SwapFixture fixture;
        int calls = 0;
        const arcsafe::Result result =
            arcsafe::swapInFiles(fixture.dir(), fixture.stagedDir(), Swapped,
                                 failingAt(&calls, failing, 1000, withLinks));
        ASSERT_FALSE(result.ok);
        bool found = false;
        const arcsafe::Result recovered =
            arcsafe::resolveInterruptedSwap(fixture.dir(), arcsafe::Resolution::Undo, &found);
        ASSERT_TRUE(recovered.ok) << recovered.error.toStdString();
        EXPECT_FALSE(arcsafe::swapPending(fixture.dir()));
        const DirContents now = contentsOf(fixture.dir());
        EXPECT_EQ(now, fixture.before) << "rename " << failing << " left: " << namesOf(now);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SwapFailure, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HardLinks" : "MovedAside"; });

TEST(Swap, ACompletedSwapLeavesNothingBehindAndIsNotUndone) {
    SwapFixture fixture;
    ASSERT_TRUE(arcsafe::swapInFiles(fixture.dir(), fixture.stagedDir(), Swapped).ok);
    EXPECT_EQ(contentsOf(fixture.dir()), fixture.after);
    for (const auto resolution : {arcsafe::Resolution::Undo, arcsafe::Resolution::Finish}) {
        bool found = true;
        ASSERT_TRUE(arcsafe::resolveInterruptedSwap(fixture.dir(), resolution, &found).ok);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(contentsOf(fixture.dir()), fixture.after);
}

// A file that has the name an old file would be kept under is never removed nor taken for a
// kept file: the swap does not start.
TEST(Swap, AFileInTheWayOfAKeptCopyStopsTheSwapAndStays) {
    SwapFixture fixture;
    writeBytes(qs(fixture.data.file("RRCAT.vdb.old")), "from a restore long ago");
    const DirContents before = contentsOf(fixture.dir());
    const arcsafe::Result result =
        arcsafe::swapInFiles(fixture.dir(), fixture.stagedDir(), Swapped);
    ASSERT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("RRCAT.vdb.old is in the way")) << result.error.toStdString();
    EXPECT_EQ(contentsOf(fixture.dir()), before);
}

}  // namespace
