/*
 * Checks the warning boxes word for word: caption, icon, buttons, default button and text, and
 * whether a warning returns the pressed button or ends the program. Scripted boxes stand in for
 * the user; they record what is shown and give back queued answers, or the default button when
 * none is queued. The current error and the saved error are shared by the whole process: setError
 * sets the first, SaveErrorAndRollBack copies it to the second, and the next ShowWarning prefers
 * the saved one and then clears it. Tests therefore set errors in a strict order and clean up
 * afterwards. Cases that halt run in a child process and are judged by its exit status and stderr.
 */
#include "data/warnings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/message_boxes.h"
#include "data/store.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

namespace velmora::data {
namespace {

using test::ScriptedMessageBoxes;

// SaveErrorAndRollBack works on the process's store; keep it out of the working directory.
class StoreDirectory : public ::testing::Environment {
  public:
    // GoogleTest calls this once before the first test, so the process's store already points at
    // the temporary folder when a test uses it.
    void SetUp() override { Store::setDirectory(dir_.path()); }
    test::TempDir dir_;
};
// The variable exists only to make the call run during static initialization, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so nothing here may.
const auto* const storeDirectory = ::testing::AddGlobalTestEnvironment(new StoreDirectory);

// Gives names rather than numbers, so a failed comparison can be read. There is no default case,
// which lets a compiler warn about an enumerator that has no name here; "?" is left for a value
// outside the enumeration.
std::string iconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return "exclamation";
        case MessageIcon::Question:
            return "question";
        case MessageIcon::Stop:
            return "stop";
        case MessageIcon::None:
            return "none";
    }
    return "?";
}

// One line that tells every property of a box, for comparing boxes a death test shows.
std::string describe(const MessageBox& box) {
    // The text comes last because it is the longest part and varies most. The buttons are a sum of
    // flags: a halt box with only OK gives "Halt|stop|1|1|Invalid Key!".
    return box.caption + "|" + iconName(box.icon) + "|" + std::to_string(box.buttons) + "|" +
           std::to_string(box.defaultButton) + "|" + box.text;
}

