// The backup window: its design, how the frame calls it and waits, and which archiver its
// buttons start (a stand-in script that logs how it was started).

#include "exchange/backup_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/main_frame.h"
#include "data/file_opening.h"
#include "data/presence_lock.h"
#include "exchange/archiver.h"
#include "exchange_windows_fixture.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"

using namespace velmora;
using namespace velmora::exchange;
using namespace velmora::exchange::testing;

namespace {

// The initializer runs before main, so the environment is registered before any test starts. The
// tests below never read the pointer, hence maybe_unused.
[[maybe_unused]] ExchangeEnvironment* const environment = registerExchangeEnvironment();

// An "arcsafe.exe" that appends one line per start to `log`: the number of arguments, the
// arguments and the folder it was started in.
void writeArchiver(const std::string& folder, const std::string& log) {
    // The log path stands in single quotes inside the script, so blanks in it are harmless but a
    // quote character would end it early. With no arguments "$*" is empty and its blanks stay, so
    // a line reads "0  @ /folder" with two blanks.
    const std::string path = folder + "/" + ArchiverProgram;
    std::ofstream(path) << "#!/bin/sh\necho \"$# $* @ $(pwd)\" >> '" << log << "'\n";
    // A new file has no execute bit, and without one the script can't be started. The temporary
    // stream above has closed by now, so the script is complete.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A file that doesn't exist yet gives an empty list, because the stream fails to open and the
// first getline ends the loop. Tests can therefore poll the log before the first start has written
// to it.
std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) found.push_back(line);
    std::sort(found.begin(), found.end());  // the starts run side by side
    return found;
}

class BackupWindowTest : public ExchangeWindowTest {
  protected:
    // PATH belongs to the whole process, so a test that changes it would also change it for the
    // tests after it. The old value is kept here and put back in TearDown.
    void SetUp() override { previousPath_ = qgetenv("PATH"); }
    void TearDown() override {
        qputenv("PATH", previousPath_);
        ExchangeWindowTest::TearDown();
    }

    static void setSearchPath(const std::string& path) {
        qputenv("PATH", QByteArray::fromStdString(path));
    }

    // Calls the window on the first thread, as the frame does, and lets it open.
    warning* open() {
        // The raw pointer is taken before the move, since the unique_ptr is null once
        // startOnFirstThread has been given the window. The signal is connected before the start
        // as well, so even a window that ended at once would leave its response.
        auto window = std::make_unique<warning>();
        warning* started = window.get();
        QObject::connect(started, &runtime::Procedure::ended,
                         [this](int32_t response) { responses.push_back(response); });
        runtime::Procedure::startOnFirstThread(std::move(window));
        settle();
        return started;
    }

    // The program's frame, open.
    static app::Main* startFrame() {
        // The frame is given away with the unique_ptr and looked up again through instance().
        // Callers check the result for null before they use it.
        runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
        settle();
        return app::Main::instance();
    }
    // The window as the frame's "&Backup/Restore" calls it.
    static runtime::Procedure* openFromFrame(app::Main* frame) {
        return openBackupWindowFromFrame(frame);
    }

    template <typename T>
    static T* control(runtime::Procedure* procedure, const char* name) {
        return controlOf<T>(procedure, name);
    }
    // The click only sends the mouse events. settle() then lets the work they set off run, so the
    // checks after a press see its outcome. Work in another process may still be going on, and
    // tests wait for that with settleUntil.
    static void press(runtime::Procedure* procedure, const char* button) {
        QTest::mouseClick(control<QPushButton>(procedure, button), Qt::LeftButton);
        settle();
    }

    // Members are initialized in the order they are declared, and the log's path is built from
    // this folder, so the folder has to come first.
    test::TempDir archiverFolder;
    const std::string log = archiverFolder.file("starts.log");
    // One entry per ended signal. Comparing the whole vector with a single value thus shows both
    // the response and that the window ended just once.
    std::vector<int32_t> responses;

