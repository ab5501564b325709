// The export window as the user meets it: its design, the table it opens through its use
// counter, and what Export File, Cancel and the close box leave in trainlst.dbf.

#include "exchange/export_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/dictionary.h"
#include "exchange/roster_export.h"
#include "exchange_windows_fixture.h"
#include "support/temp_dir.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"

using namespace velmora;
using namespace velmora::exchange;
using namespace velmora::exchange::testing;

namespace {

// Works the export window with real clicks, key presses and close requests, then judges it by what
// is left behind: the bytes of the table, the use counters of the files, the boxes shown and the
// response the window ended with. open() is the common entry: it starts a window on a procedure
// thread of its own and leaves the thread number and later responses in the fixture, where
// hasEnded() and the tests read them. Roster content and anything placed at the table's path are
// prepared before open(), because opening already touches both files. Actions on a window are
// followed by settle(), and results are read only after it.
[[maybe_unused]] ExchangeEnvironment* const environment = registerExchangeEnvironment();

// The path is built on the first call, which comes from a running test, so the data folder is not
// asked for during static initialisation.
const std::string& tablePath() {
    static const std::string path = ExchangeEnvironment::dataFile(ExportFileName);
    return path;
}

// Binary mode keeps sizes and offsets exact. A file that cannot be opened gives an empty string,
// so a missing table shows up as a failed comparison and not as an exception.
std::string tableBytes() {
    std::ifstream in(tablePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dBase header keeps the number of records in bytes 4 to 7, lowest byte first, so the loop
// starts at byte 7 and shifts downwards: 03 00 00 00 gives 3, 00 01 00 00 gives 256. The cast
// keeps a byte of 0x80 or more from being sign-extended over the higher bits. The string must hold
// at least 8 bytes.
uint32_t recordCount(const std::string& bytes) {
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<unsigned char>(bytes[4 + i]);
    return count;
}

class ExportWindowTest : public ExchangeWindowTest {
  protected:
    // Fills the shared roster with models numbered 1 to count, whose road numbers run from 1001.
    // With a count of 3 the last model is number 1003, which the export test looks for in the
    // third record.
    void addModels(int count) {
        data::FileSlot& roster = data::sharedSlot(data::FileId::Roster);
        data::useFile(roster);
        for (int i = 1; i <= count; ++i) {
            // This is a reference to the file's own record, and the add() below takes no argument,
            // so each round clears it and fills it anew.
            data::Record& r = roster.file.record();
            r.clear();
            r.setText(data::roster::RECORDNUMBER, std::to_string(i));
            r.setText(data::roster::MODROAD, "ATSF");
            r.setText(data::roster::MODNUMBER, std::to_string(1000 + i));
            r.setText(data::roster::COST, "7.5");
            ASSERT_EQ(roster.file.add(), 0);
        }
        // Pairs with useFile() above. The tests count the roster's users exactly, so a use left
        // over from here would make their expected 0, 1 and 2 wrong.
        data::releaseFile(roster);
    }

    // Starts a window on a thread of its own, as the menu does, and lets it open.
    WindowExportFile* open() {
        auto window = std::make_unique<WindowExportFile>();
        // The plain pointer is taken before the move below, which leaves the unique_ptr empty.
        WindowExportFile* started = window.get();
        // Connected before the start so that a window which ends while it is still opening is
        // recorded too. The lambda holds the fixture itself; TearDown closes the windows before
        // the fixture is destroyed.
        QObject::connect(started, &runtime::Procedure::ended,
                         [this](int32_t response) { responses.push_back(response); });
        threadNumber = runtime::Procedure::start(std::move(window));
        // EXPECT is used because ASSERT can only return from a function without a result.
        EXPECT_NE(threadNumber, 0);
        settle();
        return started;
    }

    // Looks up only the window opened last. A test with two windows has to keep the first one's
    // number and look it up itself.
    bool hasEnded() const {
        return runtime::ProcedureThreads::instance().find(threadNumber) == nullptr;
    }

    // Both the type and the name must match, at any depth below the content. QWidget as the type
    // finds any control by its name, which is enough to check geometry; text and icons need the
    // control's own class.
    template <typename T>
    static T* control(runtime::Procedure* procedure, const char* name) {
        T* found = procedure->content()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Overwritten by each open().
    int threadNumber = 0;
    // One entry for each window that ended, in the order they ended. Tests that open windows in a
    // loop clear it each round so that they can compare with a single response.
    std::vector<int32_t> responses;
};

}  // namespace

TEST_F(ExportWindowTest, WindowIsLaidOutAsDesigned) {
    WindowExportFile* procedure = open();
    QWidget* window = procedure->content();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Velmora Data Export Information");
    EXPECT_FALSE(window->windowIcon().isNull());
    // Dialog units depend on the font and the screen, so the expected pixels are computed from the
    // design here and not written down as numbers.
    const ui::DialogUnits units = ui::DialogUnits::forFont(ui::systemFont(), window->screen());
    EXPECT_EQ(window->size(), units.toPixels(QSize(226, 62)));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_EQ(ui::HelpViewer::helpKeyword(window), "Exporting Data");

    struct Placed {
        const char* name;
        QRect designed;  // dialog units
    };
    // Each rectangle is left, top, width, height. The Cancel button, for example, ends at 151 + 69
    // = 220 across and 41 + 17 = 58 down, inside the window's 226 by 62.
    const Placed placed[] = {
        {"pathPanel", {3, 4, 221, 31}},    {"exportPath", {5, 23, 216, 10}},
        {"buttonPanel", {3, 38, 220, 23}}, {"exportButton", {6, 41, 69, 17}},
        {"helpButton", {98, 40, 23, 17}},  {"cancelButton", {151, 41, 69, 17}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(control<QWidget>(procedure, p.name)->geometry(), units.toPixels(p.designed));
    }

    // Only the position of this line is fixed by the design; its width is merely required to stay
    // within the window.
    auto* introduction = control<QLabel>(procedure, "introduction");
    EXPECT_EQ(introduction->text(),
              "The Velmora Roster data will be exported to the following file:");
    EXPECT_EQ(introduction->pos(), units.toPixels(QPoint(14, 8)));
    EXPECT_LE(introduction->geometry().right(), window->width()) << "the whole line shows";

    // Where the table is written: this folder, one separator and the table's name.
    auto* path = control<QLabel>(procedure, "exportPath");
    EXPECT_EQ(path->text(), QDir::currentPath() + "/trainlst.dbf");
    // The line above spells the text out, this one ties it to the helper, so the window and
    // exportPathText() cannot drift apart unnoticed.
    EXPECT_EQ(path->text().toStdString(), exportPathText(QDir::currentPath().toStdString()));
    EXPECT_EQ(path->font().family(), "Arial");
    EXPECT_EQ(path->font().pointSize(), 10);
    EXPECT_TRUE(path->font().bold());
    EXPECT_TRUE(path->alignment().testFlag(Qt::AlignHCenter));

    auto* exportButton = control<QPushButton>(procedure, "exportButton");
    auto* help = control<QPushButton>(procedure, "helpButton");
    auto* cancel = control<QPushButton>(procedure, "cancelButton");
    struct Button {
        QPushButton* button;
        const char* text;
        QColor textColour;  // invalid: the usual one
        bool hasIcon;
    };
    const Button buttons[] = {{exportButton, "Export File", QColor(), true},
                              {help, "Help", QColor(Qt::yellow), false},
                              {cancel, "Cancel", QColor(Qt::red), true}};
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.button->text(), b.text);
        EXPECT_EQ(b.button->accessibleName(), b.text);
        EXPECT_EQ(b.button->font().family(), "Arial");
        EXPECT_EQ(b.button->font().pointSize(), 12);
        EXPECT_TRUE(b.button->font().bold());
        EXPECT_EQ(!b.button->icon().isNull(), b.hasIcon);
        // A default QColor is invalid, so the colour check is skipped for Export File.
        if (b.textColour.isValid()) {
            EXPECT_EQ(b.button->palette().color(QPalette::ButtonText), b.textColour);
        }
    }
    // isHidden() asks about the button's own state; isVisible() would also be false merely because
    // a parent is not shown.
    EXPECT_TRUE(help->isHidden()) << "help is reached by F1 only";
    EXPECT_EQ(help->toolTip(), "Display on-line help");
    EXPECT_EQ(help->statusTip(), "Display on-line help");
    EXPECT_EQ(cancel->toolTip(), "Exit window");
    // Tips are compared exactly, and the blank at the end of this one is part of the expected
    // text.
    EXPECT_EQ(cancel->statusTip(), "Exit window ");

    // The window remembers its focus child even while it is not the active window, so the check
    // does not depend on the desktop.
    EXPECT_EQ(window->focusWidget(), exportButton) << "Export File has the focus";
}

TEST_F(ExportWindowTest, InTheFrameItIsAFixedSizeDocumentWindow) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // Has to be set before open(), as the window is expected to come up inside the area.
    runtime::Procedure::setDocumentArea(&area);
    WindowExportFile* procedure = open();
    auto* document = qobject_cast<QMdiSubWindow*>(procedure->window());
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(document->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The area is a local object, so the window is closed while the area still exists, and the
    // pointer is reset afterwards so that later tests do not reach a destroyed area.
    closeEverything();
    runtime::Procedure::setDocumentArea(nullptr);
}

TEST_F(ExportWindowTest, EachThreadOpensItsOwnTableThroughItsUseCounter) {
    // Without this the size check after opening would not prove that the window made the table.
    ASSERT_FALSE(std::filesystem::exists(tablePath()));
    WindowExportFile* first = open();
    // Kept because the second open() replaces threadNumber.
    const int firstThread = threadNumber;
    // A missing table is made, empty, when the window opens.
    EXPECT_EQ(tableBytes().size(), 354u);
    data::ExportFileSlot& firstTable = first->thread().files().exportFile();
    EXPECT_EQ(firstTable.users, 1);
    EXPECT_TRUE(exportTable(firstTable).isOpen());
    EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 1);

    WindowExportFile* second = open();
    data::ExportFileSlot& secondTable = second->thread().files().exportFile();
    EXPECT_NE(&firstTable, &secondTable) << "the export file is a file of each thread";
    EXPECT_EQ(firstTable.users, 1);
    EXPECT_EQ(secondTable.users, 1);
    EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 2) << "the roster is shared";

