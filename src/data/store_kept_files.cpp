/*
 * Takes the readings that show whether a closed data file has changed: its stamp from the file
 * system and SQLite's data_version.
 */
#include "data/store_kept_files.h"

#include <sys/stat.h>

namespace velmora::data {

bool stampFile(const std::string& path, FileStamp* stamp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    constexpr int64_t NsPerSecond = 1000000000;
    *stamp = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
              static_cast<int64_t>(st.st_size),
              static_cast<int64_t>(st.st_mtim.tv_sec) * NsPerSecond + st.st_mtim.tv_nsec,
              static_cast<int64_t>(st.st_ctim.tv_sec) * NsPerSecond + st.st_ctim.tv_nsec};
    return true;
}

int readDataVersion(sqlite3* db, sqlite3_stmt* pragma, int64_t* version) {
    // Without a statement the connection's last error is the answer, so no other call on db may
    // come between.
    if (!pragma)
        return sqlite3_extended_errcode(db);
    int rc = sqlite3_step(pragma);
    if (rc == SQLITE_ROW)
        *version = sqlite3_column_int64(pragma, 0);
    else
        rc = sqlite3_extended_errcode(db);
    sqlite3_reset(pragma);
    return rc;
}

std::string dataVersionSql(const std::string& schema) {
    return "PRAGMA " + schema + ".data_version";
}

}  // namespace velmora::data
