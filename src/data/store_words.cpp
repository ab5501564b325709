#include "data/store_words.h"

#include "data/errors.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

constexpr const char* Tokenizer = "unicode61 remove_diacritics 2";

int run(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return NoError;
    return storeError(db, sqlite3_extended_errcode(db));
}

std::string quotedName(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// What the index takes of a column: a number of 0 is a blank number, no word of the record.
std::string valueOf(const FileDef& def, int field, const std::string& row) {
    const std::string column = row + quotedName(wordIndexColumn(def, field));
    if (field >= 0 && def.fields[field].type != FieldType::String)
        return "nullif(" + column + ", 0)";
    return column;
}

std::string columnList(const FileDef& def) {
    std::string out;
    for (int f : wordIndexFields(def)) out += ", " + quotedName(wordIndexColumn(def, f));
    return out;
}

std::string valueList(const FileDef& def, const std::string& row) {
    std::string out;
    for (int f : wordIndexFields(def)) out += ", " + valueOf(def, f, row);
    return out;
}

std::string textViewSql(const FileDef& def, const std::string& schema) {
    std::string sql = "CREATE VIEW " + schema + ".x_words_text AS SELECT rowid";
    for (int f : wordIndexFields(def))
        sql += ", " + valueOf(def, f, "") + " AS " + quotedName(wordIndexColumn(def, f));
    return sql + " FROM records";
}

std::string indexTableSql(const FileDef& def, const std::string& schema, const std::string& name,
                          const std::string& content) {
    return "CREATE VIRTUAL TABLE " + schema + "." + name + " USING fts5(" +
           columnList(def).substr(2) + ", content='" + content +
           "', content_rowid='rowid', tokenize='" + Tokenizer + "')";
}

std::string triggersSql(const FileDef& def, const std::string& schema) {
    const std::string insertNew = "INSERT INTO x_words(rowid" + columnList(def) +
                                  ") VALUES (new.rowid" + valueList(def, "new.") + ");";
    const std::string deleteOld = "INSERT INTO x_words(x_words, rowid" + columnList(def) +
                                  ") VALUES ('delete', old.rowid" + valueList(def, "old.") + ");";
    // A write that leaves every indexed column as it was (a new cost, say) leaves the index be.
    std::string changed;
    for (int f : wordIndexFields(def)) {
        const std::string column = quotedName(wordIndexColumn(def, f));
        changed +=
            std::string(changed.empty() ? "" : " OR ") + "old." + column + " IS NOT new." + column;
    }
    return "CREATE TRIGGER " + schema + ".x_words_ai AFTER INSERT ON records BEGIN " + insertNew +
           " END;CREATE TRIGGER " + schema + ".x_words_ad AFTER DELETE ON records BEGIN " +
           deleteOld + " END;CREATE TRIGGER " + schema +
           ".x_words_au AFTER UPDATE ON records WHEN old.rowid IS NOT new.rowid OR " + changed +
           " BEGIN " + deleteOld + insertNew + " END";
}

constexpr const char* Parts[] = {"x_words", "x_words_text", "x_words_ai", "x_words_ad",
                                 "x_words_au"};

std::string dropSql(const std::string& schema) {
    return "DROP TRIGGER IF EXISTS " + schema + ".x_words_ai;DROP TRIGGER IF EXISTS " + schema +
           ".x_words_ad;DROP TRIGGER IF EXISTS " + schema + ".x_words_au;DROP TABLE IF EXISTS " +
           schema + ".x_words;DROP VIEW IF EXISTS " + schema + ".x_words_text;";
}

// Runs `sql` under a savepoint: all of it, or nothing.
int underSavepoint(sqlite3* db, const std::string& sql) {
    if (int code = run(db, "SAVEPOINT x_words"))
        return code;
    int code = run(db, sql);
    if (code != NoError) {
        const ErrorState failure = lastError();
        sqlite3_exec(db, "ROLLBACK TO x_words", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE x_words", nullptr, nullptr, nullptr);
        setErrorState(failure);
        return code;
    }
    code = run(db, "RELEASE x_words");
    if (code != NoError) {
        // Outside a transaction the release is the commit; one that failed must not stay open.
        const ErrorState failure = lastError();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        setErrorState(failure);
    }
    return code;
}

int64_t countOf(sqlite3* db, const std::string& sql, int* code) {
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        n = sqlite3_column_int64(stmt, 0);
    }
    if (n < 0)
        *code = storeError(db, sqlite3_extended_errcode(db));
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace

bool keepsWordIndex(const FileDef& def) {
    return def.id == FileId::Roster;
}

const std::vector<int>& wordIndexFields(const FileDef& def) {
    namespace ros = roster;
    // Every text field and the notes (-1), and the numbers a collector looks a model up by.
    static const std::vector<int> rosterFields{
        ros::PROMFGR,     ros::RECORDNUMBER, ros::PROMODEL, ros::PROROAD,  ros::PRONUMBER,
        ros::MODSCALE,    ros::MODMFGR,      ros::MODMODEL, ros::MODROAD,  ros::MODNUMBER,
        ros::MODMATERIAL, ros::MODPAINT,     ros::LOCATION, ros::CATEGORY, -1};
    static const std::vector<int> none;
    return keepsWordIndex(def) ? rosterFields : none;
}

std::string wordIndexColumn(const FileDef& def, int field) {
    std::string_view label = field < 0 ? def.memo.label : def.fields[field].label;
    return std::string(label.substr(label.find(':') + 1));
}

std::string wordIndexSql(const FileDef& def, const std::string& schema) {
    if (!keepsWordIndex(def))
        return "";
    return textViewSql(def, schema) + ";" + indexTableSql(def, schema, "x_words", "x_words_text") +
           ";" + triggersSql(def, schema) + ";";
}

bool hasWordIndex(sqlite3* db, const FileDef& def, const std::string& schema) {
    if (!keepsWordIndex(def))
        return true;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql =
        "SELECT count(*) FROM " + schema + ".sqlite_master WHERE name IN (?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int n = 1;
    for (const char* part : Parts) sqlite3_bind_text(stmt, n++, part, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW &&
                       sqlite3_column_int(stmt, 0) == static_cast<int>(std::size(Parts));
    sqlite3_finalize(stmt);
    return found;
}

int ensureWordIndex(sqlite3* db, const FileDef& def, const std::string& schema) {
    // Only a file that lacks something is written to: opening must not need a write lock.
    if (hasWordIndex(db, def, schema))
        return NoError;
    // A part that is there on its own (a trigger dropped by hand, say) is made again with the
    // rest, so that the index and its upkeep always come from this version.
    return underSavepoint(db, dropSql(schema) + wordIndexSql(def, schema) + "INSERT INTO " +
                                  schema + ".x_words(x_words) VALUES ('rebuild')");
}

int rebuildWordIndex(sqlite3* db, const FileDef& def, const std::string& schema) {
    if (!keepsWordIndex(def))
        return NoError;
    if (!hasWordIndex(db, def, schema))
        return ensureWordIndex(db, def, schema);
    return run(db, "INSERT INTO " + schema + ".x_words(x_words) VALUES ('rebuild')");
}

int checkWordIndex(sqlite3* db, const FileDef& def, const std::string& schema,
                   std::string* detail) {
    if (!keepsWordIndex(def))
        return NoError;
    if (!hasWordIndex(db, def, schema)) {
        *detail = "the word index is missing";
        setError(BadKeyErr);
        return BadKeyErr;
    }
    int code = run(db, dropSql("temp") + indexTableSql(def, "temp", "x_words_fresh", "") +
                           ";INSERT INTO temp.x_words_fresh(rowid" + columnList(def) +
                           ") SELECT rowid" + columnList(def) + " FROM " + schema +
                           ".x_words_text;"
                           "CREATE VIRTUAL TABLE temp.x_words_kept USING fts5vocab(" +
                           schema +
                           ", x_words, 'col');"
                           "CREATE VIRTUAL TABLE temp.x_words_made USING fts5vocab(temp, "
                           "x_words_fresh, 'col')");
    const std::string kept = schema + ".x_words_docsize", made = "temp.x_words_fresh_docsize";
    // Every word's number of records and of occurrences in each column.
    const std::string words =
        "SELECT (SELECT count(*) FROM (SELECT * FROM temp.x_words_kept EXCEPT SELECT * FROM "
        "temp.x_words_made)) + (SELECT count(*) FROM (SELECT * FROM temp.x_words_made EXCEPT "
        "SELECT * FROM temp.x_words_kept))";
    int64_t recordsApart = 0, wordsApart = 0;
    if (code == NoError) {
        // Every record's number of words in each column, both ways round.
        recordsApart = countOf(db,
                               "SELECT (SELECT count(*) FROM (SELECT id, sz FROM " + kept +
                                   " EXCEPT SELECT id, sz FROM " + made +
                                   ")) + (SELECT count(*) FROM (SELECT id, sz FROM " + made +
                                   " EXCEPT SELECT id, sz FROM " + kept + "))",
                               &code);
    }
    if (code == NoError)
        wordsApart = countOf(db, words, &code);
    const ErrorState failure = lastError();
    sqlite3_exec(db,
                 "DROP TABLE IF EXISTS temp.x_words_kept;DROP TABLE IF EXISTS "
                 "temp.x_words_made;DROP TABLE IF EXISTS temp.x_words_fresh",
                 nullptr, nullptr, nullptr);
    if (code != NoError) {
        setErrorState(failure);
        *detail = "the word index could not be read";
        return code;
    }
    if (recordsApart == 0 && wordsApart == 0)
        return NoError;
    *detail = "the word index disagrees with the records (" + std::to_string(recordsApart) +
              " record entries, " + std::to_string(wordsApart) + " word counts)";
    setError(BadKeyErr);
    return BadKeyErr;
}

std::string wordTextColumns(const FileDef& def) {
    return valueList(def, "").substr(2);
}

std::string wordMatchSql(const std::string& schema) {
    return "SELECT rowid FROM " + schema + ".x_words WHERE x_words MATCH ?1";
}

}  // namespace velmora::data