    // The request is only posted, so nothing may be checked before settle(). The first thread's
    // slot is not looked at again after this; only the second slot and the shared roster are.
    first->postCloseRequest();
    settle();
    EXPECT_EQ(runtime::ProcedureThreads::instance().find(firstThread), nullptr);
    EXPECT_EQ(secondTable.users, 1);
    EXPECT_TRUE(exportTable(secondTable).isOpen());
    EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 1);

    second->postCloseRequest();
    settle();
    EXPECT_TRUE(hasEnded());
    EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 0);
    EXPECT_FALSE(data::sharedSlot(data::FileId::Roster).file.isOpen());
}

TEST_F(ExportWindowTest, ExportFileWritesTheWholeRosterAndCloses) {
    addModels(3);
    WindowExportFile* procedure = open();
    QTest::mouseClick(control<QPushButton>(procedure, "exportButton"), Qt::LeftButton);
    settle();

    EXPECT_TRUE(hasEnded());
    // The window ends with the same response as after Cancel, so success can be told only from the
    // table.
    EXPECT_EQ(responses, std::vector<int32_t>{runtime::ResponseCancelled});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
    EXPECT_TRUE(boxes.shown().empty());
    const std::string bytes = tableBytes();
    // A header of 353 bytes, three records of 180 and one closing byte: 894 in all. An empty table
    // is 353 + 1 = 354, the size the other tests expect.
    ASSERT_EQ(bytes.size(), 353u + 3 * 180 + 1);
    EXPECT_EQ(recordCount(bytes), 3u);
    // The third record starts at 353 + 2 * 180 = 713, and the road number lies 41 bytes into it,
    // 20 wide and filled up with blanks.
    EXPECT_EQ(bytes.substr(353 + 2 * 180 + 41, 20), "1003" + std::string(16, ' '));
    EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 0);

    // The window's place is kept like every other's.
    QFile settings(ui::settingsFilePath(QLatin1String(ui::kSettingsFileName)));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("[WindowExportFile]"));
}

