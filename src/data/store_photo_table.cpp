#include "data/store_photo_table.h"

#include "data/errors.h"
#include "data/store_own_tables.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

// The order's uniqueness is the table's own constraint, not an index of its own: the keys'
// rebuild and a bulk load drop every index and make only the program's again.
std::string tableSql(const std::string& schema) {
    return "CREATE TABLE IF NOT EXISTS " + schema +
           ".x_photos (id INTEGER PRIMARY KEY, model INTEGER NOT NULL, place INTEGER NOT NULL, "
           "format TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, note TEXT NOT "
           "NULL DEFAULT '', thumbnail BLOB NOT NULL, photo BLOB NOT NULL, UNIQUE (model, place));";
}

std::string triggerSql(const std::string& schema) {
    return "CREATE TRIGGER IF NOT EXISTS " + schema +
           ".x_photos_ad AFTER DELETE ON records BEGIN DELETE FROM x_photos WHERE model = "
           "old.rowid; END;";
}

// The photos whose model is gone.
std::string orphansSql(const std::string& schema) {
    return " FROM " + schema + ".x_photos WHERE model NOT IN (SELECT rowid FROM " + schema +
           ".records)";
}

}  // namespace

bool keepsPhotos(const FileDef& def) {
    return def.id == FileId::Roster;
}

std::string photoTableSql(const FileDef& def, const std::string& schema) {
    return keepsPhotos(def) ? tableSql(schema) + triggerSql(schema) : "";
}

bool hasPhotoTable(sqlite3* db, const FileDef& def, const std::string& schema) {
    return !keepsPhotos(def) || (hasSchemaObject(db, schema, "table", "x_photos") &&
                                 hasSchemaObject(db, schema, "trigger", "x_photos_ad"));
}

int ensurePhotoTable(sqlite3* db, const FileDef& def, const std::string& schema) {
    // Only a file that lacks something is written to: opening must not need a write lock.
    if (hasPhotoTable(db, def, schema))
        return NoError;
    return execInSavepoint(db, "x_photos", photoTableSql(def, schema));
}

int carryPhotos(sqlite3* db, const FileDef& def, const std::string& to, const std::string& from) {
    if (!keepsPhotos(def) || !hasSchemaObject(db, from, "table", "x_photos"))
        return NoError;
    // Read through the table alone, as the records are: the damaged file's keys are not read.
    return execInSavepoint(db, "x_photos",
                           "INSERT INTO " + to + ".x_photos SELECT * FROM " + from +
                               ".x_photos NOT INDEXED WHERE model IN (SELECT rowid FROM " + to +
                               ".records)");
}

int checkPhotos(sqlite3* db, const FileDef& def, const std::string& schema, std::string* detail) {
    if (!keepsPhotos(def) || !hasSchemaObject(db, schema, "table", "x_photos"))
        return NoError;  // a file of the earlier version, which its next open brings up to date
    if (!hasSchemaObject(db, schema, "trigger", "x_photos_ad")) {
        *detail = "the photos are not deleted with their models (their trigger is missing)";
        setError(BadKeyErr);
        return BadKeyErr;
    }
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT count(*), count(DISTINCT model)" + orphansSql(schema);
    int64_t photos = -1, models = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        photos = sqlite3_column_int64(stmt, 0);
        models = sqlite3_column_int64(stmt, 1);
    }
    const int code = photos < 0 ? storeError(db, sqlite3_extended_errcode(db)) : int{NoError};
    sqlite3_finalize(stmt);
    if (code != NoError) {
        *detail = "the photos could not be read";
        return code;
    }
    if (photos == 0)
        return NoError;
    *detail = std::to_string(photos) + " photo" + (photos == 1 ? "" : "s") + " of " +
              std::to_string(models) + " model" + (models == 1 ? "" : "s") + " that do" +
              (models == 1 ? "es" : "") + " not exist";
    setError(BadKeyErr);
    return BadKeyErr;
}

int mendPhotos(sqlite3* db, const FileDef& def, const std::string& schema) {
    if (!keepsPhotos(def))
        return NoError;
    return execInSavepoint(db, "x_photos",
                           photoTableSql(def, schema) + "DELETE" + orphansSql(schema));
}

}  // namespace velmora::data
