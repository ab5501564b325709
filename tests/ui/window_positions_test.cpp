/*
 * Checks that window places survive a round trip through an INI settings file that holds them in
 * dialog units, not pixels. A test builds a window at its designed place, passes it to
 * SaveWindowPosition or RestoreWindowPosition, and then looks at the window's geometry or at the
 * text of the file. The fixture points XDG_CONFIG_HOME at a temporary folder, so the user's own
 * settings are not touched. A derived fixture repeats the main cases for documents in an MDI area,
 * where places count from the client area. Events are processed after showing a window or changing
 * its state, before the outcome is read.
 */
#include "ui/window_positions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/qt_application.h"
#include "support/temp_dir.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

// Tests also write this name as [browseroadname] and [BROWSEROADNAME], because the section has to
// be found whatever its letter case.
constexpr char kSection[] = "Browseroadname";

// A browse window as designed: 347 by 196 units in "MS Sans Serif" 8 at (20, 16).
const QRect kDesignUnits(20, 16, 347, 196);

// Sets an environment variable for the life of the object and then puts back what was there. A
// variable that was unset leaves old_ without a value, and the destructor then removes it rather
// than setting it to something. Objects for the same variable may nest: the inner one is destroyed
// first and hands back the outer one's value.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qgetenv(name);
        }
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_) {
            qputenv(name_, *old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

class WindowPositions : public ::testing::Test {
  protected:
    WindowPositions() : config_("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.path())) {}

    QString iniPath() const { return QString::fromStdString(dir_.file(kSettingsFileName)); }

    // A file that cannot be opened reads as empty text, so this cannot tell a missing file from an
    // empty one; a test that cares asks QFile::exists.
    QByteArray iniText() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // WriteOnly truncates, so each call replaces the whole text, and the QFile closes on return,
    // before a restore reads it. A failing ASSERT leaves only this helper, not the test that
    // called it.
    void writeIni(const QByteArray& text) const {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Converts between units and pixels for the design font. The document tests show the scale:
    // 100 units across are 150 pixels and 80 units down are 130.
    static DialogUnits units() { return DialogUnits::forFont(designFont(kMsSansSerif, 8)); }

    // A top-level window at its designed place, as a procedure opens it.
    static std::unique_ptr<QWidget> designedWindow() {
        auto window = std::make_unique<QWidget>();
        window->setFont(designFont(kMsSansSerif, 8));
        window->setGeometry(units().toPixels(kDesignUnits));
        return window;
    }

    // Showing, maximising and resizing are partly carried out by queued events, so geometry and
    // state are dependable only after these have been handled.
    static void settle() { QApplication::processEvents(); }

    // Must stay declared before config_, whose initialiser calls dir_.path(). Destruction runs in
    // reverse, so the variable is put back before the folder object goes.
    test::TempDir dir_;
    ScopedEnv config_;
};

TEST_F(WindowPositions, FirstRunOpensAsDesignedAndClosingCreatesTheSection) {
    auto window = designedWindow();
    const QRect designed = window->geometry();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), designed);
    EXPECT_FALSE(window->isMaximized());
    // Restoring only reads; the file first appears when a window is saved.
    EXPECT_FALSE(QFile::exists(iniPath()));

    window->show();
    settle();
    window->setGeometry(units().rect(100, 80, 400, 250));
    settle();
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    // Comparing the whole text also fixes the order of the keys, the plain line feeds of a new
    // file and the unit of the numbers: the left edge stands at 150 pixels but is written as 100.
    EXPECT_EQ(iniText(),
              "[Browseroadname]\nMaximize=No\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250\n");
}

TEST_F(WindowPositions, ReopensWhereItWasClosed) {
    // Differs from the design in all four numbers, so a restore that did nothing, or that only
    // moved the window, would fail.
    const QRect place = units().rect(120, 60, 380, 220);
    {
        auto window = designedWindow();
        window->show();
        settle();
        window->setGeometry(place);
        settle();
        SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    }
    auto window = designedWindow();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), place);
    EXPECT_FALSE(window->isMaximized());
}