TEST_F(ExportWindowTest, EnterOnExportFileExportsToo) {
    addModels(1);
    WindowExportFile* procedure = open();
    QTest::keyClick(control<QPushButton>(procedure, "exportButton"), Qt::Key_Return);
    settle();
    EXPECT_TRUE(hasEnded());
    EXPECT_EQ(recordCount(tableBytes()), 1u);
}

TEST_F(ExportWindowTest, CancelAndTheCloseBoxLeaveThePreviousTableAsItWas) {
    const struct {
        const char* how;
        std::function<void(WindowExportFile*)> close;
    } ways[] = {
        {"Cancel",
         [this](WindowExportFile* p) {
             QTest::mouseClick(control<QPushButton>(p, "cancelButton"), Qt::LeftButton);
         }},
        {"close box", [](WindowExportFile* p) { p->window()->close(); }},
    };
    addModels(2);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        responses.clear();
        // Each way of closing starts from a table made anew, so the second round does not build on
        // the first.
        std::filesystem::remove(tablePath());
        {
            // Last week's export, of one model.
            DBaseFile previous(data::fileDef(data::FileId::Export), tablePath());
            ASSERT_EQ(previous.create(), 0);
            ASSERT_EQ(previous.open(), 0);
            data::Record record(data::FileId::Export);
            record.setText(data::exportrec::MODROAD, "UP");
            ASSERT_EQ(previous.add(record), 0);
        }
        {
            // Written on 1 January 2001.
            std::fstream file(tablePath(), std::ios::in | std::ios::out | std::ios::binary);
            // Bytes 1 to 3 of a dBase header are the date of the last update: years since 1900,
            // month, day. 0x65 is 101, hence 2001. With an old date there, even a header rewritten
            // with no other change would show in the comparison. Opening for both reading and
            // writing keeps the rest of the file, where writing alone would empty it.
            file.seekp(1);
            file.write("\x65\x01\x01", 3);
        }
        const std::string before = tableBytes();
        ASSERT_EQ(recordCount(before), 1u);

        way.close(open());
        settle();
        EXPECT_TRUE(hasEnded());
        EXPECT_EQ(responses, std::vector<int32_t>{runtime::ResponseCancelled});
        EXPECT_EQ(tableBytes(), before) << "opening and closing write nothing";
    }
}

