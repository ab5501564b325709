/*
 * Keeps a full-text index (SQLite FTS5) of the roster's records inside the data file, so that
 * words can be sought without reading every record. A view gives the records' text, the index
 * table takes its words from that view, and three triggers on the records table carry later writes
 * into it. All the SQL is built from one list of fields in one order, which is how columns and
 * values come to match by position. Opening goes through ensureWordIndex, which makes and fills
 * all the parts together when one is lacking, under a savepoint that undoes a failed or stopped
 * filling. checkWordIndex makes a second index from the records in the temp schema and compares
 * the two.
 */
#include "data/store_words.h"

#include <algorithm>
#include <functional>

#include "data/errors.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

// Case and accents are folded, so "cafe" finds "Café". The kept index and the one checkWordIndex
// makes both take this setting; with different ones their word counts would disagree.
constexpr const char* Tokenizer = "unicode61 remove_diacritics 2";

// Several statements may come in one string; the first that fails ends the run, and those before
// it stay done. Work that must be all or nothing goes through underSavepoint.
int run(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return NoError;
    return storeError(db, sqlite3_extended_errcode(db));
}

// A quote inside the name is not doubled, so a name must not hold one.
std::string quotedName(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// What the index takes of a column: a number of 0 is a blank number, no word of the record.
std::string valueOf(const FileDef& def, int field, const std::string& row) {
    // `row` is "new.", "old." or empty, and stands before the quoted name: a number column N
    // becomes nullif(new."N", 0). The notes have field -1 and no entry in def.fields, hence the
    // test of the sign before the type.
    const std::string column = row + quotedName(wordIndexColumn(def, field));
    if (field >= 0 && def.fields[field].type != FieldType::String)
        return "nullif(" + column + ", 0)";
    return column;
}

// Begins with ", " so that it can follow rowid directly; where the list stands alone the caller
// cuts two characters off.
std::string columnList(const FileDef& def) {
    std::string out;
    for (int f : wordIndexFields(def)) out += ", " + quotedName(wordIndexColumn(def, f));
    return out;
}

// Same fields in the same order as columnList: an INSERT pairs the two by position.
std::string valueList(const FileDef& def, const std::string& row) {
    std::string out;
    for (int f : wordIndexFields(def)) out += ", " + valueOf(def, f, row);
    return out;
}

// The view blanks zero numbers through valueOf, as the triggers do. If the two differed, a rebuilt
// index would hold other words than one kept up by writes. Inside the view `records` has no schema
// name, because the file may be attached under another one next time.
std::string textViewSql(const FileDef& def, const std::string& schema) {
    std::string sql = "CREATE VIEW " + schema + ".x_words_text AS SELECT rowid";
    for (int f : wordIndexFields(def))
        sql += ", " + valueOf(def, f, "") + " AS " + quotedName(wordIndexColumn(def, f));
    return sql + " FROM records";
}

std::string indexTableSql(const FileDef& def, const std::string& schema, const std::string& name,
                          const std::string& content) {
    // A table with a named `content` stores the words but not the text, which FTS5 reads from
    // there by rowid when it needs it.
    return "CREATE VIRTUAL TABLE " + schema + "." + name + " USING fts5(" +
           columnList(def).substr(2) + ", content='" + content +
           "', content_rowid='rowid', tokenize='" + Tokenizer + "')";
}

std::string triggersSql(const FileDef& def, const std::string& schema) {
    // x_words stands without its schema because SQLite allows no qualified table name in an INSERT
    // inside a trigger.
    const std::string insertNew = "INSERT INTO x_words(rowid" + columnList(def) +
                                  ") VALUES (new.rowid" + valueList(def, "new.") + ");";
    // FTS5 keeps no copy of the text, so removing a record takes its 'delete' command with the
    // very values that were indexed; other values would leave stray words behind.
    const std::string deleteOld = "INSERT INTO x_words(x_words, rowid" + columnList(def) +
                                  ") VALUES ('delete', old.rowid" + valueList(def, "old.") + ");";
    // A write that leaves every indexed column as it was (a new cost, say) leaves the index be.
    std::string changed;
    // IS NOT compares nulls as values. With <> a change from or to null would give null, and the
    // trigger would not run.
    for (int f : wordIndexFields(def)) {
        const std::string column = quotedName(wordIndexColumn(def, f));
        changed +=
            std::string(changed.empty() ? "" : " OR ") + "old." + column + " IS NOT new." + column;
    }
    // An update takes the old words out before it puts the new ones in, as both usually belong to
    // the same rowid. A changed rowid counts as a change by itself, since the entries are filed
    // under it.
    return "CREATE TRIGGER " + schema + ".x_words_ai AFTER INSERT ON records BEGIN " + insertNew +
           " END;CREATE TRIGGER " + schema + ".x_words_ad AFTER DELETE ON records BEGIN " +
           deleteOld + " END;CREATE TRIGGER " + schema +
           ".x_words_au AFTER UPDATE ON records WHEN old.rowid IS NOT new.rowid OR " + changed +
           " BEGIN " + deleteOld + insertNew + " END";
}

// The names must match those in textViewSql, indexTableSql and triggersSql, and their number the
// placeholders in hasWordIndex; otherwise a complete file would look incomplete at each opening.
constexpr const char* Parts[] = {"x_words", "x_words_text", "x_words_ai", "x_words_ad",
                                 "x_words_au"};

// IF EXISTS lets this run on a file that holds any part of the set.
std::string dropSql(const std::string& schema) {
    return "DROP TRIGGER IF EXISTS " + schema + ".x_words_ai;DROP TRIGGER IF EXISTS " + schema +
           ".x_words_ad;DROP TRIGGER IF EXISTS " + schema + ".x_words_au;DROP TABLE IF EXISTS " +
           schema + ".x_words;DROP VIEW IF EXISTS " + schema + ".x_words_text;";
}

// Runs `work` under a savepoint: all of it, or nothing.  `work` may also clear `keep` to have
// what it did undone without a failure.
int underSavepoint(sqlite3* db, const std::function<int(bool* keep)>& work) {
    // Outside a transaction the savepoint is the transaction: undone, it is rolled back whole,
    // for a release would commit it, the file's change counter with it.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    if (int code = run(db, "SAVEPOINT x_words"))
        return code;
    bool keep = true;
    int code = work(&keep);
    // When `work` clears `keep`, the result is NoError although nothing remains of what it did;
    // the caller has to learn of the stop in its own way.
    if (code != NoError || !keep) {
        const ErrorState failure = lastError();
        if (outermost) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE closes it,
            // and the caller's transaction goes on with its earlier writes.
            sqlite3_exec(db, "ROLLBACK TO x_words", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE x_words", nullptr, nullptr, nullptr);
        }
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

int underSavepoint(sqlite3* db, const std::string& sql) {
    return underSavepoint(db, [&](bool*) { return run(db, sql); });
}

// `code` is written on failure and otherwise left alone, so several counts in a row can share one
// and be tested once at the end.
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

// The one switch for the whole index. For other files hasWordIndex says true, as nothing is
// lacking, and making, rebuilding and checking succeed without doing anything.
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
    // The column is named by the part after the colon: "AB:NAME" gives NAME. Without a colon find
    // returns npos, adding 1 wraps to 0, and the whole label is kept.
    std::string_view label = field < 0 ? def.memo.label : def.fields[field].label;
    return std::string(label.substr(label.find(':') + 1));
}

// Ends in a semicolon, so that ensureWordIndex can append the filling statement.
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
    // Names are counted and definitions are not compared, so a changed field list or tokenizer
    // does not by itself make an existing file lack anything. A query that fails counts as lacking
    // too.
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

namespace {

// Fills the empty index a run of record numbers at a time, telling `progress` after each; false
// when it stopped the filling.
bool fillInRuns(sqlite3* db, const FileDef& def, const std::string& schema,
                const IndexProgress& progress, int* code) {
    const std::string records = schema + ".records";
    // With no records both bounds are 0: one run finds nothing, and `progress` is told 0 of 0, so
    // it must not divide by the total.
    const int64_t total = countOf(db, "SELECT count(*) FROM " + records, code);
    const int64_t low = countOf(db, "SELECT ifnull(min(rowid), 0) FROM " + records, code);
    const int64_t high = countOf(db, "SELECT ifnull(max(rowid), 0) FROM " + records, code);
    // True means not stopped; the failure itself travels in `code`, which is enough for
    // underSavepoint to undo the work.
    if (*code != NoError)
        return true;
    // About a hundred runs, so that the progress moves by the percent.
    const int64_t step = std::max<int64_t>(256, (high - low + 1) / 100);
    const std::string sql = "INSERT INTO " + schema + ".x_words(rowid" + columnList(def) +
                            ") SELECT rowid" + columnList(def) + " FROM " + schema +
                            ".x_words_text WHERE rowid >= ?1 AND rowid < ?2";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        *code = storeError(db, sqlite3_extended_errcode(db));
        return true;
    }
    int64_t done = 0;
    bool going = progress(0, total);
    // Each run takes `from` up to but not including `from + step`, so none overlap or leave a gap.
    // Numbers 1 to 100000 give steps of 1000 and 100 runs; 1 to 5000 give the least step, 256, and
    // 20 runs.
    for (int64_t from = low; going && from <= high; from += step) {
        sqlite3_bind_int64(stmt, 1, from);
        sqlite3_bind_int64(stmt, 2, from + step);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            *code = storeError(db, sqlite3_extended_errcode(db));
            break;
        }
        // A statement must be reset before the next round can bind new bounds to it.
        sqlite3_reset(stmt);
        done += sqlite3_changes(db);
        // A false answer after the last run still counts as a stop, and the complete index is
        // undone.
        going = progress(std::min(done, total), total);
    }
    sqlite3_finalize(stmt);
    return going;
}

}  // namespace