// Makes a text match itself in a death test's pattern. "Not Found (2)" becomes "Not Found \(2\)";
// unescaped, the parentheses would form a group and match "Not Found 2" instead. The bars that
// describe() puts between the parts matter even more, since each would split the pattern into
// alternatives, and any one of them would be enough to pass.
std::string escapeRegex(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// Boxes that write each box's description to stderr, so that a death test can check the box
// that came before the halt.
class DescribingBoxes : public ScriptedMessageBoxes {
  public:
    // Writes before handing the box on, so the description is already in stderr when the warning
    // goes on to halt. The answer still comes from the script.
    int show(const MessageBox& box) override {
        fprintf(stderr, "Box: %s\n", describe(box).c_str());
        return ScriptedMessageBoxes::show(box);
    }
};

constexpr auto Exclamation = MessageIcon::Exclamation;
constexpr auto Question = MessageIcon::Question;

// One row of the table: the arguments of a ShowWarning call and what must come of it.
// box.defaultButton serves twice, as a property of the box and as the expected result, because the
// table test queues no answer.
struct WarningCase {
    int kind;
    std::string first;
    std::string second;
    MessageBox box;
    std::string haltText;  // empty: the warning returns its default button
};

// Every kind, with the current error "File Not Found (2)" and the arguments its callers pass.
const std::vector<WarningCase> warningCases = {
    {WarningBadFile,
     "ROSTER",
     "",
     {"Invalid File", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) accessing ROSTER.  Press OK to end this application."},
     "Invalid File!"},
    {WarningBadKeys,
     "ROSTER",
     "",
     {"Invalid Key", Question, ButtonYes | ButtonNo, ButtonYes,
      "ROSTER key file is invalid.  Do you want to rebuild the key?"},
     ""},
    {WarningKeyRepairFailed,
     "SCALES",
     "",
     {"Key Rebuild Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) repairing key for SCALES.  Press OK to end this "
      "application."},
     "Error Rebuilding Key!"},
    {WarningCreateFailed,
     "RRCAT",
     "",
     {"File Creation Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) creating RRCAT.  Press OK to end this application."},
     "File Creation Error!"},
    {WarningOpenAfterCreateFailed,
     "RRCAT",
     "",
     {"File Creation Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) opening created file:RRCAT.  Press OK to end this "
      "application."},
     "File Creation Error!"},
    {WarningDeleteRestricted,
     "roster",
     "",
     {"Referential Integrity Delete Error", Exclamation, ButtonOk, ButtonOk,
      "This record is referenced from the file roster.  This record cannot be deleted while "
      "these references exist."},
     ""},
    {WarningAddFailed,
     "",
     "",
     {"Record Insert Error", Exclamation, ButtonOk, ButtonOk,
      "An error was experienced during the update of record.  Error: File Not Found (2)."},
     ""},
    {WarningUpdateFailed,
     "roadname",
     "",
     {"Update Operation Error", Exclamation, ButtonOk, ButtonOk,
      "An error (File Not Found (2)) was experienced when attempting to update a record from "
      "the file.  Probable Cause: roadname."},
     ""},
    {WarningSaveRetry,
     "",
     "",
     {"Record Update Error", Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel,
      "An error was experienced changing this record.  Do you want to try to save again?"},
     ""},
    {WarningDeleteFailed,
     "scales",
     "",
     {"Delete Operation Error", Exclamation, ButtonOk, ButtonOk,
      "An error (File Not Found (2)) was experienced when attempting to delete a record from "
      "the file scales."},
     ""},
    {WarningDeleteRetry,
     "",
     "",
     {"Record Update Error", Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel,
      "An error was experienced deleting this record.  Do you want to try to save again?"},
     ""},
    {WarningInsertNotAllowed,
     "",
     "",
     {"Invalid Request", Exclamation, ButtonOk, ButtonOk,
      "This procedure was called to insert a record, however inserts are not allowed for this "
      "procedure.  Press OK to return to the calling procedure"},
     ""},
    {WarningDeleteNotAllowed,
     "",
     "",
     {"Invalid Request", Exclamation, ButtonOk, ButtonOk,
      "This procedure was called to delete a record, however deletions are not allowed for "
      "this procedure.  Press OK to return to the calling procedure"},
     ""},
    {WarningDuplicateKey,
     "ros:autonumber",
     "",
     {"Duplicate Key Error", Exclamation, ButtonOk, ButtonOk,
      "Adding this record creates a duplicate entry for the key:ros:autonumber"},
     ""},
    {WarningNumberingFailed,
     "",
     "",
     {"Auto Increment Error", Exclamation, ButtonRetry | ButtonCancel, ButtonCancel,
      "Attempts to automatically number this record have failed.  Error: File Not Found (2)."},
     ""},
    {WarningFileAccess,
     "ROSTER",
     "",
     {"File Access Error", Exclamation, ButtonOk, ButtonOk,
      "File (ROSTER) could not be opened.  Error: File Not Found (2)."},
     ""},
    {WarningConfirmDelete,
     "",
     "",
     {"Confirm Delete", Question, ButtonOk | ButtonCancel, ButtonCancel,
      "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
      "record."},
     ""},
    {WarningSaveChanges,
     "",
     "",
     {"Update Cancelled", Question, ButtonYes | ButtonNo | ButtonCancel, ButtonNo,
      "Do you want to save the changes to this record?"},
     ""},
    {WarningTransactionFailed,
     "Update",
     "scales",
     {"Transaction Framing Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) attempting to frame the UPDATE transaction on scales.  "
      "Update transaction cancelled."},
     ""},
    {WarningRecordRetrieval,
     "roster",
     "",
     {"Record Retrieval Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) attempting to access a record from the roster file.  "
      "Returning to previous window."},
     ""},
    {WarningViewOpen,
     "",
     "",
     {"View Open Error", Exclamation, ButtonOk, ButtonOk,
      "Error: (File Not Found (2)) attempting to open the current VIEW. Filter and Range "
      "Limits ignored."},
     ""},
    {WarningRecordAdded,
     "",
     "",
     {"Record Added", Question, ButtonYes | ButtonNo, ButtonYes,
      "This record has been added to the file. Do you want to add another record?"},
     ""},
    {WarningRecordNotUpdated,
     "",
     "",
     {"Record Was Not Updated", Exclamation, ButtonOk, ButtonOk,
      "This record was changed by another station. Those changes will now be displayed. Use "
      "the Ditto Button or Ctrl+' to recall your changes."},
     ""},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WarningCase. It keeps failure messages to the kind instead of a dump of the whole row.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << "kind " << c.kind;
}

class WarningKinds : public ::testing::TestWithParam<WarningCase> {};

// Runs once for each row of the table. A row with a halt text needs a child process, because the
// warning does not return there; the other rows are called directly and their recorded box is
// examined.
TEST_P(WarningKinds, ShowsTheKindsBoxAndReturnsOrHalts) {
    const WarningCase& c = GetParam();
    // Set before the branch, so that the child of a death test has the same current error as a
    // direct call.
    setError(FileNotFoundErr);
    if (c.haltText.empty()) {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(ShowWarning(c.kind, c.first, c.second), c.box.defaultButton);
        // Exactly one box: a second one would mean that the warning asked twice or halted as well.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(describe(boxes.shown()[0]), describe(c.box));
        EXPECT_TRUE(boxes.halts().empty());
    } else {
        // Boxes recorded in the child are lost to this process, so the box is checked through
        // stderr instead. The pattern demands the box first and the halt after it; the ".*"
        // between them spans the line end that follows the description.
        EXPECT_EXIT(
            {
                DescribingBoxes boxes;
                ShowWarning(c.kind, c.first, c.second);
            },
            ::testing::ExitedWithCode(1),
            escapeRegex("Box: " + describe(c.box)) + ".*" + escapeRegex("Halt: " + c.haltText));
    }
}

// Tests are named after the kind's number, and GoogleTest refuses duplicate names, so a kind can
// have only one row in the table.
INSTANTIATE_TEST_SUITE_P(EveryKind, WarningKinds, ::testing::ValuesIn(warningCases),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

// Gives each test scripted boxes of its own and no current error at the start. Further cases of
// one kind, such as other answers or errors, belong here rather than in the table.
class Warnings : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override {
        ShowWarning(WarningConfirmDelete);  // consumes a saved error a test left behind
        clearError();
    }

    // The text of the last box shown.
    std::string lastText() const { return boxes.shown().back().text; }

    // Still alive in TearDown, whose warning is therefore answered by the script and not by a real
    // box. A test must have shown at least one box before it calls lastText(), which reads the
    // last element of the list.
    ScriptedMessageBoxes boxes;
};

// Answers are used up in the order they were queued, one for each box. None of the three is its
// box's default (No, Cancel and Cancel) except the second, so the first and third prove that the
// script was followed.
TEST_F(Warnings, ReturnsThePressedButton) {
    boxes.answer(ButtonYes);
    boxes.answer(ButtonCancel);
    boxes.answer(ButtonRetry);
    EXPECT_EQ(ShowWarning(WarningSaveChanges), ButtonYes);
    EXPECT_EQ(ShowWarning(WarningSaveRetry), ButtonCancel);
    EXPECT_EQ(ShowWarning(WarningNumberingFailed), ButtonRetry);
}

// Yes leaves the rebuilding to the caller: the warning only reports the answer and must not halt.
TEST_F(Warnings, BadKeysAnsweredYesReturnsYes) {
    boxes.answer(ButtonYes);
    EXPECT_EQ(ShowWarning(WarningBadKeys, "ROSTER"), ButtonYes);
    EXPECT_TRUE(boxes.halts().empty());
}

// The answer is queued inside the statement because it runs in the child. The halt text has an
// exclamation mark that the box's caption, "Invalid Key", lacks, so the two cannot be mistaken for
// each other.
TEST_F(Warnings, BadKeysAnsweredNoHalts) {
    EXPECT_EXIT(
        {
            ScriptedMessageBoxes script;
            script.answer(ButtonNo);
            ShowWarning(WarningBadKeys, "ROSTER");
        },
        ::testing::ExitedWithCode(1), "Halt: Invalid Key!");
}

// The short text replaces the usual one when the error described is 89, and also when there is no
// error at all. The second argument is then left out of the text.
TEST_F(Warnings, UpdateFailedSaysOnlyChangedByAnotherStationAfter89Or0) {
    const std::string changed = "This record was changed by another station.";
    setError(RecordChangedErr);
    ShowWarning(WarningUpdateFailed, "Record Changed by Another Station");
    EXPECT_EQ(lastText(), changed);

    // The code that counts is the one the description was taken from: the saved one.
    setError(RecordChangedErr);
    // From here 89 is the saved error, and the duplicate key set next is only the current one. A
    // warning that looked at the current code would show the long text.
    SaveErrorAndRollBack();
    setError(DupKeyErr);
    ShowWarning(WarningUpdateFailed, "roster");
    EXPECT_EQ(lastText(), changed);

    // The warning before this one used up the saved error, so now both are clear and the code is
    // 0.
    clearError();
    ShowWarning(WarningUpdateFailed, "roster");
    EXPECT_EQ(lastText(), changed);

    setError(DupKeyErr);
    // The reverse of the case above: 40 is saved and 89 is current, so the long text with 40 must
    // appear.
    SaveErrorAndRollBack();
    setError(RecordChangedErr);
    ShowWarning(WarningUpdateFailed, "roster");
    EXPECT_EQ(lastText(),
              "An error (Creates Duplicate Key (40)) was experienced when attempting to update a "
              "record from the file.  Probable Cause: roster.");
}

// The same call is made twice with nothing in between. The first shows the saved 40 and uses it
// up; the second falls back to the current 33.
TEST_F(Warnings, SavedErrorShowsOnceThenTheCurrentOneAgain) {
    setError(DupKeyErr);
    SaveErrorAndRollBack();
    setError(NoRecordErr);  // what a later file operation leaves
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: Creates Duplicate "
              "Key (40).");
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: Record Not "
              "Available (33).");
}

