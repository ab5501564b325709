#include "integrity_check.h"

#include <sqlite3.h>

#include <string>

#include "data/store.h"
#include "data/store_photo_table.h"
#include "data/store_words.h"

namespace velmora::tool {
namespace {

// Every record and its memo read through the table alone, as a key rebuild reads them.
bool recordsReadBack(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM records NOT INDEXED", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// A connection of the check's own that changes nothing; null, the report saying why, when the
// file cannot be opened.
sqlite3* openReadOnly(const std::string& path, IntegrityReport* report) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        report->verdict = Integrity::RecordsDamaged;
        report->detail = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// One of the store's checks of what it keeps of its own in a file (the word index, the photos),
// on a connection of the check's own; sound for a file that keeps none.
IntegrityReport checkOwnObjects(const std::string& path, const data::FileDef& def,
                                bool (*keeps)(const data::FileDef&),
                                int (*check)(sqlite3*, const data::FileDef&, const std::string&,
                                             std::string*)) {
    IntegrityReport report;
    if (!keeps(def))
        return report;
    sqlite3* db = openReadOnly(path, &report);
    if (!db)
        return report;
    if (check(db, def, "main", &report.detail) != data::NoError)
        report.verdict = Integrity::KeysDamaged;
    sqlite3_close(db);
    return report;
}

}  // namespace

IntegrityReport checkIntegrity(const std::string& path, bool quick) {
    IntegrityReport report;
    sqlite3* db = openReadOnly(path, &report);
    if (!db)
        return report;
    // The check reads every page several times over; with SQLite's small default cache each
    // read is a system call again.
    std::string memory = "PRAGMA cache_size = -" + std::to_string(data::StoreCacheKiB) +
                         "; PRAGMA mmap_size = " + std::to_string(data::CheckMapBytes);
    sqlite3_exec(db, memory.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        int rows = 0, rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string line = text ? text : "";
            line = line.substr(0, line.find('\n'));
            ++rows;
            if (rows == 1 && line == "ok")
                sound = true;
            // "*** in database main ***" only says where the complaints that follow are.
            if (report.detail.empty() && line != "ok" && line.rfind("***", 0) != 0) {
                report.detail = line;
            }
        }
        if (rc != SQLITE_DONE || rows != 1)
            sound = false;
        if (!sound && report.detail.empty())
            report.detail = sqlite3_errmsg(db);
    } else {
        report.detail = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    if (sound) {
        report.detail.clear();
    } else {
        report.verdict = recordsReadBack(db) ? Integrity::KeysDamaged : Integrity::RecordsDamaged;
    }
    sqlite3_close(db);
    return report;
}

IntegrityReport checkWordIndexOf(const std::string& path, const data::FileDef& def) {
    return checkOwnObjects(path, def, data::keepsWordIndex, data::checkWordIndex);
}

IntegrityReport checkPhotosOf(const std::string& path, const data::FileDef& def) {
    return checkOwnObjects(path, def, data::keepsPhotos, data::checkPhotos);
}

}  // namespace velmora::tool
