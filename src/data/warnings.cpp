/*
 * Turns a kind of warning, up to two names and the store's error into a message box, and hands
 * back the answer or ends the process. SaveErrorAndRollBack copies the error before the roll-back
 * can replace it; the next ShowWarning prefers that copy, clears it and looks up the kind's row in
 * the table. expand() fills in the row's text, and a row with a halt text leads on to Halt(),
 * which does not return. The kept error is one variable for the whole process, not one per store.
 */
#include "data/warnings.h"

#include <algorithm>

#include "data/message_boxes.h"
#include "data/nocase.h"
#include "data/record.h"
#include "data/store.h"

namespace velmora::data {
namespace {

// Counts the whole description, the code in parentheses included.
constexpr size_t DescriptionLimit = 150;
// Applies to the store's text and the operating system's text separately, each within the saved
// copy.
constexpr size_t SavedTextLimit = 255;

// One row of the table below. The views point at string literals, so a row owns nothing and stays
// valid as long as the program runs.
struct WarningDef {
    int kind;
    std::string_view caption;
    MessageIcon icon;
    int buttons;
    int defaultButton;
    std::string_view text;      // {error}, {1}, {2}, {1 upper}
    std::string_view haltText;  // the program ends after the box; empty: it returns
};

constexpr MessageIcon Exclamation = MessageIcon::Exclamation;
constexpr MessageIcon Question = MessageIcon::Question;

// Rows are found by their kind, not by their place, so their order is free and the numbers may
// have gaps. A new kind needs a row here, or it shows the general box of unknownWarning. The key
// warning has no halt text because its ending depends on the answer, which ShowWarning tests
// itself.
constexpr WarningDef warnings[] = {
    {WarningBadFile, "Invalid File", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) accessing {1}.  Press OK to end this application.", "Invalid File!"},
    {WarningBadKeys, "Invalid Key", Question, ButtonYes | ButtonNo, ButtonYes,
     "{1} key file is invalid.  Do you want to rebuild the key?", ""},
    {WarningKeyRepairFailed, "Key Rebuild Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) repairing key for {1}.  Press OK to end this application.",
     "Error Rebuilding Key!"},
    {WarningCreateFailed, "File Creation Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) creating {1}.  Press OK to end this application.", "File Creation Error!"},
    {WarningOpenAfterCreateFailed, "File Creation Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) opening created file:{1}.  Press OK to end this application.",
     "File Creation Error!"},
    {WarningDeleteRestricted, "Referential Integrity Delete Error", Exclamation, ButtonOk, ButtonOk,
     "This record is referenced from the file {1}.  This record cannot be deleted while these "
     "references exist.",
     ""},
    {WarningAddFailed, "Record Insert Error", Exclamation, ButtonOk, ButtonOk,
     "An error was experienced during the update of record.  Error: {error}.", ""},
    {WarningUpdateFailed, "Update Operation Error", Exclamation, ButtonOk, ButtonOk,
     "An error ({error}) was experienced when attempting to update a record from the file.  "
     "Probable Cause: {1}.",
     ""},
    {WarningSaveRetry, "Record Update Error", Exclamation, ButtonYes | ButtonNo | ButtonCancel,
     ButtonCancel,
     "An error was experienced changing this record.  Do you want to try to save again?", ""},
    {WarningDeleteFailed, "Delete Operation Error", Exclamation, ButtonOk, ButtonOk,
     "An error ({error}) was experienced when attempting to delete a record from the file {1}.",
     ""},
    {WarningDeleteRetry, "Record Update Error", Exclamation, ButtonYes | ButtonNo | ButtonCancel,
     ButtonCancel,
     "An error was experienced deleting this record.  Do you want to try to save again?", ""},
    {WarningInsertNotAllowed, "Invalid Request", Exclamation, ButtonOk, ButtonOk,
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     ""},
    {WarningDeleteNotAllowed, "Invalid Request", Exclamation, ButtonOk, ButtonOk,
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     ""},
    {WarningDuplicateKey, "Duplicate Key Error", Exclamation, ButtonOk, ButtonOk,
     "Adding this record creates a duplicate entry for the key:{1}", ""},
    {WarningNumberingFailed, "Auto Increment Error", Exclamation, ButtonRetry | ButtonCancel,
     ButtonCancel, "Attempts to automatically number this record have failed.  Error: {error}.",
     ""},
    {WarningFileAccess, "File Access Error", Exclamation, ButtonOk, ButtonOk,
     "File ({1}) could not be opened.  Error: {error}.", ""},
    {WarningConfirmDelete, "Confirm Delete", Question, ButtonOk | ButtonCancel, ButtonCancel,
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     ""},
    {WarningSaveChanges, "Update Cancelled", Question, ButtonYes | ButtonNo | ButtonCancel,
     ButtonNo, "Do you want to save the changes to this record?", ""},
    {WarningTransactionFailed, "Transaction Framing Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) attempting to frame the {1 upper} transaction on {2}.  {1} transaction "
     "cancelled.",
     ""},
    {WarningRecordRetrieval, "Record Retrieval Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) attempting to access a record from the {1} file.  Returning to previous "
     "window.",
     ""},
    {WarningViewOpen, "View Open Error", Exclamation, ButtonOk, ButtonOk,
     "Error: ({error}) attempting to open the current VIEW. Filter and Range Limits ignored.", ""},
    {WarningRecordAdded, "Record Added", Question, ButtonYes | ButtonNo, ButtonYes,
     "This record has been added to the file. Do you want to add another record?", ""},
    {WarningRecordNotUpdated, "Record Was Not Updated", Exclamation, ButtonOk, ButtonOk,
     "This record was changed by another station. Those changes will now be displayed. Use the "
     "Ditto Button or Ctrl+' to recall your changes.",
     ""},
    {WarningFieldRequired, "Entry Required", Exclamation, ButtonOk, ButtonOk,
     "The {1} field is needed.  Enter a value before saving this record.", ""},
};

// Kind 15 says only this when the record was changed by another station (or nothing failed).
constexpr std::string_view ChangedByAnotherStation = "This record was changed by another station.";

// A kind the program never uses still gets a box, so that a slip shows instead of vanishing.
constexpr WarningDef unknownWarning = {0,        "Warning",           Exclamation, ButtonOk,
                                       ButtonOk, "Error: ({error}).", ""};

const WarningDef& warningDef(int kind) {
    auto found = std::find_if(std::begin(warnings), std::end(warnings),
                              [kind](const WarningDef& def) { return def.kind == kind; });
    return found == std::end(warnings) ? unknownWarning : *found;
}

// Code 0 means that nothing is kept, and ShowWarning then falls back on the current error.
ErrorState saved;

// Fills in a pattern in one pass from left to right. Inserted values are not scanned again, so a
// file name that happens to contain "{1}" is shown as it is. With "insert" as the first name, "{1
// upper} transaction on {2}.  {1}" begins with "INSERT" and ends with "insert".
std::string expand(std::string_view pattern, std::string_view error, std::string_view first,
                   std::string_view second) {
    struct Placeholder {
        std::string_view name;
        std::string value;
    };
    const Placeholder placeholders[] = {{"{error}", std::string(error)},
                                        {"{1 upper}", upperCaseAscii(first)},
                                        {"{1}", std::string(first)},
                                        {"{2}", std::string(second)}};
    std::string text;
    size_t at = 0;
    while (at < pattern.size()) {
        const Placeholder* match = nullptr;
        if (pattern[at] == '{') {
            for (const Placeholder& p : placeholders) {
                // The closing brace is part of each name, so "{1}" cannot match the beginning of
                // "{1 upper}" and the order of the list does not matter.
                if (pattern.substr(at, p.name.size()) == p.name) {
                    match = &p;
                    break;
                }
            }
        }
        if (match) {
            text += match->value;
            at += match->name.size();
        } else {
            // A brace that opens no known placeholder is copied like any other character.
            text += pattern[at++];
        }
    }
    return text;
}

// A text shorter than the limit comes back whole, since substr stops at the end.
std::string cut(std::string_view text, size_t limit) {
    return std::string(text.substr(0, limit));
}

}  // namespace

std::string errorDescription(const ErrorState& error) {
    // For a file system error the store's own code says little, so both the text and the number
    // are taken from the operating system's side. The two must be switched together, or the text
    // would stand beside the wrong code.
    const bool os = error.code == FileSystemErr;
    std::string description = std::string(trimRight(os ? error.osText : error.text)) + " (" +
                              std::to_string(os ? error.osCode : error.code) + ")";
    return cut(description, DescriptionLimit);
}

const ErrorState& savedError() {
    return saved;
}

int ShowWarning(int kind, std::string_view first, std::string_view second) {
    // This may refer to the saved error itself. The description and the code are therefore taken
    // as copies before the saved error is cleared; read afterwards, they would be those of an
    // empty error.
    const ErrorState& used = saved.code != 0 ? saved : lastError();
    const std::string description = errorDescription(used);
    const int32_t usedCode = used.code;
    saved = ErrorState{};

    const WarningDef& def = warningDef(kind);
    std::string_view pattern = def.text;
    // An update that failed because the record had changed, or with no error code at all, has no
    // cause worth naming. Only the text is replaced: caption, icon and buttons remain those of the
    // row.
    if (kind == WarningUpdateFailed && (usedCode == NoError || usedCode == RecordChangedErr)) {
        pattern = ChangedByAnotherStation;
    }
    MessageBox box{std::string(def.caption), def.icon, def.buttons, def.defaultButton,
                   std::string(trimRight(expand(pattern, description, first, second)))};
    const int answer = messageBoxes().show(box);

    // Reached after the user has closed the first box, so the halt box comes second. Nothing below
    // runs for these kinds.
    if (!def.haltText.empty())
        Halt(def.haltText);
    // Any answer but No counts as Yes, so a caller that gets control back may go on to rebuild the
    // key.
    if (kind == WarningBadKeys) {
        if (answer == ButtonNo)
            Halt("Invalid Key!");
        return ButtonYes;
    }
    return answer;
}

namespace {
// Before the process's store is first reached: making it may leave an error of its own.
void keepCurrentError() {
    // The current error is only referred to here, and the roll-back may write over it, so its
    // codes and texts are copied. An earlier copy that no warning has used yet is replaced.
    const ErrorState& current = lastError();
    saved = ErrorState{current.code, cut(current.text, SavedTextLimit), current.osCode,
                       cut(current.osText, SavedTextLimit)};
}
}  // namespace

void SaveErrorAndRollBack() {
    keepCurrentError();
    // The roll-back leaves its own result in the error state; the saved copy is apart from it.
    Store::instance().rollback();
}

void SaveErrorAndRollBack(Store& store) {
    // The error must be kept before the roll-back, as in the version for the process's own store.
    keepCurrentError();
    store.rollback();
}

void Halt(std::string_view text) {
    messageBoxes().halt(text);
    // The box only informs; this call is what ends the process and keeps the promise of
    // [[noreturn]].
    endProcessAfterHalt();
}

}  // namespace velmora::data
