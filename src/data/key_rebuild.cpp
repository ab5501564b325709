#include "data/key_rebuild.h"

#include "data/errors.h"
#include "data/store_folder.h"
#include "data/store_own_tables.h"
#include "data/store_photo_table.h"
#include "data/store_schema.h"
#include "data/store_words.h"

namespace velmora::data {
namespace {

int run(sqlite3* db, const std::string& sql) {
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? NoError : storeError(db, sqlite3_extended_errcode(db));
}

// The keys dropped and made again in one transaction, checked before it is committed.
int rebuildInPlace(sqlite3* db, const FileDef& def, const std::string& schema) {
    int code = run(db, "BEGIN");
    if (code != NoError)
        return code;
    code = dropIndexes(db, def, schema);
    if (code == NoError)
        code = createIndexes(db, def, schema);
    if (code == NoError)
        code = rebuildWordIndex(db, def, schema);
    if (code == NoError)
        code = mendPhotos(db, def, schema);
    if (code == NoError)
        code = quickCheck(db, schema);
    if (code == NoError)
        code = run(db, "COMMIT");
    if (code != NoError) {
        ErrorState failure = lastError();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        setErrorState(failure);
    }
    return code;
}

// A whole new file built beside the damaged one from its records alone, then copied over it
// page by page in a single transaction of the damaged file: used when the old keys' pages
// are too damaged even to be freed.
int rebuildFromRecords(sqlite3* db, const FileDef& def, const std::string& schema,
                       const std::string& path) {
    sqlite3* fresh = nullptr;
    // A private temporary database: SQLite deletes it when it is closed.
    int rc = sqlite3_open_v2("", &fresh,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    int code = rc == SQLITE_OK ? createSchema(fresh, def, "main") : storeError(fresh, rc);
    if (code == NoError)
        code = dropIndexes(fresh, def, "main");
    if (code == NoError) {
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(fresh, "ATTACH DATABASE ? AS damaged", -1, &attach, nullptr);
        std::string uri = databaseUri(path, "ro");
        sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        code = sqlite3_step(attach) == SQLITE_DONE ? NoError
                                                   : storeError(fresh, sqlite3_errcode(fresh));
        sqlite3_finalize(attach);
    }
    if (code == NoError) {
        // The table alone is read: none of the damaged keys is touched.
        code = run(fresh, "INSERT INTO main.records SELECT * FROM damaged.records NOT INDEXED");
        if (code == NoError)
            code = carryOwnTables(fresh, "main", "damaged");
        if (code == NoError)
            code = carryPhotos(fresh, def, "main", "damaged");
        sqlite3_exec(fresh, "DETACH DATABASE damaged", nullptr, nullptr, nullptr);
    }
    if (code == NoError)
        code = createIndexes(fresh, def, "main");
    if (code == NoError)
        code = quickCheck(fresh, "main");
    if (code == NoError) {
        sqlite3_backup* copy = sqlite3_backup_init(db, schema.c_str(), fresh, "main");
        if (!copy) {
            code = storeError(db, sqlite3_extended_errcode(db));
        } else {
            rc = sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);  // a copy that failed is rolled back here
            if (rc != SQLITE_DONE)
                code = storeError(db, rc);
        }
    }
    sqlite3_close_v2(fresh);
    if (code == NoError)
        code = quickCheck(db, schema);
    return code;
}

}  // namespace

int rebuildKeysOf(sqlite3* db, const FileDef& def, const std::string& schema,
                  const std::string& path) {
    if (rebuildInPlace(db, def, schema) == NoError)
        return NoError;
    return rebuildFromRecords(db, def, schema, path);
}

}  // namespace velmora::data