namespace {

// Boxes that also note whether the wait cursor was up while they were shown.
class CursorWatchingBoxes : public test::ScriptedMessageBoxes {
  public:
    int show(const data::MessageBox& box) override {
        // Noted before the box is passed on, so the entry describes the cursor at the moment the
        // box comes up. The entries run in step with the boxes shown.
        cursorsDuringBoxes.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedMessageBoxes::show(box);
    }
    std::vector<bool> cursorsDuringBoxes;
};

}  // namespace

TEST_F(ExportWindowTest, TableHeldByAnotherProgramIsToldOnceAndTheWindowCloses) {
    CursorWatchingBoxes watching;
    // Several models, so that a message for each failed record would give five boxes and not one.
    addModels(5);
    // Another program has the table open for itself (its lock excludes ours).
    DBaseFile other(data::fileDef(data::FileId::Export), tablePath());
    ASSERT_EQ(other.create(), 0);
    ASSERT_EQ(other.open(), 0);

    WindowExportFile* procedure = open();
    QTest::mouseClick(control<QPushButton>(procedure, "exportButton"), Qt::LeftButton);
    settle();

    ASSERT_EQ(watching.shown().size(), 1u) << "told once, not once per model";
    EXPECT_EQ(watching.shown()[0].caption, "");
    EXPECT_EQ(watching.shown()[0].icon, data::MessageIcon::None);
    // One entry, false: a single box, shown with the normal cursor.
    EXPECT_EQ(watching.cursorsDuringBoxes, std::vector<bool>{false})
        << "no wait cursor over the box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(hasEnded());
    other.close();
    // The table the other program made is still empty, so none of the five models got in.
    EXPECT_EQ(recordCount(tableBytes()), 0u);
}