// What the settings file holds decides what the next opening does.
TEST_F(WindowPositions, SavedValuesAndWhatTheyRestore) {
    struct Row {
        const char* name;
        const char* section;
        bool moved;  // to (100, 80) with 400 by 250 units
        bool maximized;
    };
    const QRect saved(100, 80, 400, 250);
    // The left edge decides whether anything is applied: when it is 0 or not wholly a number, as
    // in "100px", even Maximize=Yes is passed over. With a usable left edge, a zero or missing
    // value among the other three numbers drops the saved place as a whole, yet Maximize still
    // counts. So "height 0" opens maximised over the designed place, while "left edge 0" opens
    // exactly as designed.
    const Row rows[] = {
        {"all saved", "Maximize=No\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250", true, false},
        {"maximised", "Maximize=Yes\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250", true, true},
        {"left edge 0: nothing, not even maximised",
         "Maximize=Yes\nXPosit=0\nYPosit=80\nWidth=400\nHeight=250", false, false},
        {"top edge 0: designed place, but maximised",
         "Maximize=Yes\nXPosit=100\nYPosit=0\nWidth=400\nHeight=250", false, true},
        {"no width", "Maximize=No\nXPosit=100\nYPosit=80\nHeight=250", false, false},
        {"height 0", "Maximize=Yes\nXPosit=100\nYPosit=80\nWidth=400\nHeight=0", false, true},
        {"left edge not a number", "Maximize=Yes\nXPosit=abc\nYPosit=80\nWidth=400\nHeight=250",
         false, false},
        {"left edge half a number", "Maximize=Yes\nXPosit=100px\nYPosit=80\nWidth=400\nHeight=250",
         false, false},
        {"only exactly Yes maximises", "Maximize=yes\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250",
         true, false},
        {"blanks and names in any case",
         "  maximize = Yes \n xposit = 100\nYPOSIT=80\nwidth=400\nHeight=\"250\"", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The XPosit=5 in another section comes first, so a lookup that ignored sections would
        // pick up 5 instead of the row's value.
        writeIni(QByteArray("[Other]\nXPosit=5\n[browseroadname]\n") + row.section + "\n");
        auto window = designedWindow();
        const QRect designed = window->geometry();
        RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
        EXPECT_EQ(window->isMaximized(), row.maximized);
        // normalGeometry() is the place a window returns to from the maximised state, so one
        // comparison serves the maximised rows and the others alike.
        EXPECT_EQ(window->normalGeometry(), row.moved ? units().toPixels(saved) : designed);
    }
}

TEST_F(WindowPositions, NegativePlacesAreRestored) {
    // Partly over the left edge, the title bar on the screen.
    writeIni("[Browseroadname]\nMaximize=No\nXPosit=-20\nYPosit=8\nWidth=400\nHeight=250\n");
    auto window = designedWindow();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    // -20 units are -30 pixels and 400 units are 600, so most of the window is in sight and the
    // place is taken as it stands, not pushed to the screen's edge.
    EXPECT_EQ(window->geometry(), units().rect(-20, 8, 400, 250));
}

// On the screen: the top edge (the title bar) inside, a part across in sight, no larger.
void expectReachable(const QRect& placed, const QRect& screen) {
    EXPECT_GE(placed.top(), screen.top()) << ::testing::PrintToString(placed);
    EXPECT_LE(placed.bottom(), screen.bottom()) << ::testing::PrintToString(placed);
    // The left edge itself may lie off the screen; it is enough that about 32 pixels of the
    // window's width remain in sight, from whichever side it hangs over.
    EXPECT_GE(placed.right(), screen.left() + 32) << ::testing::PrintToString(placed);
    EXPECT_LE(placed.left(), screen.right() - 32) << ::testing::PrintToString(placed);
    EXPECT_LE(placed.width(), screen.width());
}

// Whatever the file says, the window opens where the user can reach it, no larger than the
// screen, and what is saved on closing opens there again.
TEST_F(WindowPositions, PlacesOffTheScreenComeBackOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first two rows hold the limits of a 32-bit int. At 1.5 pixels to a unit, turning
    // 2147483647 into pixels no longer fits an int, so the values have to be bounded before or
    // during the conversion.
    const char* sections[] = {
        "XPosit=2147483647\nYPosit=2147483647\nWidth=400\nHeight=250",
        "XPosit=-2147483648\nYPosit=-2147483648\nWidth=2147483647\nHeight=2147483647",
        "XPosit=100\nYPosit=-500\nWidth=400\nHeight=250",
        "XPosit=5000\nYPosit=80\nWidth=400\nHeight=250",
        "XPosit=100\nYPosit=80\nWidth=90000\nHeight=90000",
    };
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        writeIni(QByteArray("[Browseroadname]\nMaximize=No\n") + section + "\n");
        auto window = designedWindow();
        // Fitting a window to the screen must not squeeze it below its own minimum, which the
        // width check after the restore confirms.
        window->setMinimumSize(units().toPixels(QSize(200, 100)));
        RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
        expectReachable(window->geometry(), screen);
        EXPECT_GE(window->width(), window->minimumWidth());

        window->show();
        settle();
        SaveWindowPosition(window.get(), kSettingsFileName, kSection);
        auto reopened = designedWindow();
        RestoreWindowPosition(reopened.get(), kSettingsFileName, kSection);
        expectReachable(reopened->geometry(), screen);
        // Pixels are rounded to whole units on saving and back to pixels on restoring. One unit is
        // about one and a half pixels, so the place may shift slightly, and two pixels are allowed
        // for that.
        EXPECT_LE(std::abs(reopened->x() - window->x()), 2) << iniText().constData();
        EXPECT_LE(std::abs(reopened->width() - window->width()), 2) << iniText().constData();
    }

    // Mostly off the screen: the whole window comes back.
    writeIni(
        "[Browseroadname]\nMaximize=No\nXPosit=2147483647\nYPosit=80\nWidth=400\n"
        "Height=250\n");
    {
        auto window = designedWindow();
        RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
        // Stricter than expectReachable, which would accept a strip at the edge: a window that was
        // wholly out of sight has to come back in full.
        EXPECT_TRUE(screen.contains(window->geometry()))
            << ::testing::PrintToString(window->geometry());
    }

    // A window the user dragged off the screen is saved inside it.
    auto window = designedWindow();
    window->show();
    settle();
    // Moves the window past the bottom right corner with no restore involved, so here it is the
    // saved place that must lead back to the screen.
    window->move(screen.right() + 2000, screen.bottom() + 2000);
    settle();
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    auto reopened = designedWindow();
    RestoreWindowPosition(reopened.get(), kSettingsFileName, kSection);
    EXPECT_TRUE(screen.intersects(reopened->geometry())) << iniText().constData();
}

