// The import and CSV export windows as the user meets them, over the real store in the tests'
// data folder: a file mapped with one column left out and one mapped by hand, refused lines in
// the preview mended by going back, the import found in the roster; Cancel during the writing;
// the mapping kept for the same header line; the export read back by the import.

#include "exchange/import_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "data/dictionary.h"
#include "exchange/csv_export_window.h"
#include "exchange/file_chooser.h"
#include "exchange_windows_fixture.h"
#include "runtime/procedure_names.h"
#include "support/temp_dir.h"

using namespace velmora;
using namespace velmora::exchange;
using namespace velmora::exchange::testing;
using data::FileId;

namespace {

// Nothing reads this pointer. The call in its initializer does the work: it registers the
// environment while statics are set up, before any test runs, and `maybe_unused` keeps the
// compiler from warning.
[[maybe_unused]] ExchangeEnvironment* const environment = registerExchangeEnvironment();

// A spreadsheet as collectors keep one: "Type" comes before "Model", so the guesses give the
// models their types and leave "Model" out, and two types are too long for a model.
const char kHeader[] = "Marks,Number,Scale,Brand,Type,Model,Price,Box,Est. Value,Remarks\r\n";
const char kLines[] =
    "ATSF,1001,HO,Athearn,Boxcar,40ft Boxcar,$12.50,B1,15,first\r\n"
    "UP,2002,HO,Walthers,Covered Hopper (3-bay),PS-2,$20.00,B1,25,\"a, b\"\r\n"
    "CN,3003,N,Kato,Articulated Steam Locomotive,Big Boy,$150.00,B2,200,\r\n"
    "ATSF,1004,HO,Athearn,Caboose,CE-1,$9.99,B2,9,\r\n";

// Reads in binary so that line ends and a byte order mark are compared as they stand. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the data folder but the store's own main database, which stays open.
std::map<std::string, std::string> folderBytes() {
    std::map<std::string, std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(ExchangeEnvironment::dataFolder())) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start, so this is a test for
        // the prefix: it also passes over files whose names go on after "velmora.main".
        if (name.rfind("velmora.main", 0) != 0)
            files[name] = bytesOf(entry.path().string());
    }
    return files;
}

// Clicks Cancel in the progress window as soon as it shows, after `meanwhile` (given the
// window); the flag tells whether one showed.
std::shared_ptr<bool> cancelTheProgress(std::function<void(QWidget*)> meanwhile = {}) {
    // Call it just before the click that starts the long work. That click does not return until
    // the work ends, so the timer has to be waiting already and goes off when the work lets events
    // through. The flag is shared because the timer's function may outlive this call; it stays
    // false when no progress window is visible at that moment.
    auto cancelled = std::make_shared<bool>(false);
    QTimer::singleShot(0, [cancelled, meanwhile] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "ExchangeProgress" && w->isVisible()) {
                // Runs before the click on Cancel, so the caller's function sees the window while
                // the work is still going on.
                if (meanwhile)
                    meanwhile(w);
                QTest::mouseClick(w->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
                *cancelled = true;
            }
        }
    });
    return cancelled;
}

