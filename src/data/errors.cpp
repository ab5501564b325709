/*
 * Turns error codes into texts and holds the one error state that the last operation left. The
 * setters replace all four parts of that state together, so the code, the text and the
 * operating-system part always belong to the same event. A system failure takes two steps: its
 * errno is mapped to a 300-based number, and that number is looked up for its text. The state has
 * no lock and relies on one procedure running program code at a time.
 */
#include "data/errors.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace velmora::data {
namespace {

// One row of either table. The text is a view of a literal, so the tables need no set-up at run
// time.
struct CodeText {
    int32_t code;
    std::string_view text;
};

// Some texts end in a blank on purpose: the description trims it, the table keeps it.
constexpr CodeText storeTexts[] = {
    {2, "File Not Found"},
    {3, "Path Not Found"},
    {4, "Too Many Open Files"},
    {5, "Access Denied"},
    {7, "Memory Corrupted"},
    {8, "Insufficient Memory"},
    {30, "Entry Not Found"},
    {32, "File Is Already Locked"},
    {33, "Record Not Available"},
    {35, "Record Not Found"},
    {36, "Invalid Data File"},
    {37, "File Not Open"},
    {38, "Invalid Key File"},
    {40, "Creates Duplicate Key"},
    {43, "Record Is Already Held"},
    {45, "Invalid Filename"},
    {46, "Key File Must Be Rebuilt"},
    {47, "Invalid Record Declaration"},
    {48, "Unable To Log Transaction"},
    {52, "File Already Open"},
    {53, "Not A Velmora Data File"},
    {54, "No Create Attribute"},
    {55, "File Must Be Shared"},
    {56, "LOGOUT Already Active"},
    {57, "Invalid Memo File"},
    {63, "Exclusive Access Required"},
    {64, "Sharing Violation"},
    {65, "Unable To ROLLBACK Transaction"},
    {73, "Memo File Missing"},
    {75, "Invalid Field Type Descriptor"},
    {76, "Invalid Index String"},
    {77, "Unable To Access Index"},
    {78, "Invalid Number Of Parameters "},
    {79, "Unsupported Data Type In File"},
    {80, "Unsupported File Driver Function"},
    {81, "Unknown Error Posted"},
    {88, "Invalid Key Length"},
    {89, "Record Changed By Another Station"},
    {90, "File System Error"},
    {91, "LOGOUT Not Active"},
    {92, "BUILD In Progress"},
    {93, "BUILD Cancelled"},
    {94, "Record Limit Exceeded"},
    {95, "Server Not Found"},
    {96, "Remote Object Not Found"},
    {97, "Restore Not Finished: Finish Or Undo It With arcsafe.exe -r"},
    {98, "Restore Running: Try Again When arcsafe.exe Has Finished"},
};

// Kept apart from the store's texts because the same failure has a number in each: a missing file
// is 2 there and 302 here.
constexpr CodeText osTexts[] = {
    {301, "Invalid Function"},
    {302, "File Not Found"},
    {303, "Path Not Found"},
    {304, "Too Many Open Files"},
    {305, "Access Denied"},
    {306, "Invalid Handle"},
    {307, "Memory Corrupted"},
    {308, "Insufficient Memory"},
    {309, "Invalid Memory Block"},
    {310, "Invalid Environment"},
    {311, "Invalid Format"},
    {312, "Invalid Access"},
    {313, "Invalid Data"},
    {315, "Invalid Drive"},
    {316, "Invalid Operation For Current Directory"},
    {317, "Not Same Device"},
    {318, "No More Files"},
    {319, "Write Protect"},
    {320, "Invalid Unit"},
    {321, "Device Not Ready"},
    {322, "Invalid Command"},
    {323, "Media Checksum Failed"},
    {324, "Invalid Length"},
    {325, "Seek Location Inaccessible"},
    {326, "Not DOS Disk"},
    {327, "Sector Not Found"},
    {328, "Out Of Paper"},
    {329, "Write Fault"},
    {330, "Read Fault"},
    {331, "General Failure"},
    {332, "Sharing Violation"},
    {333, "Lock Violation"},
    {334, "Wrong Disk"},
    {335, "FCB Unavailable"},
    {336, "Sharing Buffer Exceeded"},
    {337, "Code Page Mismatched"},
    {338, "Handle EOF"},
    {339, "Handle Disk Full"},
    {350, "Not Supported "},
    {351, "REM Not List"},
    {352, "Duplicate Name Encountered"},
    {353, "Invalid Network Path"},
    {354, "Network Busy"},
    {355, "Device Does Not Exist"},
    {356, "Too Many Commands"},
    {357, "Adapter/Hardware Failure"},
    {358, "Invalid Network Response"},
    {359, "Unexpected Network Error"},
    {360, "Invalid REM Adapter"},
    {361, "Print Queue Full"},
    {362, "No Spool Space"},
    {363, "Print Cancelled"},
    {364, "Network Name Deleted"},
    {365, "Network Access Denied"},
    {366, "Invalid Device Type"},
    {367, "Invalid Network Name"},
    {368, "Too Many Names"},
    {369, "Too Many Sessions"},
    {370, "Sharing Paused"},
    {371, "Request Not Accepted"},
    {372, "Network Redirection Paused"},
    {380, "File Already Exists"},
    {381, "Duplicate FCB"},
    {382, "Cannot Make"},
    {383, "Fail Critical Error"},
    {384, "Out Of Structures"},
    {385, "Already Assigned"},
    {386, "Invalid Password"},
    {387, "Invalid Parameter"},
    {388, "Network Write Fault"},
    {390, "System Component Not Loaded"},
    {391, "Unknown Error"},
};

// Takes either table, whatever its length, and searches it from the front, so the order of the
// rows does not affect the result. A code without a row still gives a text that shows its number:
// 99, the filter error, reads "Unknown Error Posted : 99".
std::string lookUp(const auto& table, int32_t code) {
    for (const CodeText& entry : table) {
        if (entry.code == code)
            return std::string(entry.text);
    }
    return std::string("Unknown Error Posted") + " : " + std::to_string(code);
}

// Starts out as no error.
ErrorState state;

}  // namespace