  private:
    QByteArray previousPath_;
};

}  // namespace

TEST_F(BackupWindowTest, WindowIsLaidOutAsDesigned) {
    warning* procedure = open();
    QWidget* window = procedure->content();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Warning!");
    const QFont windowFont = ui::designFont(QLatin1String(ui::kTimesNewRoman), 12, true);
    EXPECT_EQ(window->font(), windowFont);
    // The design gives its measures in dialog units, whose size in pixels depends on the font and
    // the screen. Expected values go through the same conversion with the window's own font and
    // screen, so the test holds at other resolutions.
    const ui::DialogUnits units = ui::DialogUnits::forFont(windowFont, window->screen());
    EXPECT_EQ(window->size(), units.toPixels(QSize(144, 130)));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // A plain child widget paints its palette's window colour only when autoFillBackground is set,
    // so the flag is checked along with the colour.
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(ui::HelpViewer::helpKeyword(window), "Backing Up/Restoring Data Files");

    auto* stop = control<QLabel>(procedure, "stopImage");
    EXPECT_EQ(stop->geometry(), units.toPixels(QRect(64, 2, 15, 15)));
    EXPECT_FALSE(stop->pixmap().isNull());

    auto* help = control<QPushButton>(procedure, "helpButton");
    // isHidden() asks about the button itself, whereas !isVisible() would also hold if merely a
    // parent were not shown. The hidden button still has to carry its text, place and help
    // keyword.
    EXPECT_TRUE(help->isHidden());
    EXPECT_EQ(help->text(), "help");
    EXPECT_EQ(help->pos(), units.toPixels(QPoint(87, 2)));
    EXPECT_EQ(ui::HelpViewer::helpKeyword(help), "Backup/Restore Warning");

    // One row per label: the name it is looked up by, then what it has to show. The position is in
    // dialog units, the font size in points.
    struct Text {
        const char* name;
        const char* text;
        int points;
        QColor colour;
        QPoint at;
    };
    // Texts are compared exactly, so the blank at the end of the first one counts.
    const Text texts[] = {
        {"closeAllText", "Close ALL data display screens ", 16, Qt::black, {14, 16}},
        {"beforeText", "BEFORE", 24, Qt::red, {43, 27}},
        {"backingUpText", "backing up or restoring files!", 16, Qt::black, {19, 44}},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        auto* label = control<QLabel>(procedure, t.name);
        EXPECT_EQ(label->text(), t.text);
        EXPECT_EQ(label->font().family(), "Times New Roman");
        EXPECT_EQ(label->font().pointSize(), t.points);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), t.colour);
        EXPECT_EQ(label->pos(), units.toPixels(t.at));
        // right() is left + width - 1: a label at 20 that is 100 wide gives 119. A font wider than
        // expected would push this past the window's edge.
        EXPECT_LE(label->geometry().right(), window->width()) << "the whole text shows";
    }

    // Only y differs in placing: the buttons share x 27, width 90 and height 20. In a window 144
    // wide that centres them, (144 - 90) / 2 = 27.
    struct Button {
        const char* name;
        const char* text;
        int points;
        int y;
    };
    // The rows cover 57 to 77, 80 to 100 and 104 to 124 dialog units, so they don't overlap and
    // end within the window's height of 130.
    const Button buttons[] = {
        {"backupButton", "Backup Data Files", 12, 57},
        {"restoreButton", "Restore Data Files", 12, 80},
        {"closeButton", "Cancel/Close", 16, 104},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = control<QPushButton>(procedure, b.name);
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->accessibleName(), b.text);
        EXPECT_EQ(button->geometry(), units.toPixels(QRect(27, b.y, 90, 20)));
        EXPECT_EQ(button->font().family(), "Times New Roman");
        EXPECT_EQ(button->font().pointSize(), b.points);
        EXPECT_TRUE(button->font().bold());
        EXPECT_FALSE(button->icon().isNull());
    }
}