class ImportWindowTest : public ExchangeWindowTest {
  protected:
    void SetUp() override {
        setFileChooser([this](QWidget*, const FileChoice& choice) {
            chooserCaptions.push_back(choice.caption.toStdString());
            return chosen;
        });
    }
    void TearDown() override {
        // The chooser set in SetUp holds a pointer to this fixture, so it is taken away before the
        // fixture goes.
        setFileChooser({});
        ExchangeWindowTest::TearDown();
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed on. Binary mode keeps the "\r\n" of the texts as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    template <typename T>
    T* control(const char* name) const {
        // Looks only inside the import window opened last. A missing control is reported by name
        // with EXPECT, since ASSERT cannot be used in a function that returns a value.
        T* found = procedure->content()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // For the import window only; the export tests click in their own window's content and call
    // settle() themselves.
    void click(const char* name) const {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
        settle();
    }

    // The window opened on its own thread, the file chosen through Browse.
    void openOn(const std::string& path) {
        // The plain pointer is taken before the window is moved into start(), which receives the
        // ownership; a result of 0 means it was not started. Each call points `procedure` at the
        // new window, so control(), click() and page() then speak to that one.
        auto window = std::make_unique<ImportModelsWindow>();
        procedure = window.get();
        ASSERT_NE(runtime::Procedure::start(std::move(window)), 0);
        settle();
        // Has to come before the click on Browse, because the chooser returns whatever `chosen`
        // holds at that moment.
        chosen = QString::fromStdString(path);
        click("browseButton");
    }
    int page() const { return control<QTabWidget>("pages")->currentIndex(); }

    // Column `column` (from 0) fills `target`, chosen with the two choices as the user does.
    void map(int column, const ImportTarget& target) const {
        // The column goes first, since the field choice applies to the column selected at the
        // time.
        control<QComboBox>("columnChoice")->setCurrentIndex(column);
        const auto targets = importTargets();
        const auto at = std::find(targets.begin(), targets.end(), target);
        ASSERT_NE(at, targets.end());
        // The position in importTargets() is used as the index in the field choice, so the box
        // must list the targets in that same order.
        control<QComboBox>("fieldChoice")->setCurrentIndex(static_cast<int>(at - targets.begin()));
        settle();
    }

    std::vector<std::string> previewLines() const {
        std::vector<std::string> lines;
        auto* list = control<QListWidget>("previewList");
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // The models of the roster in record order, each as "road number category model".
    static std::vector<std::string> roster() {
        // useFile() and releaseFile() go in pairs around the reading, on the slot that the
        // program's own windows share.
        data::FileSlot& slot = data::sharedSlot(FileId::Roster);
        data::useFile(slot);
        std::vector<std::string> models;
        slot.file.setOrder(data::roster::AUTONUMBER);
        // The loop stops at the first result other than NoError, so a failed read shows up as a
        // list that is too short. Each entry ends with the value and the location in brackets, as
        // in "UP 2002 Covered Hopper (3-bay) PS-2 25.00 []" for a model without a location.
        while (slot.file.next() == data::NoError) {
            const data::Record& r = slot.file.record();
            models.push_back(
                r.trimmed(data::roster::MODROAD) + " " + r.text(data::roster::MODNUMBER) + " " +
                r.trimmed(data::roster::CATEGORY) + " " + r.trimmed(data::roster::MODMODEL) + " " +
                r.text(data::roster::CURRENTVALUE) + " [" + r.trimmed(data::roster::LOCATION) +
                "]");
        }
        data::releaseFile(slot);
        return models;
    }

    test::TempDir folder;
    QString chosen;
    std::vector<std::string> chooserCaptions;
    // Not owned: the window was moved into Procedure::start(). It is null until openOn() has run.
    ImportModelsWindow* procedure = nullptr;
};

using data::roster::CATEGORY;
using data::roster::CURRENTVALUE;
using data::roster::MODMODEL;

// In the order of kHeader and counted from 0, so that a name can index mapping() directly: Type is
// 4 here, while the messages to the user call it column 5.
enum Column { Marks, Number, Scale, Brand, Type, Model, Price, Box, EstValue, Remarks };

}  // namespace

TEST_F(ImportWindowTest, RefusedLinesAreMendedByGoingBackAndTheModelsAreImported) {
    openOn(writeFile("roster.csv", std::string(kHeader) + kLines));
    EXPECT_EQ(page(), ImportModelsWindow::ColumnsPage);
    EXPECT_EQ(control<QComboBox>("delimiterChoice")->currentText(), "comma");
    EXPECT_EQ(control<QComboBox>("encodingChoice")->currentText(), "UTF-8");
    ASSERT_EQ(procedure->mapping().size(), 10u);
    EXPECT_EQ(procedure->mapping()[Type], ImportTarget::ofField(MODMODEL)) << "guessed";
    EXPECT_EQ(procedure->mapping()[Model], ImportTarget::leaveOut()) << "guessed";
    EXPECT_EQ(procedure->mapping()[EstValue], ImportTarget::leaveOut()) << "not guessed";
    EXPECT_EQ(control<QLineEdit>("fileEntry")->accessibleName(), "File");
    EXPECT_EQ(control<QComboBox>("fieldChoice")->accessibleName(), "Velmora field");
    EXPECT_EQ(control<QWidget>("firstLines")->accessibleName(), "First lines of the file");
    EXPECT_EQ(control<QWidget>("skipBadCheck")->accessibleName(),
              "Leave out the lines that cannot be taken and import the rest");

    // One column left out, one mapped by hand.
    map(Box, ImportTarget::leaveOut());
    map(EstValue, ImportTarget::ofField(CURRENTVALUE));
    click("nextButton");
    ASSERT_EQ(page(), ImportModelsWindow::PreviewPage);
    const std::vector<std::string> refused = previewLines();
    for (const char* words :
         {"refused line 3, column 5: \"Covered Hopper (3-bay)\" for ROS:MODMODEL is too long",
          "refused line 4, column 5: \"Articulated Steam Locomotive\" for ROS:MODMODEL is too "
          "long"}) {
        EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [&](const std::string& l) {
            return l.rfind(words, 0) == 0;
        })) << words;
    }
    EXPECT_FALSE(control<QPushButton>("importButton")->isEnabled()) << "nothing half-taken";
    EXPECT_TRUE(roster().empty()) << "the preview writes nothing";