// The table is this window's alone: one that cannot be opened is told about once, the window
// closes and the program goes on.
TEST_F(ExportWindowTest, TableThatCannotBeOpenedIsToldAndTheProgramGoesOn) {
    // A file outside the data folder that a link in the table's place points to.
    const test::TempDir outside;
    const std::string kept = outside.file("keep.txt");
    // A symbolic link can be made without its target, so leaving out the file is all it takes to
    // get a link to nothing.
    const auto plantLink = [&](bool toAFile) {
        if (toAFile)
            std::ofstream(kept) << "not a table\n";
        std::filesystem::create_symlink(kept, tablePath());
    };
    // Removing the link does not touch its target, so both are removed. Removing a file that is
    // not there is no error, which lets this serve both link cases.
    const auto removeLink = [&] {
        std::filesystem::remove(tablePath());
        std::filesystem::remove(kept);
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> undo;
        // Null where the path holds a real table and nothing is in the way; the check of that
        // wording is then skipped.
        const char* inTheWay;  // what the warning says stands there
    } cases[] = {
        {"a folder of that name", [] { std::filesystem::create_directory(tablePath()); },
         [] { std::filesystem::remove_all(tablePath()); }, "Is A Folder, Not A File"},
        {"a read-only table",
         [] {
             // A valid table is made first, so that the missing write permission is the only
             // obstacle.
             DBaseFile table(data::fileDef(data::FileId::Export), tablePath());
             ASSERT_EQ(table.create(), 0);
             std::filesystem::permissions(tablePath(), std::filesystem::perms::owner_read);
         },
         [] { std::filesystem::remove(tablePath()); }, nullptr},
        {"a link to a file outside", [&] { plantLink(true); }, removeLink, "Is A Link, Not A File"},
        {"a link to nothing", [&] { plantLink(false); }, removeLink, "Is A Link, Not A File"},
    };
    addModels(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Skipped before prepare(), so there is nothing to undo.
        if (geteuid() == 0 && std::string(c.what) == "a read-only table")
            continue;  // root writes whatever the permissions say
        c.prepare();
        boxes.clear();
        responses.clear();
        // No button is pressed: the failure has to be reported by opening alone.
        open();
        settle();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, "File Access Error");
        EXPECT_NE(boxes.shown()[0].text.find("trainlst.dbf"), std::string::npos)
            << boxes.shown()[0].text;
        if (c.inTheWay) {
            EXPECT_NE(boxes.shown()[0].text.find(std::string("trainlst.dbf ") + c.inTheWay),
                      std::string::npos)
                << "says what is in the way: " << boxes.shown()[0].text;
        }
        EXPECT_TRUE(hasEnded()) << "the window closed";
        EXPECT_EQ(responses, std::vector<int32_t>{runtime::ResponseCancelled});
        EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 0) << "the roster released";
        // For a link to nothing the target must still be missing, and the failed read gives the
        // expected empty text. Had the window created it, exists() would be true, the expected
        // text would be the kept line, and an empty file would fail.
        std::ifstream target(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}),
                  std::filesystem::exists(kept) ? "not a table\n" : "")
            << "nothing written where a link points";
        c.undo();
    }
    // And the next export works.
    open();
    // The window stays open this time, which shows that the earlier failures left nothing behind
    // that stops it; TearDown closes it.
    EXPECT_FALSE(hasEnded());
}
