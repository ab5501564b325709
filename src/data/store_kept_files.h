#pragma once
// Data files that every instance has closed stay attached to the store's connection, so that
// opening one again finds its schema read, its statements prepared and its checks done.  One
// is taken up again only while nothing has touched it since it was closed: the same file under
// its name (device and inode, so a restore or a copy put in its place is seen), the same size
// and times, and no commit of another connection (another station's, another tool's) in the
// file's own change counter.  Otherwise it is detached and opened afresh.  Internal to the
// store.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace velmora::data {

// What the file system says of a file: which file it is, and the last change it knows of.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// False when the file cannot be looked at.
bool stampFile(const std::string& path, FileStamp* stamp);

// The connection's count of the commits other connections made to the attached file, read
// under a short read lock of it; SQLITE_ROW, or SQLite's code when the lock or the read failed.
int readDataVersion(sqlite3* db, sqlite3_stmt* pragma, int64_t* version);
// "PRAGMA <schema>.data_version"
std::string dataVersionSql(const std::string& schema);

// A file closed by its last instance and left attached.
struct KeptFile {
    FileStamp stamp;
    int64_t dataVersion = 0;
    bool internalIndexes = false;  // what the open found
};

}  // namespace velmora::data
