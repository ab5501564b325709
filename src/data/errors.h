#pragma once
// Error codes and texts of the record store.  Every file operation leaves a code for the
// calling procedure (0 = success); the caller tests it at once.  Operating-system failures
// are code 90 with the system's error as 300 + number.

#include <cstdint>
#include <string>

namespace velmora::data {

enum ErrorCode : int32_t {
    NoError = 0,
    FileNotFoundErr = 2,
    PathNotFoundErr = 3,
    TooManyOpenFilesErr = 4,
    AccessDeniedErr = 5,
    InsufficientMemoryErr = 8,
    EntryNotFoundErr = 30,
    IsLockedErr = 32,
    NoRecordErr = 33,  // next / previous ran off either end of the order
    RecordNotFoundErr = 35,
    InvalidDataFileErr = 36,
    FileNotOpenErr = 37,
    InvalidKeyFileErr = 38,
    DupKeyErr = 40,
    RecordHeldErr = 43,
    InvalidFilenameErr = 45,
    BadKeyErr = 46,  // keys must be rebuilt
    BadRecErr = 47,  // stored layout differs from the declared one
    LogTransactionErr = 48,
    IsOpenErr = 52,
    NotInFormatErr = 53,
    NoCreateErr = 54,
    InvalidMemoErr = 57,
    RollbackErr = 65,
    MemoMissingErr = 73,
    UnsupportedFunctionErr = 80,  // what the store of a server does not (yet) do
    UnknownErrorPostedErr = 81,
    RecordChangedErr = 89,
    FileSystemErr = 90,
    RecordLimitErr = 94,           // a file holds no further record (the model numbers are used up)
    ServerNotFoundErr = 95,        // the database server cannot be reached
    RemoteObjectNotFoundErr = 96,  // the server has no database of that name
    // The program's own, beyond the storage's codes: the archiver is restoring the data folder,
    // or a restore of it was cut short and must be finished or undone first.
    RestoreNotFinishedErr = 97,
    RestoreRunningErr = 98,
    // A view's filter that does not parse or names something unknown; the view reads unfiltered.
    FilterErr = 99,
};

// The operating system's failures are numbered as in the table the texts come from: 300 + n.
constexpr int32_t OsErrorBase = 300;

// The text shown for a store error code.  A code without a text gives
// "Unknown Error Posted : N".
std::string errorText(int32_t code);

// The text for an operating-system code (301 ... 391).  Unknown numbers give
// "Unknown Error Posted : N".
std::string osErrorText(int32_t osCode);

// Maps a POSIX errno onto the numbering of the operating-system table (e.g. ENOENT -> 302,
// EACCES -> 305, ENOSPC -> 339); anything without a counterpart is 391 "Unknown Error".
int32_t osCodeFromErrno(int err);

// The error state the last file operation left.
struct ErrorState {
    int32_t code = 0;
    std::string text;
    int32_t osCode = 0;
    std::string osText;
};

// The error of the last file operation, for the procedure that runs now.  Only one procedure
// runs program code at a time, so one state serves them all.
const ErrorState& lastError();
int32_t errorCode();
void setError(int32_t code);                    // text from the table; no OS error
void setError(int32_t code, std::string text);  // a text of the store's own (e.g. code 53)
void setOsError(int osErrno);                   // code 90 with the mapped OS code and text
void setErrorState(const ErrorState& state);    // an error kept from earlier, as it was
void clearError();

// What an operation returns: NoError with the error state cleared, or `code` with its text set.
inline int ok() {
    clearError();
    return NoError;
}
inline int refuse(int code) {
    setError(code);
    return code;
}

}  // namespace velmora::data