TEST_F(Warnings, EveryWarningClearsTheSavedErrorEvenWhenItsTextDoesNotShowIt) {
    setError(DupKeyErr);
    SaveErrorAndRollBack();
    // Makes sure there is something to clear, so that the 0 after the warning means something.
    EXPECT_EQ(savedError().code, DupKeyErr);
    ShowWarning(WarningConfirmDelete);
    EXPECT_EQ(savedError().code, 0);
    setError(FileNotFoundErr);
    // Had the saved 40 lived on, this text would show it instead of 2.
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: File Not Found (2).");
}

// Uses the process's store, because SaveErrorAndRollBack takes no store to work on.
TEST_F(Warnings, SavedErrorSurvivesTheRollBackOfARealTransaction) {
    Store& store = Store::instance();
    DataFile scales(FileId::Scales, store);
    ASSERT_EQ(scales.create(), NoError);
    ASSERT_EQ(scales.open(), NoError);
    ASSERT_EQ(store.beginTransaction(1, {&scales}), NoError);
    scales.record().setString(scales::SCALE, "HO");
    ASSERT_EQ(scales.add(), NoError);
    // Set after the add, whose own result would otherwise be the current error. The text is the
    // caller's own, and the warning below must show it as given, followed by the code.
    setError(RecordChangedErr, "Record Changed By Another Station");

    SaveErrorAndRollBack();
    // The saved error must outlast the store's own work of rolling back, which is why it is
    // checked only after the transaction is known to be over.
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(scales.records(), 0);  // the add was rolled back
    EXPECT_EQ(savedError().code, RecordChangedErr);
    ShowWarning(WarningDeleteFailed, "scales");
    EXPECT_EQ(lastText(),
              "An error (Record Changed By Another Station (89)) was experienced when attempting "
              "to delete a record from the file scales.");
    scales.close();
}

