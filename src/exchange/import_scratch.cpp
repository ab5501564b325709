#include "exchange/import_scratch.h"

#include <sqlite3.h>

namespace velmora::exchange {

ImportScratch::ImportScratch() {
    // An empty name is a temporary database of the connection's own, on disk once it outgrows
    // the small cache.
    if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    const char* setup =
        "PRAGMA cache_size = -2048; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
        "CREATE TABLE met(kind INTEGER, value BLOB, line INTEGER, PRIMARY KEY(kind, value))"
        " WITHOUT ROWID; BEGIN";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO met VALUES(?, ?, ?)", -1, &insert_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT line FROM met WHERE kind = ? AND value = ?", -1, &find_,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert_);
        sqlite3_finalize(find_);
        sqlite3_close(db_);
        db_ = nullptr;
        insert_ = find_ = nullptr;
    }
}

ImportScratch::~ImportScratch() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(find_);
    sqlite3_close(db_);
}

int64_t ImportScratch::meet(int kind, std::string_view value, int64_t line) {
    if (!db_)
        return -1;
    sqlite3_bind_int(insert_, 1, kind);
    sqlite3_bind_blob(insert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 3, line);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE)
        return -1;
    if (sqlite3_changes(db_) == 1)
        return 0;
    sqlite3_bind_int(find_, 1, kind);
    sqlite3_bind_blob(find_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    int64_t first = -1;
    if (sqlite3_step(find_) == SQLITE_ROW)
        first = sqlite3_column_int64(find_, 0);
    sqlite3_reset(find_);
    return first;
}

}  // namespace velmora::exchange