// A named pipe in the file's place is neither waited on nor replaced.
TEST_F(WindowPositions, APipeInPlaceOfTheFileIsRefusedAtOnce) {
    const QByteArray path = QFile::encodeName(iniPath());
    // Opening a named pipe for reading normally blocks until some process opens it for writing, so
    // code that opened the path like an ordinary file would stop right here.
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // Should reading block after all, a writer coming along later frees it, and the test says
    // so instead of hanging.
    std::atomic<bool> done{false};
    std::atomic<bool> hung{false};
    // Waits up to 500 times 20 milliseconds, about ten seconds, for the main thread to finish. The
    // flags are atomic because both threads use them. No ASSERT may stand between here and the
    // join: returning early would destroy a joinable thread, which ends the whole program.
    std::thread guard([&] {
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!done) {
            hung = true;
            // Opening the writing end releases a reader blocked in open, and closing it again
            // gives that reader end of file, so the main thread can go on to report the hang.
            const int writer = ::open(path.constData(), O_WRONLY);
            if (writer >= 0)
                ::close(writer);
        }
    });
    auto window = designedWindow();
    const QRect designed = window->geometry();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    window->setGeometry(units().rect(100, 80, 400, 250));
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    // Has to be set before the join, or the guard would sit out its ten seconds and report a hang
    // that never was.
    done = true;
    guard.join();
    EXPECT_FALSE(hung);
    EXPECT_EQ(designedWindow()->geometry(), designed);
    struct stat status {};
    // A save that wrote a new file and renamed it over the path would leave a regular file here,
    // and the check below would fail.
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "left as it was";
}