int ensureWordIndex(sqlite3* db, const FileDef& def, const std::string& schema,
                    const IndexProgress& progress) {
    // Only a file that lacks something is written to: opening must not need a write lock.
    if (hasWordIndex(db, def, schema))
        return NoError;
    // A part that is there on its own (a trigger dropped by hand, say) is made again with the
    // rest, so that the index and its upkeep always come from this version.
    const std::string make = dropSql(schema) + wordIndexSql(def, schema);
    if (!progress) {
        return underSavepoint(
            db, make + "INSERT INTO " + schema + ".x_words(x_words) VALUES ('rebuild')");
    }
    // A stopped filling returns NoError with the file as it was before, so the next call starts
    // again from the beginning.
    return underSavepoint(db, [&](bool* keep) {
        int code = run(db, make);
        if (code == NoError)
            *keep = fillInRuns(db, def, schema, progress, &code);
        return code;
    });
}

int rebuildWordIndex(sqlite3* db, const FileDef& def, const std::string& schema) {
    if (!keepsWordIndex(def))
        return NoError;
    // ensureWordIndex fills what it makes, so no second rebuild is needed after it.
    if (!hasWordIndex(db, def, schema))
        return ensureWordIndex(db, def, schema);
    return run(db, "INSERT INTO " + schema + ".x_words(x_words) VALUES ('rebuild')");
}