// Code 0 is no error at all: it has no text rather than an "unknown" one.
std::string errorText(int32_t code) {
    return code == NoError ? std::string() : lookUp(storeTexts, code);
}

std::string osErrorText(int32_t osCode) {
    // Zero gets no special treatment here, unlike in errorText: it gives "Unknown Error Posted :
    // 0". The setters that record no system error therefore empty that text themselves.
    return lookUp(osTexts, osCode);
}

// Several errno values may share one number, so the mapping cannot be turned back. A new case
// should give a number that osTexts has, or its text becomes the unknown one.
int32_t osCodeFromErrno(int err) {
    switch (err) {
        case ENOENT:
            return 302;
        // A part of the path that is not a directory counts as a missing path, not a missing file.
        case ENOTDIR:
            return 303;
        case EMFILE:
        case ENFILE:
            return 304;
        case EACCES:
        case EPERM:
            return 305;
        case EBADF:
            return 306;
        case ENOMEM:
            return 308;
        case EINVAL:
            return 387;
        case EROFS:
            return 319;
        case EIO:
            return 331;
        case EBUSY:
            return 332;
        // The two names have the same value on many systems, and a switch may not hold the same
        // case twice; hence the preprocessor test. The same goes for EOPNOTSUPP and ENOTSUP
        // further down.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        // A deadlock found while waiting for a lock is reported like a lock that is already taken.
        case EDEADLK:
            return 333;
        // A used-up quota stops writing just as a full disk does, so both give the same number.
        case ENOSPC:
        case EDQUOT:
            return 339;
        case EEXIST:
            return 380;
        case ENOSYS:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        case EOPNOTSUPP:
#endif
        case ENOTSUP:
            return 350;
        case ENAMETOOLONG:
            return 324;
        case EXDEV:
            return 317;
        case ENXIO:
        case ENODEV:
            return 355;
        // Failures of the network or of a remote file system share one number; the exact cause is
        // not kept in the error state.
        case ETIMEDOUT:
        case ECONNRESET:
        case ECONNREFUSED:
        case ECONNABORTED:
        case EHOSTUNREACH:
        case EHOSTDOWN:
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case ENOTCONN:
        case ESTALE:
        case ENOLINK:
        case EREMOTEIO:
            return 359;
        // Also takes 0, so a call without a real errno still yields an error number. Its text is
        // the table's "Unknown Error", without a number.
        default:
            return 391;
    }
}

// Refers to the live state, which the next operation overwrites. To keep an error across other
// calls, copy the ErrorState.
const ErrorState& lastError() {
    return state;
}

int32_t errorCode() {
    return state.code;
}

// Empties the system part as well, so that an earlier disk error does not appear beside a new
// store error. Code 0 leaves an empty text.
void setError(int32_t code) {
    state.code = code;
    state.text = errorText(code);
    state.osCode = 0;
    state.osText.clear();
}

// The text is stored as given, without a look in the table, so it need not match the usual one for
// this code.
void setError(int32_t code, std::string text) {
    state.code = code;
    state.text = std::move(text);
    state.osCode = 0;
    state.osText.clear();
}

// For ENOSPC the state becomes code 90 with "File System Error", and system code 339 with "Handle
// Disk Full". The errno comes in as an argument because later library calls may change the global
// one.
void setOsError(int osErrno) {
    state.code = FileSystemErr;
    state.text = errorText(FileSystemErr);
    // Must come before the next line, which looks up the text by this number.
    state.osCode = osCodeFromErrno(osErrno);
    state.osText = osErrorText(state.osCode);
}

// Puts back a copy taken from lastError(). This lets a caller run further operations after a
// failure, whose own success would clear the state, and still report the first error.
void setErrorState(const ErrorState& kept) {
    state = kept;
}

void clearError() {
    // Resets every part to its default, which leaves the same state as setError(0).
    state = ErrorState{};
}

}  // namespace velmora::data