TEST_F(BackupWindowTest, FrameCallsItOnItsOwnThreadAndWaitsUntilItCloses) {
    runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
    settle();
    app::Main* frame = app::Main::instance();
    ASSERT_NE(frame, nullptr);
    QAction* backup = frame->menuAction(QStringLiteral("&Backup/Restore"));
    ASSERT_NE(backup, nullptr);
    EXPECT_TRUE(backup->isEnabled());
    EXPECT_TRUE(frame->menuAction(QStringLiteral("&Export Roster"))->isEnabled());

    backup->trigger();
    settle();
    // While the window is open it stands at the front of the first thread in the frame's place.
    // Its name and caller show that the menu action started it, and once it closes the frame is at
    // the front again.
    runtime::Procedure* called = runtime::ProcedureThread::first().front();
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->name(), "warning");
    EXPECT_EQ(called->caller(), frame);
    EXPECT_TRUE(frame->isWaiting());
    EXPECT_FALSE(frame->frameWindow()->menuBar()->isEnabled()) << "the frame's menu waits";
    // The frame creates this window itself, so the signal can only be connected after the start.
    // That is still before the press that ends it.
    QObject::connect(called, &runtime::Procedure::ended,
                     [this](int32_t response) { responses.push_back(response); });

    press(called, "closeButton");
    EXPECT_EQ(responses, std::vector<int32_t>{runtime::ResponseCancelled});
    EXPECT_EQ(runtime::ProcedureThread::first().front(), frame);
    EXPECT_FALSE(frame->isWaiting());
    EXPECT_TRUE(frame->frameWindow()->menuBar()->isEnabled());
}