// For a file system error the description takes the operating system's text and number rather than
// the general "File System Error" and its code: ENOSPC gives "Handle Disk Full (339)".
TEST_F(Warnings, FileSystemErrorShowsTheOperatingSystemsTextAndNumber) {
    setOsError(ENOSPC);
    ShowWarning(WarningFileAccess, "ROSTER");
    EXPECT_EQ(lastText(), "File (ROSTER) could not be opened.  Error: Handle Disk Full (339).");

    setOsError(EACCES);
    SaveErrorAndRollBack();
    // With the current error gone, 305 can come only from the saved one, so saving must keep the
    // operating system's part too.
    clearError();
    ShowWarning(WarningFileAccess, "ROSTER");
    EXPECT_EQ(lastText(), "File (ROSTER) could not be opened.  Error: Access Denied (305).");
}

// The tables hold these two texts with a blank at the end, as the ErrorTexts tests show. Kept, it
// would put two blanks before the number: "Parameters  (78)".
TEST_F(Warnings, DescriptionDropsTrailingBlanksOfTheTexts) {
    setError(78);
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: Invalid Number Of "
              "Parameters (78).");
    setOsError(ENOTSUP);
    SaveErrorAndRollBack();
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: Not Supported "
              "(350).");
}

// The limit covers the text and the number in parentheses together. With 200 characters of text
// the number disappears altogether; the full stop after the 150 belongs to the warning's sentence,
// not to the description.
TEST_F(Warnings, DescriptionIsCutAt150Characters) {
    const std::string longText(200, 'x');
    setError(NotInFormatErr, longText);
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(), "An error was experienced during the update of record.  Error: " +
                              std::string(150, 'x') + ".");

    // 147 characters of text leave room for " (5" only.
    setError(NotInFormatErr, std::string(147, 'y'));
    // 147 characters plus the three of " (5" make 150, so the cut falls inside the number.
    EXPECT_EQ(errorDescription(lastError()), std::string(147, 'y') + " (5");
}