// `detail` must point to a string; it is written when the result is not NoError.
int checkWordIndex(sqlite3* db, const FileDef& def, const std::string& schema,
                   std::string* detail) {
    if (!keepsWordIndex(def))
        return NoError;
    if (!hasWordIndex(db, def, schema)) {
        *detail = "the word index is missing";
        setError(BadKeyErr);
        return BadKeyErr;
    }
    // The fresh index reads the same view with the same columns and tokenizer, so a difference
    // comes from the kept index's contents. Everything made here is in temp, not in the data file.
    int code = run(db, dropSql("temp") + indexTableSql(def, "temp", "x_words_fresh", "") +
                           ";INSERT INTO temp.x_words_fresh(rowid" + columnList(def) +
                           ") SELECT rowid" + columnList(def) + " FROM " + schema +
                           ".x_words_text;"
                           "CREATE VIRTUAL TABLE temp.x_words_kept USING fts5vocab(" +
                           schema +
                           ", x_words, 'col');"
                           "CREATE VIRTUAL TABLE temp.x_words_made USING fts5vocab(temp, "
                           "x_words_fresh, 'col')");
    // FTS5 keeps the number of words per column of each record in its own "_docsize" table, in
    // `sz`.
    const std::string kept = schema + ".x_words_docsize", made = "temp.x_words_fresh_docsize";
    // Every word's number of records and of occurrences in each column.
    const std::string words =
        "SELECT (SELECT count(*) FROM (SELECT * FROM temp.x_words_kept EXCEPT SELECT * FROM "
        "temp.x_words_made)) + (SELECT count(*) FROM (SELECT * FROM temp.x_words_made EXCEPT "
        "SELECT * FROM temp.x_words_kept))";
    // These count entries apart, not records: a record missing from one side adds 1, while one
    // present in both with different counts adds 2, once from each direction.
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
    // Dropped after a failure too, or the next check on this connection could not make them again.
    // The vocabulary tables go before the index they read.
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

// The expressions the index is fed with, for a query over the records table. Just for a file that
// keeps a word index: with no fields the list is empty and substr(2) throws.
std::string wordTextColumns(const FileDef& def) {
    return valueList(def, "").substr(2);
}

std::string wordMatchSql(const std::string& schema) {
    // The parameter is an FTS5 query and not plain text: quotes, AND, OR and * have their meaning
    // there, and a malformed one fails when the statement is stepped.
    return "SELECT rowid FROM " + schema + ".x_words WHERE x_words MATCH ?1";
}

}  // namespace velmora::data
