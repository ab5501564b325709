#pragma once
// The standard warnings: every failure of the record handling reaches the user through
// ShowWarning, by kind, with the current (or saved) store error in the text.  Some kinds end
// the program with a last "Halt" box.

#include <string>
#include <string_view>

#include "data/errors.h"

namespace velmora::data {

enum WarningKind : int {
    WarningBadFile = 1,
    WarningBadKeys = 2,
    WarningKeyRepairFailed = 3,
    WarningCreateFailed = 4,
    WarningOpenAfterCreateFailed = 5,
    WarningDeleteRestricted = 13,
    WarningAddFailed = 14,
    WarningUpdateFailed = 15,
    WarningSaveRetry = 16,
    WarningDeleteFailed = 17,
    WarningDeleteRetry = 18,
    WarningInsertNotAllowed = 19,
    WarningDeleteNotAllowed = 21,
    WarningDuplicateKey = 24,
    WarningNumberingFailed = 25,
    WarningFileAccess = 30,
    WarningConfirmDelete = 32,
    WarningSaveChanges = 33,
    WarningTransactionFailed = 34,
    WarningRecordRetrieval = 35,
    WarningViewOpen = 36,
    WarningRecordAdded = 37,
    WarningRecordNotUpdated = 38,
    // A lookup record is found in its list by its key field alone: a blank one could never be
    // shown, changed or deleted again, so it is not saved.
    WarningFieldRequired = 39,
};

// Shows the kind's box and returns the value of the button pressed (MessageButton).  Kind 2
// returns 2 unless answered No; kinds 1, 3, 4, 5 and kind 2 answered No end the program.
// Every call uses and clears the saved error, also when the kind's text does not show it.
int ShowWarning(int kind, std::string_view first = {}, std::string_view second = {});

// Keeps the current error for the next warning, then rolls back the store's transaction in
// progress (if any); whatever the roll-back leaves in the error state is not what the user
// sees next.
void SaveErrorAndRollBack();
// The same for the transaction of another store than the process's (velmora-data's, say).
class Store;
void SaveErrorAndRollBack(Store& store);

// The error the next warning reports instead of the current one; code 0 when none is kept.
const ErrorState& savedError();

// The last "Halt" box with `text`, then the process ends (exit status 1).
[[noreturn]] void Halt(std::string_view text);

// The error description a warning shows for `error`: text without trailing blanks, then its
// code in parentheses ("File Not Found (2)"); for code 90 the operating system's text and
// code.  At most 150 characters.
std::string errorDescription(const ErrorState& error);

}  // namespace velmora::data
