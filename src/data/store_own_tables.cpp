/*
 * Keeps a revision counter and placeholder marks in tables beside a data file's records. The
 * functions named with Sql only build text for the caller to run; hasSchemaObject(),
 * ensureOwnTables() and carryOwnTables() work on the connection themselves. The schema name is
 * joined into the text because SQLite cannot bind one, so it must be a name that SQL takes as it
 * stands.
 */
#include "data/store_own_tables.h"

#include "data/errors.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

int run(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return NoError;
    return storeError(db, sqlite3_extended_errcode(db));
}

// The counter starts above every revision the records hold (a file of the earlier version
// counted each record's revisions from 1).
std::string seedRevisionSql(const std::string& schema) {
    return "INSERT INTO " + schema + ".x_revision (highest) SELECT coalesce(max(rev), 0) FROM " +
           schema + ".records WHERE NOT EXISTS (SELECT 1 FROM " + schema + ".x_revision)";
}

bool hasTable(sqlite3* db, const std::string& schema, const char* name) {
    return hasSchemaObject(db, schema, "table", name);
}

// False also stands for a failed prepare or step, so an unreadable table looks like an empty one.
bool hasRow(sqlite3* db, const std::string& schema, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT 1 FROM " + schema + "." + table + " LIMIT 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace

bool hasSchemaObject(sqlite3* db, const std::string& schema, const char* type, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql =
        "SELECT 1 FROM " + schema + ".sqlite_master WHERE type = ? AND name = ?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

std::string ownTablesSql(const std::string& schema) {
    // The records table must exist by the time this runs, since the seed reads it. With no records
    // the seed is 0, so the first revision given out is 1.
    return "CREATE TABLE IF NOT EXISTS " + schema + ".x_revision (highest INTEGER NOT NULL);" +
           seedRevisionSql(schema) + ";CREATE TABLE IF NOT EXISTS " + schema +
           ".x_placeholder (record INTEGER PRIMARY KEY, host TEXT NOT NULL, pid INTEGER NOT "
           "NULL, token TEXT NOT NULL, slot INTEGER NOT NULL);";
}

// An x_revision without a row counts as lacking, because nextRevisionSql() would then update
// nothing and return no revision.
int ensureOwnTables(sqlite3* db, const std::string& schema) {
    // Only a file that lacks something is written to: opening must not need a write lock.
    if (hasTable(db, schema, "x_revision") && hasRow(db, schema, "x_revision") &&
        hasTable(db, schema, "x_placeholder"))
        return NoError;
    return execInSavepoint(db, "x_own_tables", ownTablesSql(schema));
}

std::string nextRevisionSql(const std::string& schema) {
    // Counting up and reading back are one statement, so no other connection can come between
    // them: 41 becomes 42 and 42 is returned.
    return "UPDATE " + schema + ".x_revision SET highest = highest + 1 RETURNING highest";
}

std::string raiseRevisionSql(const std::string& schema) {
    // A value below the counter changes nothing: at 10, binding 7 leaves 10 and binding 12 gives
    // 12.
    return "UPDATE " + schema + ".x_revision SET highest = max(highest, ?)";
}

std::string markPlaceholderSql(const std::string& schema) {
    return "INSERT OR REPLACE INTO " + schema +
           ".x_placeholder (record, host, pid, token, slot) VALUES (?, ?, ?, ?, ?)";
}

std::string forgetPlaceholderSql(const std::string& schema) {
    return "DELETE FROM " + schema + ".x_placeholder WHERE record = ?";
}

std::string forgetAllPlaceholdersSql(const std::string& schema) {
    return "DELETE FROM " + schema + ".x_placeholder";
}

std::string placeholdersSql(const std::string& schema) {
    return "SELECT record, host, pid, token, slot FROM " + schema +
           ".x_placeholder ORDER BY record";
}

std::string removePlaceholderSql(const std::string& schema) {
    // Nothing is deleted when the mark is gone or names another host or pid. The mark itself
    // stays, for forgetPlaceholderSql() to remove.
    return "DELETE FROM " + schema + ".records WHERE rowid = ?1 AND EXISTS (SELECT 1 FROM " +
           schema + ".x_placeholder WHERE record = ?1 AND host = ?2 AND pid = ?3)";
}

// The new file must already hold its records and its own tables, since each step here only updates
// or adds to them.
int carryOwnTables(sqlite3* db, const std::string& to, const std::string& from) {
    // What the damaged file still tells of its counter is taken; the records' own revisions
    // are the floor, whatever it tells.
    if (hasTable(db, from, "x_revision")) {
        (void)run(db, "UPDATE " + to + ".x_revision SET highest = max(highest, (SELECT " +
                          "coalesce(max(highest), 0) FROM " + from + ".x_revision))");
    }
    if (hasTable(db, from, "x_placeholder")) {
        (void)run(db, "INSERT OR REPLACE INTO " + to + ".x_placeholder SELECT * FROM " + from +
                          ".x_placeholder");
    }
    // Only this step decides the result; the two above may fail on a damaged file. With the
    // highest record revision at 30, a counter carried over as 45 stays 45, and without one it is
    // raised to at least 30.
    return run(db, "UPDATE " + to + ".x_revision SET highest = max(highest, (SELECT " +
                       "coalesce(max(rev), 0) FROM " + to + ".records))");
}

}  // namespace velmora::data
