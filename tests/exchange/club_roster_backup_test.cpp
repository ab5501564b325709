// The backup window on a club roster on the test server: it says what it backs up, a backup
// goes through a private copy of the roster to the real archiver, and a restore brings the
// roster back whole, or leaves it exactly as it was.

#include "exchange/backup_window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "data/file_opening.h"
#include "exchange/archiver.h"
#include "exchange_windows_fixture.h"
#include "support/server_schema.h"

using namespace velmora;
using namespace velmora::exchange;
using namespace velmora::exchange::testing;

namespace {

// The schema is made on the first call and lives until the program ends. The program's store, the
// velmora-data runs and the other station all take their address from here, so they work on one
// and the same roster.
const test::ServerSchema& rosterSchema() {
    static test::ServerSchema schema;
    return schema;
}

// The program's environment, its store on the test server.
class ClubRosterEnvironment : public ExchangeEnvironment {
  public:
    void SetUp() override {
        // The server is named before the base SetUp runs, so that whatever store work is done
        // there already finds it.
        data::Store::setServer({rosterSchema().conninfo(), rosterSchema().name()});
        ExchangeEnvironment::SetUp();
    }
};

// This runs during static initialisation, because googletest wants its environments registered
// before the tests are started. Googletest owns the object from then on, so nothing here may
// delete it. The variable is only there to make the lambda run.
[[maybe_unused]] ClubRosterEnvironment* const environment = [] {
    auto* made = new ClubRosterEnvironment;
    runtime::testing::AppEnvironment::self() = made;
    ::testing::AddGlobalTestEnvironment(made);
    return made;
}();

// Makes one shell word of any text. A single quote can't stand inside single quotes, so the word
// is closed, an escaped quote is added and the word is opened again: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The built velmora-data with `args`; its output, and whether it succeeded.
bool tool(const std::vector<std::string>& args, std::string* out = nullptr) {
    // Each argument is quoted separately, so spaces in the connection text can't split it. Error
    // output is joined to the normal output, so the failure message below shows why the tool
    // stopped.
    std::string command = quoted(VELMORA_DATA_EXE);
    for (const std::string& a : args) command += " " + quoted(a);
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string text;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) text.append(buf.data(), n);
    const bool ran = pclose(p) == 0;
    // A failure is recorded here without ending the test. Callers that can't go on without the
    // tool wrap the call in ASSERT_TRUE, while dumps() ignores the result and still fails the
    // test.
    EXPECT_TRUE(ran) << command << "\n" << text;
    if (out) {
        *out = text;
    }
    return ran;
}

// Puts the server options ahead of the command word: dump RRCAT becomes --server, the connection,
// --schema, the schema name, dump, RRCAT.
std::vector<std::string> onServer(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--server", rosterSchema().conninfo(), "--schema", rosterSchema().name()});
    return args;
}

// Every file of the roster on the server as velmora-data dumps it, the models in three orders.
std::string dumps() {
    std::string all, one;
    // The same records are read through each key, so a restore that brought back the records but
    // left one order wrong would still change the text.
    for (const char* key : {"ROS:STANDARD", "ROS:MODELINFO", "ROS:AUTONUMBER"}) {
        tool(onServer({"dump", "ROSTER", "--key", key}), &one);
        all += one;
    }
    for (const char* file : {"ROADNAME", "RRCAT", "SCALES", "RRUSER"}) {
        tool(onServer({"dump", file}), &one);
        all += one;
    }
    return all;
}

// A file that doesn't exist gives no lines, so the size checks in the tests also catch an archiver
// that was never started.
std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

