#pragma once
// An unfinished restore of the data folder.  The archiver notes what it is about to swap in a
// marker file before it replaces the first data file and removes the note once the last one is
// in place; a marker that is still there means the folder may hold some files from the backup
// and some from before it.  Such a mixed set must not be worked on: whatever is written to it
// is lost when the restore is undone, and a file's records may not fit the others'.  Only the
// archiver can finish or undo the restore (it knows which files it wrote).
//
//   if (int code = refuseWhileRestorePending(directory)) return code;

#include <cstdint>
#include <string>

namespace velmora::data {

// The archiver's marker, in the data folder.  Its name is shared with arcsafe.exe.
inline constexpr char RestoreMarkerName[] = ".arcsafe-restore";

// Whether `directory` holds a restore marker, of whatever kind of file.
bool restorePending(const std::string& directory);

// NoError when no restore is pending; otherwise RestoreNotFinishedErr, with the text that tells
// the user how to finish or undo it, as the current error.
int32_t refuseWhileRestorePending(const std::string& directory);

}  // namespace velmora::data