TEST_F(WindowPositions, ClosedMaximisedReopensMaximisedOverItsNormalPlace) {
    const QRect normal = units().rect(120, 60, 380, 220);
    {
        auto window = designedWindow();
        window->setGeometry(normal);
        window->show();
        settle();
        window->showMaximized();
        settle();
        // Makes sure that maximising really changed the geometry; otherwise the saved numbers
        // would match even if the maximised place had been written.
        ASSERT_NE(window->geometry(), normal);
        SaveWindowPosition(window.get(), kSettingsFileName, kSection);
        // Saving also takes the window out of the maximised state, so a caller must not expect to
        // find the state it had before the call.
        EXPECT_FALSE(window->isMaximized());
    }
    // The numbers are those of the normal place, 120, 60, 380 and 220, although the window filled
    // the screen when it was saved.
    EXPECT_TRUE(iniText().contains("Maximize=Yes\nXPosit=120\nYPosit=60\nWidth=380\nHeight=220\n"));

    auto window = designedWindow();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    window->show();
    settle();
    EXPECT_TRUE(window->isMaximized());
    // Leaving the maximised state uncovers the place beneath it, which shows that the restore set
    // both and not just the state.
    window->showNormal();
    settle();
    EXPECT_EQ(window->geometry(), normal);
}

TEST_F(WindowPositions, WindowMaximisedByDesignKeepsItsPlaceButTakesTheSavedState) {
    writeIni("[Browseroadname]\nMaximize=No\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250\n");
    auto window = designedWindow();
    const QRect designed = window->geometry();
    // The state at the time of the restore matters: for a window that is already maximised the
    // saved Maximize=No is applied, but the saved place, valid as it is, is not.
    window->setWindowState(Qt::WindowMaximized);
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), designed);
}

TEST_F(WindowPositions, FixedSizeWindowIsOnlyMoved) {
    writeIni("[Browseroadname]\nMaximize=No\nXPosit=100\nYPosit=80\nWidth=400\nHeight=250\n");
    auto window = designedWindow();
    // Makes minimum and maximum size equal, which marks the window as not resizable. The restore
    // then takes 100 and 80 from the file and leaves 400 and 250 aside.
    window->setFixedSize(window->size());
    const QSize designed = window->size();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), QRect(units().toPixels(QPoint(100, 80)), designed));
}

TEST_F(WindowPositions, ClosedMinimisedLeavesTheLastSavedPlace) {
    const QRect place = units().rect(120, 60, 380, 220);
    auto window = designedWindow();
    window->setGeometry(place);
    window->show();
    settle();
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    const QByteArray before = iniText();

    // Moves the window away from the saved place first, so that a save of the minimised window
    // would show up as a change in the file.
    window->setGeometry(units().rect(30, 30, 360, 200));
    window->showMinimized();
    settle();
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(iniText(), before);

    auto reopened = designedWindow();
    RestoreWindowPosition(reopened.get(), kSettingsFileName, kSection);
    EXPECT_EQ(reopened->geometry(), place);
}

// Other windows' sections, comments and Windows line ends stay as they were.
TEST_F(WindowPositions, SavingKeepsTheRestOfTheFile) {
    writeIni(
        "; written on the old machine\r\n[Main]\r\nMaximize=Yes\r\nXPosit=4\r\n\r\n"
        "[BROWSEROADNAME]\r\nxposit=1\r\nFavourite=blue\r\n\r\n[About]\r\nXPosit=9\r\n");
    auto window = designedWindow();
    window->setGeometry(units().rect(100, 80, 400, 250));
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    // A key already present is rewritten on its own line in the standard spelling, so xposit=1
    // becomes XPosit=100 and still precedes Favourite. The missing keys follow the section's last
    // line, ahead of the blank line that parts it from [About]. The header keeps its capitals, and
    // added lines end in CR LF like the rest.
    EXPECT_EQ(iniText(),
              "; written on the old machine\r\n[Main]\r\nMaximize=Yes\r\nXPosit=4\r\n\r\n"
              "[BROWSEROADNAME]\r\nXPosit=100\r\nFavourite=blue\r\nMaximize=No\r\nYPosit=80\r\n"
              "Width=400\r\nHeight=250\r\n\r\n[About]\r\nXPosit=9\r\n");
}

