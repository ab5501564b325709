// The archiver's window: usable by keyboard and screen reader, and it reports the job's end
// with the right exit code and a full progress bar.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include "arcsafe_fixture.h"
#include "arcsafe_window.h"
#include "support/qt_application.h"
#include "support/temp_dir.h"

// Runs the archiver's window inside the test process on temporary folders. Each test fills a
// RunOptions and builds a window from it; the two job tests then pass the window to runToEnd,
// which returns the exit code carried by the ended signal. The first test looks only at the child
// widgets and starts no job.
VELMORA_TEST_QAPPLICATION();

using arcsafe::test::qs;
using arcsafe::test::writeBytes;
using velmora::test::TempDir;

namespace {

// An empty but real database file: SQLite takes a zero-length file for an empty database.
void makeEmptyDataFile(const TempDir& dir, const char* name) {
    writeBytes(qs(dir.file(name)), QByteArray());
}

int runToEnd(arcsafe::ArcsafeWindow& window) {
    // The spy must exist before start() so that no signal is missed. wait() counts only signals
    // arriving while it runs, so the job has to end from the event loop, not inside start().
    QSignalSpy ended(&window, &arcsafe::ArcsafeWindow::ended);
    window.show();
    window.start();
    EXPECT_TRUE(ended.wait(60000)) << "the job never ended";
    // Without a signal the list is empty and first() would be invalid; -1 stands for that case.
    return ended.isEmpty() ? -1 : ended.first().first().toInt();
}

TEST(ArcsafeWindow, EveryControlHasANameAndTheFocusableOnesAreReachable) {
    TempDir data;
    arcsafe::RunOptions options;
    options.dataDir = qs(data.path());
    arcsafe::ArcsafeWindow window(options);
    EXPECT_FALSE(window.accessibleName().isEmpty());
    int focusable = 0;
    // Direct children only, so inner parts of a composite widget, such as a scroll area's
    // viewport, need no name of their own.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className();
        EXPECT_NE(accessible->role(), QAccessible::NoRole) << child->metaObject()->className();
        if (child->focusPolicy() & Qt::TabFocus) {
            ++focusable;
        }
    }
    EXPECT_GE(focusable, 2) << "the messages and the Close button";
}

// Also when a file was left out: the archive of the others is written whole.
TEST(ArcsafeWindow, ABackupEndsDoneWithAFullProgressBar) {
    for (const bool leftOut : {false, true}) {
        SCOPED_TRACE(leftOut ? "a file left out" : "every file backed up");
        TempDir data;
        TempDir out;
        makeEmptyDataFile(data, "SCALES.vdb");
        if (leftOut) {
            // A FIFO bears a data file's name but is no regular file, so the job is expected to
            // end with ExitIncomplete instead of ExitDone.
            ASSERT_EQ(::mkfifo(data.file("RRCAT.vdb").c_str(), 0644), 0);
        }
        arcsafe::RunOptions options;
        options.dataDir = qs(data.path());
        options.archive = qs(out.path());
        options.assumeYes = true;
        arcsafe::ArcsafeWindow window(options);
        EXPECT_EQ(runToEnd(window), leftOut ? arcsafe::ExitIncomplete : arcsafe::ExitDone);
        const auto* progress = window.findChild<QProgressBar*>();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->value(), progress->maximum());
        // runToEnd showed the window and nothing here closes it, so it must have gone by itself.
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(ArcsafeWindow, AFailedRestoreEndsFailed) {
    TempDir data;
    makeEmptyDataFile(data, "SCALES.vdb");
    writeBytes(qs(data.file("broken.vma")), "not a backup at all");
    arcsafe::RunOptions options;
    options.job = arcsafe::Job::Restore;
    options.dataDir = qs(data.path());
    options.archive = qs(data.file("broken.vma"));
    options.assumeYes = true;
    arcsafe::ArcsafeWindow window(options);
    EXPECT_EQ(runToEnd(window), arcsafe::ExitFailed);
}

}  // namespace