// The code appears twice: the text made for an unknown code already ends with it, and the
// description adds it in parentheses as for any other code.
TEST_F(Warnings, UnknownCodeShowsUnknownErrorPostedWithTheCode) {
    setError(99);
    ShowWarning(WarningAddFailed);
    EXPECT_EQ(lastText(),
              "An error was experienced during the update of record.  Error: Unknown Error "
              "Posted : 99 (99).");
}

// The argument stands at the very end of this text, so its blanks would otherwise end the whole
// message.
TEST_F(Warnings, TrailingBlanksOfTheWholeTextAreRemoved) {
    ShowWarning(WarningDuplicateKey, "ros:autonumber   ");
    EXPECT_EQ(lastText(),
              "Adding this record creates a duplicate entry for the key:ros:autonumber");
}

// The first argument is used twice, in capitals for the transaction framed and as passed at the
// start of the last sentence.
TEST_F(Warnings, TransactionKindNamesTheOperationUpperCaseThenUnchanged) {
    setError(LogTransactionErr);
    ShowWarning(WarningTransactionFailed, "Delete", "rrcat");
    EXPECT_EQ(lastText(),
              "Error: (Unable To Log Transaction (48)) attempting to frame the DELETE transaction "
              "on rrcat.  Delete transaction cancelled.");
}

// Halt ends the process, so it can be tested only in a child; the pattern needs to match just a
// part of what the child writes to stderr.
TEST(Halt, ShowsTheHaltBoxAndExitsWithStatus1) {
    EXPECT_EXIT(
        {
            ScriptedMessageBoxes boxes;
            Halt("Disk Error");
        },
        ::testing::ExitedWithCode(1), "Halt: Disk Error");
}

// No boxes are made here, yet the same line must reach stderr, so the reason for a halt is not
// lost without a screen.
TEST(Halt, WithoutInstalledBoxesWritesToStderr) {
    EXPECT_EXIT(Halt("Disk Error"), ::testing::ExitedWithCode(1), "Halt: Disk Error");
}

