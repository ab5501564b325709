#pragma once
// The data folder as the store reaches it: its path, its velmora.main and what lies where a
// data file should be.  Internal to the store.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "data/errors.h"

namespace velmora::data {

// The empty database every connection opens first.  A commit spanning two data files is
// atomic only when this is a real file of the data folder (its super-journal sits beside it).
inline constexpr std::string_view MainFileName = "velmora.main";

// The folder as an absolute path without doubled or trailing slashes and "." steps, so that
// no part of it is read as anything but a path ("//host", "file:").
std::string normalisedFolder(const std::string& directory);

// The URI under which SQLite opens a file: `mode` is "ro", "rw" or "rwc".
std::string databaseUri(const std::string& path, std::string_view mode);

// 0 when nothing is at `path` or a plain file is; otherwise 45 with a text that says what is
// there instead (a folder, a pipe or a device).
int refuseUnlessPlainFile(const std::string& path);

struct MainDatabase {
    sqlite3* db = nullptr;  // always open, so that the store can run and report
    // False when velmora.main exists but cannot be used: no data file may be opened then, or
    // a commit over two files would silently lose its atomicity.
    bool usable = true;
    ErrorState problem;  // why not
    // The folder cannot be written and holds no velmora.main: the files are read only.
    bool readOnlyFolder = false;
};

// Opens the folder's velmora.main through the file system `vfsName`, making it when missing;
// one that holds no database at all is replaced by a fresh one.
MainDatabase openMainDatabase(const std::string& folder, const char* vfsName);

}  // namespace velmora::data