TEST_F(BackupWindowTest, EveryPressStartsAnotherArchiverInTheDataFolder) {
    writeArchiver(archiverFolder.path(), log);
    setSearchPath(archiverFolder.path() + ":/usr/bin:/bin");
    warning* procedure = open();
    press(procedure, "backupButton");
    press(procedure, "backupButton");
    press(procedure, "restoreButton");
    // The archivers run as separate processes and may write later than the presses return. If the
    // wait runs out, the number of lines found so far is printed.
    ASSERT_TRUE(settleUntil([&] { return lines(log).size() == 3; })) << lines(log).size();

    // The folder is resolved first, since pwd may print it without the links in its path.
    const std::string where =
        " @ " + std::filesystem::canonical(ExchangeEnvironment::dataFolder()).string();
    // Sorting puts the two backups before the restore, whichever wrote first. A backup has no
    // arguments, so "0 " and " @ ..." meet with two blanks; a restore has one, "-r".
    EXPECT_EQ(lines(log), (std::vector<std::string>{"0 " + where, "0 " + where, "1 -r" + where}));
    EXPECT_TRUE(procedure->isRunning()) << "the window stays open";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(BackupWindowTest, ProgramPlantedInTheDataFolderIsNeverStarted) {
    // Each copy of the script writes to its own log, so the logs tell which of them was started.
    const std::string planted = archiverFolder.file("planted.log");
    writeArchiver(ExchangeEnvironment::dataFolder(), planted);
    // In the search path below, the empty entry between the two colons also means the current
    // folder by the usual rule for PATH. The permitted folder comes last, so a search that took
    // the first match would find the planted script.
    writeArchiver(archiverFolder.path(), log);
    // The data folder on the path both as "." and by its name, ahead of the real archiver.
    setSearchPath(".::" + ExchangeEnvironment::dataFolder() + ":" + archiverFolder.path());
    warning* procedure = open();
    press(procedure, "backupButton");
    // The real archiver's line has to arrive first. Before that, a missing planted log would prove
    // nothing, as no program might have run yet.
    ASSERT_TRUE(settleUntil([&] { return lines(log).size() == 1; }));
    EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST_F(BackupWindowTest, WithoutAnArchiverNothingVisibleChanges) {
    writeArchiver(ExchangeEnvironment::dataFolder(), log);  // only where it must not be found
    setSearchPath(archiverFolder.path() + ":.");
    warning* procedure = open();
    // Counts the visible top-level windows. The count is taken before and after the presses, so a
    // message or other window that opened and stayed would show as a difference.
    const auto shown = [] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::count_if(widgets.begin(), widgets.end(),
                             [](QWidget* w) { return w->isVisible(); });
    };
    const auto windowsBefore = shown();
    for (const char* name : {"backupButton", "restoreButton"}) {
        SCOPED_TRACE(name);
        auto* button = control<QPushButton>(procedure, name);
        // The focus is set before the first picture, because a focused button is drawn differently
        // and the pictures would differ for that reason alone. Space then presses the button that
        // has the focus.
        button->setFocus();
        settle();
        const QImage before = procedure->content()->grab().toImage();
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        // QImage compares pixel by pixel, so a changed label, a disabled button or a moved control
        // would fail here.
        EXPECT_EQ(procedure->content()->grab().toImage(), before);
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(procedure->isRunning());
    EXPECT_EQ(shown(), windowsBefore);
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(BackupWindowTest, CloseBoxActsAsCancelClose) {
    warning* procedure = open();
    procedure->window()->close();
    settle();
    EXPECT_EQ(responses, std::vector<int32_t>{runtime::ResponseCancelled});
    // The window was started without a frame, so nothing is left on the first thread after it
    // closes.
    EXPECT_TRUE(runtime::ProcedureThread::first().procedures().empty());
    // After the close the settings file has to exist and hold a section for this window. What the
    // section contains isn't checked.
    QFile settings(ui::settingsFilePath(QLatin1String(ui::kSettingsFileName)));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("[warning]"));
}

#ifdef ARCSAFE_EXE
namespace {

// Reads the name from the first user record. The checks are EXPECT because ASSERT returns without
// a value and so can't be used in a function that returns a string.
std::string userName() {
    data::DataFile user(data::FileId::Rruser);
    EXPECT_EQ(user.open(), 0);
    EXPECT_EQ(user.getByNumber(1), 0);
    std::string name = user.record().text(data::rruser::USERNAME);
    user.close();
    // Cuts the blanks at the end: in "Backed Up   " the last other character is at 8, so 9
    // characters stay. For a name of blanks only, npos + 1 wraps to 0 and the result is empty.
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

// The record is read before it is written, so put() stores it with only the name changed. A failed
// ASSERT leaves this function but not the test that called it.
void setUserName(const std::string& name) {
    data::DataFile user(data::FileId::Rruser);
    ASSERT_EQ(user.open(), 0);
    ASSERT_EQ(user.getByNumber(1), 0);
    user.record().setText(data::rruser::USERNAME, name);
    ASSERT_EQ(user.put(), 0);
    user.close();
}

}  // namespace

// A restore started from the program's own backup window: the program closes its windows and
// files, the real archiver restores and ends, and the frame opens its files again on the
// restored ones.  Another program on the folder still keeps the archiver from restoring.
TEST_F(BackupWindowTest, RestoreStartedHereFinishesUnlessAnotherProgramHoldsTheFiles) {
    // The name afterwards tells whether the restore took place: "Backed Up" comes from the
    // archive, "Changed Since" is what the files held just before the restore.
    const struct {
        const char* name;
        bool anotherProgram;
        const char* nameAfter;
    } cases[] = {
        {"only this program", false, "Backed Up"},
        {"another program holds the folder", true, "Changed Since"},
    };
    app::Main* frame = startFrame();
    ASSERT_NE(frame, nullptr);
    // The reference is kept across all the restores. One user at the start and one after each
    // restore shows that the frame gave the file up and took it again without leaving a count
    // behind.
    data::FileSlot& frameUser = data::slotFor(data::FileId::Rruser, frame->thread().files());
    ASSERT_EQ(frameUser.users, 1);
    const std::string archive = archiverFolder.file("backup.arcsafe");
    // The archiver as the window starts it ("-r" alone), told only what it would ask.
    std::ofstream(archiverFolder.file(ArchiverProgram))
        << "#!/bin/sh\necho \"$*\" >> '" << log << "'\n'" << ARCSAFE_EXE
        << "' \"$@\" --yes --archive '" << archive << "'\necho \"exit $?\" >> '" << log << "'\n";
    std::filesystem::permissions(archiverFolder.file(ArchiverProgram),
                                 std::filesystem::perms::owner_all);
    setSearchPath(archiverFolder.path() + ":/usr/bin:/bin");

    // Each round removes the log and the archive, so the line count starts at zero and the archive
    // is made anew from the name "Backed Up".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(log);
        std::filesystem::remove(archive);
        setUserName("Backed Up");
        // The backup is made by the real archiver directly, not through the window. The name is
        // changed only after it has finished, otherwise the archive could hold the later name.
        QProcess backup;
        backup.setWorkingDirectory(QString::fromStdString(ExchangeEnvironment::dataFolder()));
        backup.start(QStringLiteral(ARCSAFE_EXE),
                     {"--yes", "--archive", QString::fromStdString(archive)});
        ASSERT_TRUE(backup.waitForFinished(60000));
        ASSERT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().toStdString();
        setUserName("Changed Since");

        data::PresenceLock other;
        if (c.anotherProgram) {
            ASSERT_EQ(other.enter(ExchangeEnvironment::dataFolder()), 0);
        }
        // A second window of the program, there only to show that a restore closes the others
        // before the archiver runs.
        runtime::testing::TestWindow* browse =
            runtime::testing::startWindow(QStringLiteral("Browseroadname"));
        ASSERT_NE(browse, nullptr);
        settle();

        runtime::Procedure* called = openFromFrame(frame);
        ASSERT_NE(called, nullptr);
        press(called, "restoreButton");
        EXPECT_FALSE(browse->isRunning()) << "the program's windows closed first";
        // The disabled button marks the time the window waits for the archiver. When it is enabled
        // again the archiver has ended, so the log and the files can be checked.
        auto* restoreButton = control<QPushButton>(called, "restoreButton");
        EXPECT_FALSE(restoreButton->isEnabled()) << "waiting for the archiver";
        ASSERT_TRUE(settleUntil([&] { return restoreButton->isEnabled(); }));
        // The script writes its arguments before the run and the exit code after it. The size is
        // asserted first because the lines are then indexed; sorted, "-r" precedes "exit", as '-'
        // comes before letters.
        ASSERT_EQ(lines(log).size(), 2u);
        EXPECT_EQ(frameUser.users, 1);
        EXPECT_EQ(lines(log)[0], "-r");
        EXPECT_EQ(lines(log)[1], c.anotherProgram ? "exit 1" : "exit 0");
        EXPECT_TRUE(frameUser.file.isOpen()) << "the frame works on the files again";
        EXPECT_EQ(userName(), c.nameAfter);
        EXPECT_TRUE(called->isRunning());
        // The frame opens the window anew in each round, so this one has to be gone before the
        // next begins.
        press(called, "closeButton");
        EXPECT_FALSE(called->isRunning());
    }
}
#endif

// A window that keeps the user in it (a form with changes he chose not to leave) stops the
// restore before anything is let go: no archiver, every file still open.
TEST_F(BackupWindowTest, RestoreIsNotStartedWhileAWindowStaysOpen) {
    writeArchiver(archiverFolder.path(), log);
    setSearchPath(archiverFolder.path() + ":/usr/bin:/bin");
    app::Main* frame = startFrame();
    ASSERT_NE(frame, nullptr);
    // keepOpen makes this window refuse to close, which is what the restore has to respect.
    runtime::testing::TestWindow* form = runtime::testing::startWindow(
        QStringLiteral("Updateroster"), [](runtime::testing::TestWindow& w) { w.keepOpen = true; });
    ASSERT_NE(form, nullptr);
    settle();
    runtime::Procedure* called = openFromFrame(frame);
    ASSERT_NE(called, nullptr);
    press(called, "restoreButton");
    EXPECT_TRUE(form->isRunning());
    EXPECT_TRUE(data::slotFor(data::FileId::Rruser, frame->thread().files()).file.isOpen());
    EXPECT_TRUE(control<QPushButton>(called, "restoreButton")->isEnabled()) << "not waiting";
    EXPECT_TRUE(called->isRunning());
    // Lets the form close again when the test is cleaned up.
    form->keepOpen = false;
    EXPECT_FALSE(std::filesystem::exists(log)) << "no archiver started";
}

TEST(FindArchiver, OnlyAbsoluteFoldersOfTheSearchPathOtherThanTheRefusedOnes) {
    // These cases call findArchiver directly with the search path as an argument, so PATH stays as
    // it is and no program is started.
    test::TempDir data, first, second, empty, links;
    std::filesystem::create_directories(data.file("bin"));
    writeArchiver(data.file("bin"), data.file("log"));
    std::filesystem::create_directory_symlink(data.path(), links.file("data"));
    std::filesystem::create_directory_symlink(data.file("bin"), links.file("data-bin"));
    // A file of the right name but without the execute bit. The search has to pass over it and go
    // on to the next folder.
    const std::string notRunnable = first.file(ArchiverProgram);
    std::ofstream(notRunnable) << "plain file\n";
    // Folders normally have execute bits too, so a check of permissions alone would take this one
    // for a program.
    std::filesystem::create_directory(empty.file(ArchiverProgram));  // a folder of that name
    for (const test::TempDir* folder : {&data, &second}) {
        writeArchiver(folder->path(), folder->file("log"));
    }
    const QString inSecond =
        QString::fromStdString(std::filesystem::canonical(second.file(ArchiverProgram)).string());
    const QString dataFolder = QString::fromStdString(data.path());
    // The data folder becomes the current one, so that "." and empty entries in the search path
    // really lead to a program that must be refused.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data.path());

    // Where a refused entry is followed by the second folder, the search has to go on and not give
    // up. In "first:empty:second" the plain file and the folder are passed over and second's
    // program is returned by its resolved path. A null QString means nothing was found; Qt
    // compares it equal to an empty one.
    const struct {
        std::string searchPath;
        QString found;
    } cases[] = {
        {second.path(), inSecond},
        {first.path() + ":" + empty.path() + ":" + second.path(), inSecond},
        {data.path() + ":" + second.path(), inSecond},
        {data.path() + "/.:" + second.path(), inSecond},  // the data folder by another name
        {links.file("data") + ":" + second.path(), inSecond},
        {data.file("bin") + ":" + second.path(), inSecond},  // a folder inside the data folder
        {links.file("data-bin") + ":" + second.path(), inSecond},
        {links.file("data") + "/bin:" + second.path(), inSecond},
        {".:" + second.path(), inSecond},
        {"::" + second.path(), inSecond},
        {data.path(), QString()},
        {".", QString()},
        {"", QString()},
        {first.path() + ":" + empty.path(), QString()},
        {"/no/such/folder", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.searchPath);
        EXPECT_EQ(findArchiver(QString::fromStdString(c.searchPath), dataFolder), c.found);
    }
    // The current folder belongs to the whole process, and this one goes away with the test. The
    // loop uses EXPECT, so a failed case still gets here.
    std::filesystem::current_path(previous);
}

// A bind mount gives the data folder a second path with no link to see through; only the
// folder's identity tells.
TEST(FindArchiver, TheDataFolderIsRefusedThroughABindMount) {
    test::TempDir data, bound, second;
    std::filesystem::create_directories(data.file("bin"));
    writeArchiver(data.path(), data.file("log"));
    writeArchiver(data.file("bin"), data.file("log"));
    writeArchiver(second.path(), second.file("log"));
    // Mounting needs rights that an ordinary user often lacks, so a refusal skips the test and
    // doesn't fail it.
    if (::mount(data.path().c_str(), bound.path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mounts are not allowed here: " << std::strerror(errno);
    }
    const QString inSecond =
        QString::fromStdString(std::filesystem::canonical(second.file(ArchiverProgram)).string());
    const QString dataFolder = QString::fromStdString(data.path());
    // The first entry is the data folder itself under another path, the second a folder inside it.
    // Resolving either gives a path below the mount point, with no mention of the data folder, yet
    // device and inode number are the same as under the original path.
    for (const std::string& entry : {bound.path(), bound.file("bin")}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(findArchiver(QString::fromStdString(entry + ":" + second.path()), dataFolder),
                  inSecond);
        // With no other folder to fall back on, the refusal leaves nothing to find.
        EXPECT_EQ(findArchiver(QString::fromStdString(entry), dataFolder), QString());
    }
    ::umount2(bound.path().c_str(), MNT_DETACH);
}

// The archiver found on the search path is refused when its real file, or the folder it lies
// in, is the data folder's or anything's below it, by whatever path or name it was reached.
TEST(FindArchiver, AProgramThatIsReallyInTheDataFolderIsRefused) {
    test::TempDir data, onPath, second;
    std::filesystem::create_directories(data.file("sub/bin"));
    writeArchiver(data.path(), data.file("log"));
    writeArchiver(data.file("sub/bin"), data.file("log"));
    writeArchiver(second.path(), second.file("log"));
    const QString inSecond =
        QString::fromStdString(std::filesystem::canonical(second.file(ArchiverProgram)).string());
    const QString dataFolder = QString::fromStdString(data.path());
    const std::string program = onPath.file(ArchiverProgram);
    // Each case puts a program at the same place on the path in its own way. The first two are
    // links that resolve into the data folder. The third is a hard link: its resolved path lies
    // outside, and only the file's identity shows that it is the same file.
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to the data folder's program",
         [&] { std::filesystem::create_symlink(data.file(ArchiverProgram), program); }},
        {"a link to a program below the data folder",
         [&] { std::filesystem::create_symlink(data.file("sub/bin/arcsafe.exe"), program); }},
        {"a second name of the data folder's program",
         [&] { std::filesystem::create_hard_link(data.file(ArchiverProgram), program); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        EXPECT_EQ(
            findArchiver(QString::fromStdString(onPath.path() + ":" + second.path()), dataFolder),
            inSecond);
        EXPECT_EQ(findArchiver(QString::fromStdString(onPath.path()), dataFolder), QString());
        // Removes the link and leaves the program it stands for. The next case needs the name
        // free, since creating a link fails where one exists.
        std::filesystem::remove(program);
    }
    // A folder below the data folder mounted on the path: no link to see through.
    if (::mount(data.file("sub").c_str(), onPath.path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
        // The three link cases have already been checked by now; only the mounted folder is left
        // out.
        GTEST_SKIP() << "bind mounts are not allowed here: " << std::strerror(errno);
    }
    // The path folder now shows data/sub, so its bin holds the program written to data/sub/bin,
    // while the mount point itself holds none. Going up from there leads to the mount point's own
    // parent and never meets the data folder, so comparing parents with the data folder alone
    // would not be enough.
    for (const std::string& entry : {onPath.path(), onPath.file("bin")}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(findArchiver(QString::fromStdString(entry + ":" + second.path()), dataFolder),
                  inSecond);
        EXPECT_EQ(findArchiver(QString::fromStdString(entry), dataFolder), QString());
    }
    ::umount2(onPath.path().c_str(), MNT_DETACH);
}