TEST_F(WindowPositions, GarbledFileReadsAsNothingSaved) {
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    writeIni(QByteArray("\x00\xff\xfe[Browse\x01roadname\nXPosit=\x80\x81\n==\n[\n]]\n", 29));
    auto window = designedWindow();
    const QRect designed = window->geometry();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), designed);

    // Saving over it still leaves a section that reads back.
    window->setGeometry(units().rect(100, 80, 400, 250));
    // The broken header has no closing bracket and is not taken for the section, so the values
    // saved now must land where the next restore can find them.
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    auto reopened = designedWindow();
    RestoreWindowPosition(reopened.get(), kSettingsFileName, kSection);
    EXPECT_EQ(reopened->geometry(), units().rect(100, 80, 400, 250));
}

TEST_F(WindowPositions, UnreadableOrUnwritableFileIsIgnored) {
    // A folder where the file should be can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    auto window = designedWindow();
    const QRect designed = window->geometry();
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), designed);

    // A configuration folder that cannot be made.
    QFile plain(QString::fromStdString(dir_.file("plain-file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The path runs through a regular file, so no folder can be created there, whatever the
    // permissions. This shadows the fixture's own setting until the end of the test.
    ScopedEnv blocked("XDG_CONFIG_HOME", plain.fileName().toUtf8() + "/below-a-file");
    SaveWindowPosition(window.get(), kSettingsFileName, kSection);
    RestoreWindowPosition(window.get(), kSettingsFileName, kSection);
    EXPECT_EQ(window->geometry(), designed);
}

TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
    test::TempDir home;
    const QString homePath = QString::fromStdString(home.path());
    // The fallback is built from HOME, so it is set to a known folder to make the expected path
    // predictable.
    ScopedEnv homeEnv("HOME", homePath.toUtf8());
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(settingsFilePath(kSettingsFileName), "/somewhere/config/vlmoraw.INI");
    }
    // A relative folder does not count as a setting, in line with the XDG base directory rules,
    // and .config under HOME is used instead.
    for (const char* unusable : {"", "relative/config"}) {
        ScopedEnv config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(settingsFilePath(kSettingsFileName), homePath + "/.config/vlmoraw.INI");
    }
    // An absolute name is used as it stands, without the configuration folder in front.
    EXPECT_EQ(settingsFilePath("/tmp/x.INI"), "/tmp/x.INI");
}

// Document windows in the frame's MDI area: places relative to the client area, sizes those of
// the window's content.
class DocumentWindowPositions : public WindowPositions {
  protected:
    DocumentWindowPositions() {
        // The frame takes ownership of the area here, which is why area_ is a plain pointer that
        // the fixture never deletes.
        frame_.setCentralWidget(area_);
        // The frame gets a fixed size and is shown so that the client area has a real extent,
        // against which far-off places can be measured.
        frame_.resize(900, 700);
        frame_.show();
        settle();
    }

    // A document opened as a procedure opens it: content at its designed size, then shown.
    QMdiSubWindow* openDocument() {
        auto* content = new QWidget;
        content->setFont(designFont(kMsSansSerif, 8));
        content->resize(units().toPixels(kDesignUnits.size()));
        // The designed size becomes the minimum, and this is what keeps a restored document from
        // shrinking below its design.
        content->setMinimumSize(content->size());
        // The area wraps the content in a sub-window and owns both. The sub-window is larger than
        // the content by its border and title bar, so tests on sizes look at widget()->size().
        QMdiSubWindow* document = area_->addSubWindow(content);
        document->show();
        settle();
        return document;
    }