    click("backButton");
    ASSERT_EQ(page(), ImportModelsWindow::ColumnsPage);
    // Both long types fit as categories. Moving Type there also frees the model field for the
    // column that really holds the models.
    map(Type, ImportTarget::ofField(CATEGORY));
    map(Model, ImportTarget::ofField(MODMODEL));
    click("nextButton");
    ASSERT_EQ(page(), ImportModelsWindow::PreviewPage);
    EXPECT_EQ(procedure->lastReport().refused, 0);
    EXPECT_EQ(procedure->lastReport().taken, 4);
    // One for each distinct type in the four rows.
    EXPECT_EQ(procedure->lastReport().categories.size(), 4u) << "to be made, listed";
    ASSERT_TRUE(control<QPushButton>("importButton")->isEnabled());

    click("importButton");
    EXPECT_EQ(page(), ImportModelsWindow::SummaryPage);
    EXPECT_EQ(control<QLabel>("summaryText")->text().toStdString(),
              "4 models added (numbered 1 to 4);  made: 3 railroads, 4 categories, 2 scales;  0 "
              "lines skipped.");
    EXPECT_FALSE(control<QPushButton>("saveSkippedButton")->isEnabled());
    // The values are those of "Est. Value", mapped by hand above, and not of "Price": the first
    // model shows 15.00 and not 12.50.
    EXPECT_EQ(roster(), (std::vector<std::string>{"ATSF 1001 Boxcar 40ft Boxcar 15.00 []",
                                                  "UP 2002 Covered Hopper (3-bay) PS-2 25.00 []",
                                                  "CN 3003 Articulated Steam Locomotive Big Boy "
                                                  "200.00 []",
                                                  "ATSF 1004 Caboose CE-1 9.00 []"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ImportWindowTest, SkippedLinesAreSavedAsACsvOfTheirOwn) {
    openOn(writeFile("roster.csv", std::string(kHeader) + kLines));
    click("nextButton");
    control<QCheckBox>("skipBadCheck")->setChecked(true);
    settle();
    EXPECT_EQ(procedure->lastReport().skipped, 2);
    click("importButton");
    ASSERT_EQ(page(), ImportModelsWindow::SummaryPage);
    EXPECT_EQ(roster().size(), 2u);
    // The chooser now has to answer with the file to save to instead of the one to open.
    chosen = QString::fromStdString(folder.file("mend.csv"));
    click("saveSkippedButton");
    EXPECT_EQ(chooserCaptions.back(), "Save Skipped Lines");
    const std::string lines(kLines);
    // Cuts out the text from "UP," up to the second ATSF row, which is the UP and CN rows with
    // their line ends: the two refused lines.
    const std::string second =
        lines.substr(lines.find("UP,"), lines.find("ATSF,1004") - lines.find("UP,"));
    // The saved file is a byte order mark, the header line and the skipped lines byte for byte,
    // quotes included, so it can be mended and imported by itself.
    EXPECT_EQ(bytesOf(folder.file("mend.csv")), "\xEF\xBB\xBF" + std::string(kHeader) + second);
}

TEST_F(ImportWindowTest, CancelDuringTheWritingLeavesEveryFileAsItWas) {
    // Enough lines for the progress to be told, and railroads to be made on the way.
    std::string text = kHeader;
    // The remainder by 50 gives the railroads R0 to R49, each on 24 lines, while every line has a
    // number of its own.
    for (int i = 0; i < 1200; ++i)
        text +=
            "R" + std::to_string(i % 50) + "," + std::to_string(i) + ",HO,A,Boxcar,M,1,B,2,\r\n";
    openOn(writeFile("long.csv", text));
    click("nextButton");
    ASSERT_TRUE(control<QPushButton>("importButton")->isEnabled());
    // Taken after the check and right before the import, so a difference found later can only come
    // from the writing.
    const auto before = folderBytes();
    bool modal = false;
    const auto cancelled = cancelTheProgress([&](QWidget* progress) {
        modal = progress->windowModality() == Qt::ApplicationModal;
        // A close asked for meanwhile (the program closing down) waits for the end.
        procedure->postCloseRequest();
        // Delivers the close request now, while the progress window is showing. Left in the queue,
        // it would arrive only after the writing had ended and would test nothing.
        QCoreApplication::sendPostedEvents();
    });
    click("importButton");
    EXPECT_TRUE(*cancelled);
    EXPECT_TRUE(modal) << "no other window takes input meanwhile";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The import was cancelled.  Nothing was written.");
    EXPECT_EQ(page(), ImportModelsWindow::PreviewPage) << "to import again";
    EXPECT_TRUE(procedure->isRunning());
    // Compares names as well as contents, so a file added or removed by the cancelled import would
    // fail here too.
    EXPECT_EQ(folderBytes(), before);
    EXPECT_TRUE(roster().empty());
}

// A long file's check shows its progress too, and can be cancelled like the writing.
TEST_F(ImportWindowTest, ALongFilesCheckCanBeCancelled) {
    std::string text = kHeader;
    // The types are short enough for the model field, so with the guessed mapping nothing is
    // refused once a check runs to its end.
    for (int i = 0; i < 6000; ++i) text += "UP," + std::to_string(i) + ",HO,A,Boxcar,M,1,B,2,\r\n";
    openOn(writeFile("long.csv", text));
    const auto cancelled = cancelTheProgress();
    click("nextButton");
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(page(), ImportModelsWindow::PreviewPage);
    EXPECT_TRUE(control<QLabel>("previewSummary")->text().startsWith("The check was cancelled."));
    // A check that was cut short has not seen the whole file, so it must not open the way to the
    // import.
    EXPECT_FALSE(control<QPushButton>("importButton")->isEnabled());
    // Ticking a choice checks the whole file again.
    control<QCheckBox>("skipDuplicatesCheck")->setChecked(true);
    settle();
    // No cancelling timer is set this time, so the check finishes. Skipping duplicates drops
    // nothing, as the 6000 lines have 6000 different numbers.
    EXPECT_EQ(procedure->lastReport().taken, 6000);
    EXPECT_TRUE(control<QPushButton>("importButton")->isEnabled());
}

TEST_F(ImportWindowTest, TheMappingIsKeptForTheSameHeaderLine) {
    const std::string path = writeFile("roster.csv", std::string(kHeader) + kLines);
    openOn(path);
    map(Type, ImportTarget::ofField(CATEGORY));
    map(Model, ImportTarget::ofField(MODMODEL));
    // Together with the two choices above, this differs from what would be guessed, so a mapping
    // that was kept cannot be mistaken for a fresh guess.
    map(EstValue, ImportTarget::notes());
    click("nextButton");
    // Copied before the window is cancelled, because openOn() below points `procedure` at another
    // window. Going to the preview is enough for the mapping to be kept; no import is needed.
    const std::vector<ImportTarget> chosenMapping = procedure->mapping();
    click("cancelButton");

    // The first file has another name and other rows but the same header line, so the mapping
    // comes back. The second has a different header and gets the plain guess.
    const struct {
        const char* file;
        std::string text;
        bool kept;
    } cases[] = {
        {"again.csv", std::string(kHeader) + "BN,5,HO,X,Flat,F,1,B,2,\r\n", true},
        {"other.csv", "Marks,Number,Type,Model\r\nBN,5,Flat,F\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        openOn(writeFile(c.file, c.text));
        if (c.kept)
            EXPECT_EQ(procedure->mapping(), chosenMapping);
        else
            EXPECT_EQ(procedure->mapping(), guessMapping({"Marks", "Number", "Type", "Model"}));
        click("cancelButton");
    }
}

// The preview's choices, each made anew in the preview as it is ticked.
TEST_F(ImportWindowTest, ThePreviewFollowsEveryChoice) {
    openOn(writeFile("numbered.csv",
                     "Record Number,Marks,Number,Model\r\n500,ATSF,12A,X\r\n501,UP,7,Y\r\n"
                     "502,UP,7,Y\r\n"));
    click("nextButton");
    const struct {
        std::vector<const char*> ticked;
        std::vector<const char*> unticked;
        int64_t taken, refused, skipped, first, last;
        bool importable;
    } cases[] = {
        {{}, {}, 2, 1, 0, 1, 2, false},
        {{"numbersToNotesCheck"}, {}, 3, 0, 0, 1, 3, true},
        {{"numbersToNotesCheck", "keepNumbersCheck"}, {}, 3, 0, 0, 500, 502, true},
        {{"numbersToNotesCheck", "skipDuplicatesCheck"}, {}, 2, 0, 1, 1, 2, true},
        {{"numbersToNotesCheck"}, {"makeMissingCheck"}, 0, 3, 0, 0, 0, false},
        {{"skipBadCheck"}, {}, 2, 1, 1, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ticked) + " / " +
                     ::testing::PrintToString(c.unticked));
        // Puts every choice back to the same start, so that no case builds on the ticks of the one
        // before.
        for (const char* name :
             {"numbersToNotesCheck", "keepNumbersCheck", "skipDuplicatesCheck", "skipBadCheck"})
            control<QCheckBox>(name)->setChecked(false);
        control<QCheckBox>("makeMissingCheck")->setChecked(true);
        for (const char* name : c.ticked) control<QCheckBox>(name)->setChecked(true);
        for (const char* name : c.unticked) control<QCheckBox>(name)->setChecked(false);
        settle();
        const ImportReport& r = procedure->lastReport();
        EXPECT_EQ(r.taken, c.taken);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_EQ(r.firstNumber, c.first);
        EXPECT_EQ(r.lastNumber, c.last);
        EXPECT_EQ(control<QPushButton>("importButton")->isEnabled(), c.importable);
    }
    EXPECT_TRUE(roster().empty());
}

// Typing "mo" in the field's choice passes "Manufacturer" on the way to "Model": the column
// that fills the manufacturer keeps it.
TEST_F(ImportWindowTest, ChoicesPassedOnTheWayLeaveTheOtherColumnsAsTheyWere) {
    openOn(writeFile("roster.csv", std::string(kHeader) + kLines));
    // Both cases run in one window, so the second starts from the mapping the first one left.
    const struct {
        Column column;
        std::vector<ImportTarget> passing;  // the last one chosen
    } cases[] = {
        {Model, {ImportTarget::ofField(data::roster::MODMFGR), ImportTarget::ofField(MODMODEL)}},
        {Price,
         {ImportTarget::ofField(data::roster::MODSCALE),
          ImportTarget::ofField(data::roster::MODMFGR), ImportTarget::ofField(data::roster::COST)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Only the last choice counts: it takes its field from the column that had it.
        std::vector<ImportTarget> expected = procedure->mapping();
        for (ImportTarget& t : expected)
            if (t == c.passing.back())
                t = ImportTarget::leaveOut();
        // Set after the loop, which would otherwise clear it again where the column already had
        // this field.
        expected[c.column] = c.passing.back();
        // From the second target on, map() selects the column that is already selected, so the
        // column is not left between the choices.
        for (const ImportTarget& target : c.passing) map(c.column, target);
        EXPECT_EQ(procedure->mapping(), expected);
    }
}

TEST_F(ImportWindowTest, BadInputIsToldInWords) {
    // A null `told` marks the file that gets as far as the preview but has nothing to import.
    const struct {
        std::string file;
        const char* told;
    } cases[] = {
        {"/no/such/folder/roster.csv",
         "The file /no/such/folder/roster.csv cannot be read.  Choose a CSV file you may read."},
        {writeFile("empty.csv", ""), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The count of boxes below is for one case, so those of the case before are cleared first.
        boxes.clear();
        openOn(c.file);
        click("nextButton");
        if (c.told) {
            // Told on Browse, and again on Next, which stays on the columns.
            ASSERT_EQ(boxes.shown().size(), 2u);
            for (const auto& box : boxes.shown()) EXPECT_EQ(box.text, c.told);
            EXPECT_EQ(page(), ImportModelsWindow::ColumnsPage);
        } else {
            EXPECT_EQ(page(), ImportModelsWindow::PreviewPage);
            EXPECT_FALSE(control<QPushButton>("importButton")->isEnabled());
        }
        click("cancelButton");
    }
}

TEST_F(ImportWindowTest, TheCsvExportMenuItemWritesAFileTheImportReadsBack) {
    openOn(writeFile("roster.csv", std::string(kHeader) + kLines));
    map(Type, ImportTarget::ofField(CATEGORY));
    map(Model, ImportTarget::ofField(MODMODEL));
    click("nextButton");
    click("importButton");
    click("cancelButton");
    ASSERT_EQ(roster().size(), 4u);

    // As the menu starts it: by its name, on a thread of its own.
    ASSERT_NE(runtime::Procedure::start(QLatin1String(runtime::names::ExportRosterCsv)), 0);
    settle();
    // A procedure started by name gives the test no pointer to its window, so it is looked up
    // among the top-level widgets by its object name.
    QWidget* exportWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == runtime::names::ExportRosterCsv)
            exportWindow = w;
    ASSERT_NE(exportWindow, nullptr);
    const std::string out = folder.file("out.csv");
    exportWindow->findChild<QLineEdit*>("fileEntry")->setText(QString::fromStdString(out));
    QTest::mouseClick(exportWindow->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    settle();
    // The boxes are not cleared in this test, so a single one also shows that the import before it
    // raised none.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "4 models written to " + out + ".");

    // Read back: every line taken, each the same as a model of the roster.
    openOn(out);
    click("nextButton");
    EXPECT_EQ(procedure->lastReport().lines, 4);
    EXPECT_EQ(procedure->lastReport().refused, 0);
    // Duplicates are counted apart from refusals: 4 here means that each exported line was
    // recognised as a model already in the roster.
    EXPECT_EQ(procedure->lastReport().duplicates, 4);
}

TEST_F(ImportWindowTest, ACancelledCsvExportLeavesTheLastOneAsItWas) {
    std::string text = kHeader;
    for (int i = 0; i < 600; ++i) text += "UP," + std::to_string(i) + ",HO,A,Boxcar,M,1,B,2,\r\n";
    openOn(writeFile("many.csv", text));
    click("nextButton");
    click("importButton");
    click("cancelButton");
    ASSERT_EQ(roster().size(), 600u);

    // Stands for an earlier export at the same path, so the test can tell whether a cancelled one
    // touches it.
    const std::string out = writeFile("out.csv", "last week's export\r\n");
    auto window = std::make_unique<ExportRosterCsvWindow>();
    runtime::Procedure* exporting = window.get();
    ASSERT_NE(runtime::Procedure::start(std::move(window)), 0);
    settle();
    exporting->content()->findChild<QLineEdit*>("fileEntry")->setText(QString::fromStdString(out));
    const auto cancelled = cancelTheProgress();
    QTest::mouseClick(exporting->content()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    settle();
    EXPECT_TRUE(*cancelled);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The export was cancelled.  " + out + " was left as it was.");
    // Neither emptied nor partly overwritten: the old bytes must still be there after the Cancel.
    EXPECT_EQ(bytesOf(out), "last week's export\r\n");
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
}

TEST_F(ImportWindowTest, TheCsvExportTellsWhatItCannotWrite) {
    // The last case names an existing folder instead of a file and gets the same advice as a
    // folder that does not exist.
    const struct {
        std::string file;
        std::string told;
    } cases[] = {
        {"", "Name the file to write the roster to."},
        {"/no/such/folder/out.csv",
         "The roster cannot be written to /no/such/folder/out.csv: name a file in a folder that "
         "exists."},
        {folder.path(), "The roster cannot be written to " + folder.path() +
                            ": name a file in a folder that "
                            "exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        boxes.clear();
        auto window = std::make_unique<ExportRosterCsvWindow>();
        runtime::Procedure* exporting = window.get();
        ASSERT_NE(runtime::Procedure::start(std::move(window)), 0);
        settle();
        exporting->content()
            ->findChild<QLineEdit*>("fileEntry")
            ->setText(QString::fromStdString(c.file));
        QTest::mouseClick(exporting->content()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        settle();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.told);
        EXPECT_TRUE(exporting->isRunning()) << "the window stays for another name";
        // Ends this case's window before the next case starts another.
        exporting->postCloseRequest();
        settle();
    }
}