// Another station's program with the roster open, in a process of its own, until it goes.
class OtherStation {
  public:
    // The constructor returns only after the child has reported over the pipe, so the roster is
    // already open there, or known not to be, when the test goes on.
    OtherStation() {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            // The child opens the roster through a store of its own, not through the instance it
            // got as a copy in the fork.
            data::Store own(data::ServerHome{rosterSchema().conninfo(), rosterSchema().name()});
            data::DataFile roster(data::FileId::Roster, own);
            const char opened = roster.open() == data::NoError ? 'y' : 'n';
            (void)!write(ends[1], &opened, 1);
            // The child holds the roster open until it is killed. Should a signal handler ever end
            // the pause, _exit leaves without running the exit handlers and static destructors
            // copied from the test program.
            pause();
            _exit(0);
        }
        // The parent has to close its writing end before it reads. Otherwise a child that died
        // without reporting would leave the read waiting for ever, where now it returns 0 and
        // ready() is false.
        close(ends[1]);
        char opened = 'n';
        ready_ = pid_ > 0 && read(ends[0], &opened, 1) == 1 && opened == 'y';
        close(ends[0]);
    }
    ~OtherStation() {
        if (pid_ > 0) {
            // SIGKILL needs no help from the paused child, and waitpid makes sure the process has
            // ended before the next step of the test.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same process a second time.
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;
    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

class ClubRosterBackupTest : public ExchangeWindowTest {
  protected:
    void SetUp() override {
        // Kept for TearDown, as the changed PATH belongs to the whole process and would otherwise
        // reach later tests.
        previousPath_ = qgetenv("PATH");
        // The real archiver as the window starts it, told only what it would ask, and
        // noting where it ran and how it ended.
        std::ofstream(archiverFolder.file(ArchiverProgram))
            << "#!/bin/sh\necho \"$* @ $(pwd)\" >> '" << log << "'\n'" << ARCSAFE_EXE
            << "' \"$@\" --yes --archive '" << archive << "'\necho \"exit $?\" >> '" << log
            << "'\n";
        // A newly written file isn't executable, so the script needs this before it can be
        // started. Each run of it appends two lines to the log: the arguments, " @ " and the
        // working folder, then "exit " and the archiver's status.
        std::filesystem::permissions(archiverFolder.file(ArchiverProgram),
                                     std::filesystem::perms::owner_all);
        // The script's folder comes first, so it is found ahead of an installed archiver of the
        // same name.
        qputenv("PATH", QByteArray::fromStdString(archiverFolder.path() + ":/usr/bin:/bin"));
        // The roster is filled once for the whole run and not reset between tests. What a test
        // adds and doesn't restore stays: after the failed restores below there are 301 models, so
        // a test that counts on 300 has to run before that one.
        if (!filled_) {
            test::TempDir sample;
            ASSERT_TRUE(tool({"--dir", sample.path(), "sample", "--models", "300"}));
            ASSERT_TRUE(tool({"copy", "--from", sample.path(), "--to-server",
                              rosterSchema().conninfo(), "--schema", rosterSchema().name()}));
            // Set only when both steps worked. A failed ASSERT leaves SetUp early, and the next
            // test then tries the filling again.
            filled_ = true;
        }
        runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
        settle();
        frame = app::Main::instance();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        qputenv("PATH", previousPath_);
        ExchangeWindowTest::TearDown();
    }

    runtime::Procedure* openWindow() { return openBackupWindowFromFrame(frame); }
    template <typename T>
    static T* control(runtime::Procedure* procedure, const char* name) {
        return controlOf<T>(procedure, name);
    }
    // Presses the button and waits until the window takes input again.
    static void pressAndWait(runtime::Procedure* procedure, const char* name) {
        auto* button = control<QPushButton>(procedure, name);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        // An ASSERT in a helper ends only the helper. If the button never comes back, the failure
        // is recorded but the calling test carries on.
        ASSERT_TRUE(settleUntil([&] { return button->isEnabled(); }));
    }
    static void closeWindow(runtime::Procedure* procedure) {
        QTest::mouseClick(control<QPushButton>(procedure, "closeButton"), Qt::LeftButton);
        settle();
    }
    std::string lastTold() const {
        return boxes.shown().empty() ? std::string() : boxes.shown().back().text;
    }

    // The folder has to be declared before the two paths, whose initialisers use it. Googletest
    // makes a new fixture object for each test, so each one starts without a log or an archive.
    test::TempDir archiverFolder;
    const std::string log = archiverFolder.file("archiver.log");
    const std::string archive = archiverFolder.file("roster.vma");
    app::Main* frame = nullptr;

  private:
    QByteArray previousPath_;
    // Static, because a plain member would start again at false with each test's new object.
    static inline bool filled_ = false;
};

}  // namespace

TEST_F(ClubRosterBackupTest, TheWindowSaysWhichRosterItBacksUpAndHow) {
    QAction* item = frame->menuAction(QStringLiteral("&Backup/Restore"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    runtime::Procedure* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* text = control<QLabel>(window, "clubRosterText");
    const QString expected =
        QStringLiteral(
            "This backs up the club roster on %1: it is copied to a private folder, "
            "which the archiver backs up.  A restore copies a backup to the server "
            "in one change, all of it or nothing.")
            .arg(QString::fromStdString(data::Store::instance().homeName()));
    EXPECT_EQ(text->text(), expected);
    EXPECT_TRUE(text->wordWrap());
    EXPECT_TRUE(text->isVisible());
    EXPECT_LE(text->geometry().bottom(), window->content()->height()) << "the whole text shows";
    // The label's text wraps, so the height it needs depends on its width. If that were more than
    // the label's height, the last lines would be hidden.
    EXPECT_LE(text->heightForWidth(text->width()), text->height()) << "no line is cut off";
    EXPECT_EQ(control<QPushButton>(window, "backupButton")->text(), "Backup Data Files");
    closeWindow(window);
}

// Backed up, changed, restored: the roster on the server is the one backed up, in every order;
// the private copies are gone afterwards.
TEST_F(ClubRosterBackupTest, ARoundTripThroughTheArchiverGivesBackTheRosterBackedUp) {
    const std::string backedUp = dumps();
    runtime::Procedure* window = openWindow();
    ASSERT_NE(window, nullptr);
    pressAndWait(window, "backupButton");
    std::vector<std::string> ran = lines(log);
    ASSERT_EQ(ran.size(), 2u);
    const std::string name = data::Store::instance().homeName();
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // beginning of the line and leaves the folder after it open.
    EXPECT_EQ(ran[0].rfind("--club-roster " + name + " @ ", 0), 0u) << ran[0];
    EXPECT_EQ(ran[1], "exit 0");
    // Skips the three characters of " @ ", leaving the folder in which the archiver ran. This
    // relies on the home name not containing that mark itself.
    const std::string staged = ran[0].substr(ran[0].find(" @ ") + 3);
    EXPECT_FALSE(std::filesystem::exists(staged)) << "the private copy is removed";
    ASSERT_TRUE(std::filesystem::exists(archive));

    // Two different files are changed, so restoring ROSTER alone would not be enough to pass.
    ASSERT_TRUE(tool(onServer({"add", "ROSTER", "RECORDNUMBER=5000", "MODMFGR=Added later"})));
    ASSERT_TRUE(tool(onServer({"add", "RRCAT", "CATEGORY=LATER"})));
    // Without this check the last comparison could succeed just because the dumps don't show the
    // changes.
    ASSERT_NE(dumps(), backedUp);

    // The script appends to its log, so without this the restore's lines would follow the backup's
    // and the count would be four.
    std::filesystem::remove(log);
    pressAndWait(window, "restoreButton");
    ran = lines(log);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].rfind("-r --club-roster " + name + " @ ", 0), 0u) << ran[0];
    EXPECT_EQ(ran[1], "exit 0");
    EXPECT_FALSE(std::filesystem::exists(ran[0].substr(ran[0].find(" @ ") + 3)));
    EXPECT_EQ(lastTold(),
              "The club roster on " + name + " was restored from the backup: 300 models.");
    EXPECT_EQ(dumps(), backedUp);
    EXPECT_TRUE(data::slotFor(data::FileId::Rruser, frame->thread().files()).file.isOpen())
        << "the frame works on the roster again";
    closeWindow(window);
}

// A restore that cannot be done whole leaves the roster on the server exactly as it was.
TEST_F(ClubRosterBackupTest, ARestoreThatFailsLeavesTheRosterAsItWas) {
    runtime::Procedure* window = openWindow();
    ASSERT_NE(window, nullptr);
    pressAndWait(window, "backupButton");
    ASSERT_TRUE(std::filesystem::exists(archive));
    // Added after the backup, so a restore that went through, even partly, would lose this record
    // and show up against the dump taken next.
    ASSERT_TRUE(tool(onServer({"add", "ROSTER", "RECORDNUMBER=6000", "MODMFGR=Kept"})));
    const std::string before = dumps();

    const struct {
        const char* name;
        bool damageArchive;
        bool anotherStation;
        bool archiverRuns;
    } cases[] = {
        {"a damaged backup", true, false, true},
        {"another station has the roster open", false, true, false},
    };
    // The cases share one window and one archive, and the order matters: the archive stays damaged
    // after the first, which the second doesn't notice because its restore stops before the
    // archiver starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(log);
        boxes.clear();
        if (c.damageArchive) {
            // Opening for both reading and writing keeps the contents, where writing alone would
            // empty the file. Eight bytes in the middle are overwritten: in an archive of 1000
            // bytes, those from 500 to 507.
            std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(archive) / 2));
            file.write("damaged!", 8);
        }
        // Declared inside the loop, so the other process is killed at the end of its own pass.
        std::optional<OtherStation> other;
        if (c.anotherStation) {
            ASSERT_TRUE(other.emplace().ready());
            // The answer is set before the press, since the box comes up while the press is being
            // handled.
            boxes.answer(data::ButtonCancel);
        }
        pressAndWait(window, "restoreButton");
        EXPECT_EQ(std::filesystem::exists(log), c.archiverRuns);
        if (c.archiverRuns) {
            ASSERT_EQ(lines(log).size(), 2u);
            EXPECT_EQ(lines(log)[1], "exit 1");
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_NE(boxes.shown()[0].text.find("1 other Velmora program has the club roster"),
                      std::string::npos)
                << boxes.shown()[0].text;
        }
        EXPECT_EQ(dumps(), before);
    }
    closeWindow(window);
}