    QMainWindow frame_;
    QMdiArea* area_ = new QMdiArea;
};

TEST_F(DocumentWindowPositions, ReopenInsideTheClientArea) {
    QMdiSubWindow* document = openDocument();
    document->move(150, 130);
    document->resize(document->size() + units().toPixels(QSize(50, 40)));
    settle();
    // Passes the content, where other tests pass the sub-window itself; either one must lead to
    // the same document.
    SaveWindowPosition(document->widget(), kSettingsFileName, kSection);
    // A sub-window that the area made itself is deleted on closing, so the pointer must not be
    // used after this.
    document->close();
    // The border does not change, so enlarging the sub-window by 50 by 40 units enlarges the
    // content by the same: 347 + 50 = 397 and 196 + 40 = 236.
    EXPECT_TRUE(iniText().contains("XPosit=100\nYPosit=80\nWidth=397\nHeight=236\n"));

    QMdiSubWindow* reopened = openDocument();
    RestoreWindowPosition(reopened->widget(), kSettingsFileName, kSection);
    settle();
    EXPECT_EQ(reopened->pos(), QPoint(150, 130));
    EXPECT_EQ(reopened->widget()->size(), units().toPixels(QSize(397, 236)));
}

TEST_F(DocumentWindowPositions, MaximisedInsideTheAreaAndBackToNormal) {
    QMdiSubWindow* document = openDocument();
    document->move(150, 130);
    // Taken before maximising, as geometry() afterwards gives the maximised place.
    const QRect normal = document->geometry();
    document->showMaximized();
    settle();
    SaveWindowPosition(document, kSettingsFileName, kSection);
    EXPECT_FALSE(document->isMaximized());
    document->close();
    EXPECT_TRUE(iniText().contains("Maximize=Yes\nXPosit=100\nYPosit=80\nWidth=347\nHeight=196\n"));

    QMdiSubWindow* reopened = openDocument();
    RestoreWindowPosition(reopened, kSettingsFileName, kSection);
    settle();
    EXPECT_TRUE(reopened->isMaximized());
    reopened->showNormal();
    settle();
    EXPECT_EQ(reopened->geometry(), normal);
}

TEST_F(DocumentWindowPositions, FarOffPlacesReopenInsideTheClientArea) {
    writeIni(
        "[Browseroadname]\nMaximize=No\nXPosit=2147483647\nYPosit=-2147483648\n"
        "Width=2147483647\nHeight=400\n");
    QMdiSubWindow* document = openDocument();
    RestoreWindowPosition(document, kSettingsFileName, kSection);
    settle();
    // The viewport's rectangle starts at (0, 0), as document positions do, so the two can be
    // compared directly.
    const QRect room = area_->viewport()->rect();
    EXPECT_GE(document->y(), 0);
    EXPECT_LE(document->x(), room.right() - 32);
    EXPECT_LE(document->width(), room.width());

    document->move(room.right() + 500, room.bottom() + 500);
    SaveWindowPosition(document, kSettingsFileName, kSection);
    document->close();
    QMdiSubWindow* reopened = openDocument();
    RestoreWindowPosition(reopened, kSettingsFileName, kSection);
    settle();
    EXPECT_TRUE(room.intersects(reopened->geometry())) << iniText().constData();
}

TEST_F(DocumentWindowPositions, NeverSmallerThanTheDesign) {
    writeIni("[Browseroadname]\nMaximize=No\nXPosit=100\nYPosit=80\nWidth=50\nHeight=40\n");
    QMdiSubWindow* document = openDocument();
    RestoreWindowPosition(document, kSettingsFileName, kSection);
    settle();
    // Only the size is held back, to the content's minimum; the position from the same section is
    // still applied.
    EXPECT_EQ(document->pos(), units().toPixels(QPoint(100, 80)));
    EXPECT_EQ(document->widget()->size(), units().toPixels(kDesignUnits.size()));
}

}  // namespace
}  // namespace velmora::ui