// The two 1s are the OK button, once as the only button and once as the default.
TEST(Halt, BoxIsCaptionHaltStopIconAndOk) {
    EXPECT_EQ(describe(haltBox("Invalid Key!")), "Halt|stop|1|1|Invalid Key!");
}

// Without boxes nobody can answer, so the default is returned: No for saving changes and Cancel
// for deleting, neither of which changes a record.
TEST(FallbackBoxes, AnswerTheDefaultButton) {
    EXPECT_EQ(ShowWarning(WarningSaveChanges), ButtonNo);
    EXPECT_EQ(ShowWarning(WarningConfirmDelete), ButtonCancel);
}

struct ErrnoCase {
    int err;
    int32_t osCode;
    std::string text;
};

// Several errno values may share one code, as EACCES and EPERM both give 305, so the mapping
// cannot be turned back into an errno. The texts are compared as the table holds them, with the
// blank after "Not Supported ".
TEST(ErrorTexts, ErrnoMapsOntoTheOperatingSystemTable) {
    const ErrnoCase cases[] = {
        {ENOENT, 302, "File Not Found"},
        {ENOTDIR, 303, "Path Not Found"},
        {EMFILE, 304, "Too Many Open Files"},
        {EACCES, 305, "Access Denied"},
        {EPERM, 305, "Access Denied"},
        {EBADF, 306, "Invalid Handle"},
        {ENOMEM, 308, "Insufficient Memory"},
        {EINVAL, 387, "Invalid Parameter"},
        {EROFS, 319, "Write Protect"},
        {EIO, 331, "General Failure"},
        {EBUSY, 332, "Sharing Violation"},
        {EAGAIN, 333, "Lock Violation"},
        {EDEADLK, 333, "Lock Violation"},
        {ENOSPC, 339, "Handle Disk Full"},
        {EDQUOT, 339, "Handle Disk Full"},
        {EEXIST, 380, "File Already Exists"},
        {ENOSYS, 350, "Not Supported "},
        {ENAMETOOLONG, 324, "Invalid Length"},
        {EXDEV, 317, "Not Same Device"},
        {ENODEV, 355, "Device Does Not Exist"},
        {ETIMEDOUT, 359, "Unexpected Network Error"},
        {ECONNRESET, 359, "Unexpected Network Error"},
        {EILSEQ, 391, "Unknown Error"},
    };
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(osCodeFromErrno(c.err), c.osCode);
        EXPECT_EQ(osErrorText(c.osCode), c.text);
        // The error keeps both levels: the store's general code and text, and beside them the
        // operating system's pair, which is the one the warnings show.
        setOsError(c.err);
        EXPECT_EQ(lastError().code, FileSystemErr);
        EXPECT_EQ(lastError().text, "File System Error");
        EXPECT_EQ(lastError().osCode, c.osCode);
        EXPECT_EQ(lastError().osText, c.text);
    }
    // This test has no fixture to clean up after it, and the last row's error would stay current
    // for whatever runs next.
    clearError();
}

// Pins the raw texts, trailing blanks included, since only the description removes them. A code
// the table lacks, such as 1 or 314, gets a text that names it, while 0, no error, gives an empty
// text.
TEST(ErrorTexts, StoreCodes) {
    EXPECT_EQ(errorText(2), "File Not Found");
    EXPECT_EQ(errorText(46), "Key File Must Be Rebuilt");
    EXPECT_EQ(errorText(53), "Not A Velmora Data File");
    EXPECT_EQ(errorText(78), "Invalid Number Of Parameters ");
    EXPECT_EQ(errorText(96), "Remote Object Not Found");
    EXPECT_EQ(errorText(1), "Unknown Error Posted : 1");
    EXPECT_EQ(errorText(0), "");
    EXPECT_EQ(osErrorText(314), "Unknown Error Posted : 314");
    EXPECT_EQ(osErrorText(350), "Not Supported ");
}

}  // namespace
}  // namespace velmora::data
