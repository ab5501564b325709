/*
 * Turns a file's definition into SQLite schema and query text, and moves values between records,
 * key tuples, statement parameters and position strings. createSchema and checkSchema use the same
 * generators for the layout text and the key indexes, so a change to that text makes existing
 * files fail the check. readSql and the bind functions form pairs: the parameters must be bound in
 * the order in which the conditions were written. readRow and readRowTuple likewise depend on the
 * column order of selectColumns. storeError turns SQLite's result codes into store codes and sets
 * the error state to match.
 */
#include "data/store_schema.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <span>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/store_folder.h"
#include "data/store_own_tables.h"
#include "data/store_photo_table.h"
#include "data/store_totals.h"
#include "data/store_words.h"

namespace velmora::data {
namespace {

// The name goes in as it is, without doubling quotes inside it, so a field name must not contain a
// double quote.
std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string table(const std::string& schema) {
    return schema + ".records";
}

// A column has a single collation. One key that ignores case is enough to make it NOCASE; a key
// that tells case apart then names its own collation in term().
bool columnIsNocase(const FileDef& def, int field) {
    for (const KeyDef& k : def.keys) {
        for (int c : k.components) {
            if (c == field && k.nocase)
                return true;
        }
    }
    return false;
}

// A key component as a term of an index, an ORDER BY or a comparison.  The column carries the
// collation of its keys; a key that compares otherwise says so.
std::string term(const FileDef& def, const KeyDef& key, int field) {
    // If a text field is in one key that ignores case and in another that does not, the column is
    // NOCASE and the second key's term becomes "F" COLLATE BINARY. Index, ORDER BY and comparison
    // must all use this spelling, or SQLite cannot match them to the index.
    std::string t = quoted(def.fields[field].name());
    if (def.fields[field].type == FieldType::String && key.nocase != columnIsNocase(def, field)) {
        t += key.nocase ? " COLLATE NOCASE" : " COLLATE BINARY";
    }
    return t;
}

// The suffix is repeated after each term because DESC applies to a single term: a backward order
// over two fields needs "A" DESC, "B" DESC.
std::string joinTerms(const FileDef& def, const KeyDef& key, std::string_view suffix) {
    std::string out;
    for (int c : key.components) {
        if (!out.empty())
            out += ", ";
        out += term(def, key, c);
        out += suffix;
    }
    return out;
}

// The condition that leaves all-blank records out of an opt key.  Reads in that key's order
// repeat it word for word, so that SQLite can use the partial index.
std::string optCondition(const FileDef& def, const KeyDef& key) {
    // For a text field A and a number B this gives NOT ("A" = '' AND "B" = 0), so a record with
    // just one of the two filled in is still in the index.
    std::string out = "NOT (";
    bool first = true;
    for (int c : key.components) {
        if (!first)
            out += " AND ";
        first = false;
        out += quoted(def.fields[c].name());
        out += def.fields[c].type == FieldType::String ? " = ''" : " = 0";
    }
    return out + ")";
}

std::string placeholders(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
    return out;
}

// The order is a contract with the row readers: record number at column 0, revision at 1, the
// fields from 2 on, and the memo last.
std::string selectColumns(const FileDef& def) {
    std::string out = "rowid, rev";
    for (const FieldDef& f : def.fields) out += ", " + quoted(f.name());
    if (def.hasMemo())
        out += ", " + quoted(def.memo.label.substr(def.memo.label.find(':') + 1));
    return out;
}

std::string memoColumn(const FileDef& def) {
    // The column is named by the part of the label after its colon. A label without a colon is
    // used whole, because npos + 1 wraps to 0.
    return quoted(def.memo.label.substr(def.memo.label.find(':') + 1));
}

std::string indexName(const KeyDef& key) {
    return "k_" + std::string(key.name());
}

int execAll(sqlite3* db, const std::string& sql) {
    // sqlite3_exec stops at the first statement that fails and leaves those before it done.
    // Undoing them is left to the caller's transaction or savepoint.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? NoError : storeError(db, sqlite3_extended_errcode(db));
}

// Reads back what appendHex wrote. Text of odd length, or a pair such as "4g", gives no value
// instead of a partial one.
std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        // The end pointer is checked too, because from_chars succeeds after a single digit when
        // the second character is none.
        if (r.ec != std::errc() || r.ptr != text.data() + i + 2)
            return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // The loop runs one step past the end so that the last part is kept. "P;5" gives two parts,
    // "P;" gives "P" and an empty part, and an empty text gives one empty part.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

template <typename T>
bool parseNumber(std::string_view s, T* out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    // The number must take up the whole text: "12x" is refused, and so are an empty text and a
    // value too large for the type.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int storeError(sqlite3* db, int rc) {
    // The low byte of an extended code is its primary code, so the finer kinds of busy or
    // read-only results fall into the same cases.
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            setError(IsLockedErr);
            return IsLockedErr;
        case SQLITE_NOTADB:
            setError(NotInFormatErr);
            return NotInFormatErr;
        case SQLITE_CORRUPT:
            setError(InvalidDataFileErr);
            return InvalidDataFileErr;
        case SQLITE_CONSTRAINT:
            // Telling a duplicate from another constraint needs the extended code, so callers pass
            // sqlite3_extended_errcode. Another broken constraint, such as NOT NULL, leaves the
            // switch and is reported as a file system error.
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
                setError(DupKeyErr);
                return DupKeyErr;
            }
            break;
        case SQLITE_NOMEM:
            setError(InsufficientMemoryErr);
            return InsufficientMemoryErr;
        case SQLITE_FULL:
            setOsError(ENOSPC);
            return FileSystemErr;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: {
            // The operating system's own reason is preferred. SQLite may refuse without any failed
            // system call, and the error number is then 0, so EACCES stands in for it.
            int err = db ? sqlite3_system_errno(db) : 0;
            setOsError(err ? err : EACCES);
            return FileSystemErr;
        }
        default:
            break;
    }
    // Codes without a case of their own end here, with EIO when the system gives no reason.
    int err = db ? sqlite3_system_errno(db) : 0;
    setOsError(err ? err : EIO);
    return FileSystemErr;
}

// The values take the form in which bindRecord stores them, trimmed text in UTF-8 and decimals as
// whole units, so that they can be compared directly with the columns.
KeyTuple keyTuple(const FileDef& def, int key, const Record& record) {
    KeyTuple out;
    for (int c : def.keys[key].components) {
        KeyValue v;
        if (def.fields[c].type == FieldType::String) {
            v.isText = true;
            v.text = cp1252ToUtf8(record.trimmed(c));
        } else {
            v.number = record.decimal(c).units();
        }
        out.push_back(std::move(v));
    }
    return out;
}

// Matches optCondition: a tuple that is blank here belongs to a record that an opt key's index
// leaves out.
bool tupleIsBlank(const KeyTuple& tuple) {
    for (const KeyValue& v : tuple) {
        if (v.isText ? !v.text.empty() : v.number != 0)
            return false;
    }
    return true;
}

std::string schemaName(const FileDef& def) {
    return std::string(def.lowerLabel());
}

// A text field of size 30 adds ";NAME:S30" and a decimal of size 7 with 2 places adds
// ";NAME:D7.2". checkLayout compares the whole text, so a renamed, moved or resized field counts
// as another layout.
std::string layoutSignature(const FileDef& def) {
    std::string out = std::string(def.label) + " " + std::to_string(def.recordSize);
    for (const FieldDef& f : def.fields) {
        out += ";" + std::string(f.name()) + ":";
        switch (f.type) {
            case FieldType::String:
                out += "S" + std::to_string(f.size);
                break;
            case FieldType::Decimal:
                out += "D" + std::to_string(f.size) + "." + std::to_string(f.places);
                break;
            case FieldType::Real:
                out += "R8";
                break;
        }
    }
    if (def.hasMemo())
        out += ";" + std::string(def.memo.label) + ":M" + std::to_string(def.memo.size);
    return out;
}

std::vector<std::pair<std::string, std::string>> indexStatements(const FileDef& def,
                                                                 const std::string& schema) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const KeyDef& k : def.keys) {
        // checkSchema compares this text with the one SQLite kept, so even a changed space makes
        // existing indexes fail. The schema stands before the index name alone, since SQLite takes
        // the table from the same schema.
        std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          schema + "." + indexName(k) + " ON records (" + joinTerms(def, k, "") +
                          ")";
        if (k.opt)
            sql += " WHERE " + optCondition(def, k);
        out.emplace_back(indexName(k), sql);
    }
    return out;
}

namespace {
// The components a Beyond read compares: the key's, less an equal range's field.
KeyDef beyondComponents(const KeyDef& key, const ReadRange& range) {
    // For a key of A, B and C with an equal range on B, the comparison is over A and C.
    KeyDef compared = key;
    if (const int at = rangeComponent(key, range); at >= 0)
        compared.components.erase(compared.components.begin() + at);
    return compared;
}

// Where the last compared component stands in the key.
int beyondLast(const KeyDef& key, const ReadRange& range) {
    // With three components the last one compared is at 2, or at 1 when the range holds the third.
    // A key whose single component is the range's gives -1, which beyondSeekable rules out before
    // it asks.
    const int n = static_cast<int>(key.components.size());
    return rangeComponent(key, range) == n - 1 ? n - 2 : n - 1;
}
}  // namespace

// Returns -1 both for a range that is not an equality and for a field that is not in the key, so a
// caller can treat the two alike.
int rangeComponent(const KeyDef& key, const ReadRange& range) {
    if (range.kind != ReadRange::Kind::Equal)
        return -1;
    for (size_t i = 0; i < key.components.size(); ++i) {
        if (key.components[i] == range.field)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {
// Internal indexes are told from the program's keys by their prefix.
constexpr std::string_view InternalPrefix = "x_";

bool isInternalName(std::string_view name) {
    return name.substr(0, InternalPrefix.size()) == InternalPrefix;
}
}  // namespace

std::string internalIndexName(const FileDef& def, const InternalIndex& x) {
    return std::string(InternalPrefix) + std::string(def.keys[x.key].name()) + "_" +
           std::string(def.fields[x.field].name());
}

const std::vector<InternalIndex>& internalIndexes(const FileDef& def) {
    // The roster is browsed by railroad order within one category (the category browses and
    // the insurance listing).
    static const std::vector<InternalIndex> roster{{roster::STANDARD, roster::CATEGORY}};
    // The lists are static because callers get a reference to them.
    static const std::vector<InternalIndex> none;
    return def.id == FileId::Roster ? roster : none;
}

bool rangeSeekable(const FileDef& def, int key, int field) {
    // Letter case aside is what the equality of a filter leaves; a key that tells case apart
    // keeps such records apart.
    if (key < 0 || key >= static_cast<int>(def.keys.size()) || !def.keys[key].nocase)
        return false;
    // A range on the key's first component can seek in the key's own index. On a later component
    // it needs an internal index that leads with that field; without one the answer is no.
    const auto& components = def.keys[key].components;
    if (components.front() == field)
        return true;
    if (std::find(components.begin(), components.end(), field) == components.end())
        return false;
    for (const InternalIndex& x : internalIndexes(def)) {
        if (x.key == key && x.field == field)
            return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> internalIndexStatements(
    const FileDef& def, const std::string& schema) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const InternalIndex& x : internalIndexes(def)) {
        const KeyDef& k = def.keys[x.key];
        std::string name = internalIndexName(def, x);
        // The field held equal leads; the key's other components follow in their order, so
        // that the index reads in the key's order (SQLite drops a repeated column anyway).
        KeyDef rest = k;
        // For a key of A, B and C with the range on B, the index is made over B, A, C. With B held
        // equal, its entries then run in the order A, C, which is the key's order within the
        // range.
        std::erase(rest.components, x.field);
        std::string sql = "CREATE INDEX IF NOT EXISTS " + schema + "." + name + " ON records (" +
                          term(def, k, x.field) +
                          (rest.components.empty() ? "" : ", " + joinTerms(def, rest, "")) + ")";
        // Rows read in an opt key's order leave out the blank ones, so the internal index carries
        // the same condition and stays usable for those reads.
        if (k.opt)
            sql += " WHERE " + optCondition(def, k);
        out.emplace_back(std::move(name), std::move(sql));
    }
    // The totals' indexes join the list here, so that creating, probing and rebuilding treat them
    // like the others.
    for (auto& totals : totalsIndexStatements(def, schema)) out.push_back(std::move(totals));
    return out;
}

int ensureInternalIndexes(sqlite3* db, const FileDef& def, const std::string& schema) {
    auto statements = internalIndexStatements(def, schema);
    if (statements.empty())
        return NoError;
    // A file that has them all is not written to, so opening it needs no write lock.
    if (hasInternalIndexes(db, def, schema))
        return NoError;
    std::string missing;
    // All statements are run again, not just the missing ones: IF NOT EXISTS makes those for the
    // range indexes pass over what is there.
    for (auto& [name, sql] : statements) missing += sql + ";";
    if (missing.empty())
        return NoError;
    return execInSavepoint(db, "internal_indexes", missing);
}

// Runs the statements as a unit whether or not a transaction is open. Inside one, a failure undoes
// these statements alone and leaves the caller's earlier work in place.
int execInSavepoint(sqlite3* db, const std::string& name, const std::string& sql) {
    if (int code = execAll(db, "SAVEPOINT " + name))
        return code;
    int code = execAll(db, sql);
    if (code != NoError) {
        // The first failure is what the caller should see, so it is kept across the rollback.
        const ErrorState failure = lastError();
        sqlite3_exec(db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
        setErrorState(failure);
    }
    // The release is needed after a rollback too: ROLLBACK TO undoes the changes but leaves the
    // savepoint itself open.
    const int released = execAll(db, "RELEASE " + name);
    if (code == NoError && released != NoError) {
        // Outside a transaction the release is the commit; one that failed must not stay open.
        const ErrorState failure = lastError();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        setErrorState(failure);
        code = released;
    }
    return code;
}

// Looks up the names alone and does not compare the statements. A probe that cannot be prepared
// counts as a missing index, and a definition without internal indexes counts as complete.
bool hasInternalIndexes(sqlite3* db, const FileDef& def, const std::string& schema) {
    for (auto& [name, sql] : internalIndexStatements(def, schema)) {
        sqlite3_stmt* stmt = nullptr;
        std::string probe =
            "SELECT 1 FROM " + schema + ".sqlite_master WHERE type = 'index' AND name = ?";
        if (sqlite3_prepare_v2(db, probe.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (!found)
            return false;
    }
    return true;
}

int attachSchema(sqlite3* db, const std::string& path, const std::string& schema, bool create,
                 bool readOnly) {
    sqlite3_stmt* stmt = nullptr;
    // The path can be bound because ATTACH takes an expression there. The schema is an identifier,
    // which cannot be a parameter, so it becomes part of the text.
    std::string sql = "ATTACH DATABASE ? AS " + schema;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return storeError(db, sqlite3_extended_errcode(db));
    }
    // mode=rw makes SQLite refuse to create a missing file.
    std::string uri = databaseUri(path, create ? "rwc" : readOnly ? "ro" : "rw");
    // When `create` and `readOnly` are both set, `create` decides and the mode is rwc.
    sqlite3_bind_text(stmt, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    // Both error numbers are taken before the statement is finalized, because later calls on the
    // connection may replace them.
    int ext = sqlite3_extended_errcode(db);
    int sysErr = sqlite3_system_errno(db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE)
        return NoError;
    if ((rc & 0xFF) == SQLITE_CANTOPEN && create && sysErr == ENOENT) {
        // SQLite's last try was a read-only open; the real reason is the directory.
        std::string dir = path.substr(0, path.find_last_of('/') + 1);
        // access() gives the reason that is reported, such as EACCES for a folder that may not be
        // written to. A path without a slash has an empty folder part and stands for the current
        // directory.
        if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0)
            sysErr = errno;
    }
    // A missing file has a code of its own when the caller meant to open one. When it meant to
    // create one, the same failure is reported as a system error.
    if ((rc & 0xFF) == SQLITE_CANTOPEN && !create && sysErr == ENOENT) {
        setError(FileNotFoundErr);
        return FileNotFoundErr;
    }
    if ((rc & 0xFF) == SQLITE_CANTOPEN) {
        setOsError(sysErr ? sysErr : EACCES);
        return FileSystemErr;
    }
    return storeError(db, ext);
}

int createSchema(sqlite3* db, const FileDef& def, const std::string& schema) {
    std::string columns;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        columns += ", " + quoted(f.name());
        switch (f.type) {
            case FieldType::String:
                columns += " TEXT NOT NULL DEFAULT ''";
                // declaredColumns must name the same collation for the column, or checkColumns
                // would refuse a file just made.
                columns += columnIsNocase(def, static_cast<int>(i)) ? " COLLATE NOCASE" : "";
                break;
            case FieldType::Decimal:
                columns += " INTEGER NOT NULL DEFAULT 0";
                break;
            case FieldType::Real:
                columns += " REAL NOT NULL DEFAULT 0";
                break;
        }
    }
    if (def.hasMemo())
        columns += ", " + memoColumn(def) + " TEXT NOT NULL DEFAULT ''";
    // The journal mode is set before BEGIN because it belongs outside a transaction. Declaring
    // rowid as the primary key makes record numbers part of the stored data, so a VACUUM does not
    // renumber them.
    std::string sql = "PRAGMA " + schema +
                      ".journal_mode = DELETE;"
                      "BEGIN;"
                      "CREATE TABLE " +
                      schema +
                      ".velmora_meta (layout TEXT NOT NULL);"
                      "CREATE TABLE " +
                      table(schema) +
                      " (rowid INTEGER PRIMARY KEY, rev INTEGER NOT NULL DEFAULT 1" + columns +
                      ");" + ownTablesSql(schema) + wordIndexSql(def, schema);
    // The photo table's trigger is on the records table, so its statements must follow the one
    // that creates that table.
    sql += photoTableSql(def, schema);
    for (auto& [name, index] : indexStatements(def, schema)) sql += index + ";";
    for (auto& [name, index] : internalIndexStatements(def, schema)) sql += index + ";";
    int code = execAll(db, sql);
    // A failure midway leaves the transaction open, and the rollback ends it. execAll has already
    // turned the error into a code, so the rollback cannot hide it.
    if (code != NoError) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return code;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string insert = "INSERT INTO " + schema + ".velmora_meta (layout) VALUES (?)";
    sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr);
    // The layout is written in the same transaction as the tables, so no file is left with tables
    // but without the signature that checkLayout asks for.
    std::string layout = layoutSignature(def);
    sqlite3_bind_text(stmt, 1, layout.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        code = storeError(db, sqlite3_extended_errcode(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return code;
    }
    code = execAll(db, "COMMIT");
    // A COMMIT that fails, for example because the file is busy, can leave the transaction open,
    // and the connection must not keep it.
    if (code != NoError)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

int checkLayout(sqlite3* db, const FileDef& def, const std::string& schema) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT layout FROM " + schema + ".velmora_meta";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        int rc = sqlite3_extended_errcode(db);
        if ((rc & 0xFF) == SQLITE_ERROR) {  // no such table: a database, but not one of ours
            setError(BadRecErr);
            return BadRecErr;
        }
        return storeError(db, rc);
    }
    int rc = sqlite3_step(stmt);
    std::string layout;
    // A meta table without a row leaves the layout empty. That differs from any signature, which
    // at least holds the record size, so the file is refused with BadRecErr.
    if (rc == SQLITE_ROW) {
        layout = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    // A failed read is reported as such before the comparison, so that a busy or damaged file is
    // not taken for one with another layout.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return storeError(db, sqlite3_extended_errcode(db));
    if (layout != layoutSignature(def)) {
        setError(BadRecErr);
        return BadRecErr;
    }
    return NoError;
}

namespace {

// The defaults fit an ordinary field, which is NOT NULL and not part of the primary key, so such a
// column gives just its name, type and collation.
struct Column {
    std::string name;
    std::string type;
    std::string collation;
    bool notNull = true;
    bool key = false;
};

// The records table's columns as createSchema makes them.
std::vector<Column> declaredColumns(const FileDef& def) {
    // The rowid is declared without NOT NULL, and SQLite reports it so although a primary key of
    // this kind holds no NULL. It is also the one column marked as key.
    std::vector<Column> out{{"rowid", "INTEGER", "BINARY", false, true},
                            {"rev", "INTEGER", "BINARY"}};
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        switch (f.type) {
            case FieldType::String:
                out.push_back({std::string(f.name()), "TEXT",
                               columnIsNocase(def, static_cast<int>(i)) ? "NOCASE" : "BINARY"});
                break;
            case FieldType::Decimal:
                out.push_back({std::string(f.name()), "INTEGER", "BINARY"});
                break;
            case FieldType::Real:
                out.push_back({std::string(f.name()), "REAL", "BINARY"});
                break;
        }
    }
    if (def.hasMemo())
        out.push_back(
            {std::string(def.memo.label.substr(def.memo.label.find(':') + 1)), "TEXT", "BINARY"});
    return out;
}

// The records table holds the declared columns, in their order, with their types and the
// collations the keys compare by.  A missing column would not even fail a read: SQLite takes
// a quoted name it does not know for a text, and every record would read back as that text.
// Columns of the store's own (x_...) may follow.
int checkColumns(sqlite3* db, const FileDef& def, const std::string& schema) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "PRAGMA " + schema + ".table_xinfo(records)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return storeError(db, sqlite3_extended_errcode(db));
    std::vector<std::string> names;
    int rc;
    // The names are gathered in table order first; their properties are looked up once this
    // statement is closed.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return storeError(db, sqlite3_extended_errcode(db));
    const std::vector<Column> declared = declaredColumns(def);
    // Too few columns settles the matter at once. The loop then stops at the first column that
    // does not fit.
    bool sound = names.size() >= declared.size();
    for (size_t i = 0; sound && i < names.size(); ++i) {
        if (i >= declared.size()) {
            // A column behind the declared ones is accepted if its name has the internal prefix,
            // so the store can add columns without making files unreadable.
            sound = isInternalName(names[i]);
            continue;
        }
        const Column& want = declared[i];
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, key = 0, autoIncrement = 0;
        // The order of these tests matters: type and collation are set by the metadata call and
        // tested for null before a string_view is made from them.
        sound = names[i] == want.name &&
                sqlite3_table_column_metadata(db, schema.c_str(), "records", want.name.c_str(),
                                              &type, &collation, &notNull, &key,
                                              &autoIncrement) == SQLITE_OK &&
                type && std::string_view(type) == want.type && collation &&
                std::string_view(collation) == want.collation && (notNull != 0) == want.notNull &&
                (key != 0) == want.key;
    }
    if (!sound) {
        setError(BadRecErr);
        return BadRecErr;
    }
    return NoError;
}

}  // namespace

int checkSchema(sqlite3* db, const FileDef& def, const std::string& schema) {
    // The records' shape is checked before the keys. A wrong shape gives BadRecErr and a wrong
    // index gives BadKeyErr, so the code tells the caller which of the two failed.
    int code = checkLayout(db, def, schema);
    if (code == NoError)
        code = checkColumns(db, def, schema);
    if (code != NoError)
        return code;
    std::map<std::string, std::string> found;
    sqlite3_stmt* stmt = nullptr;
    // Indexes that SQLite makes by itself for a UNIQUE constraint, such as the photo table's, have
    // no statement text and are left out.
    std::string sql = "SELECT name, sql FROM " + schema +
                      ".sqlite_master WHERE type = 'index' AND sql IS NOT NULL";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return storeError(db, sqlite3_extended_errcode(db));
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Internal indexes are not counted, so a file that lacks them still passes.
        if (!isInternalName(name))
            found[name] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return storeError(db, sqlite3_extended_errcode(db));
    // SQLite keeps the statement text without the schema.  The whole text counts: a key that
    // lost its UNIQUE would let two models share a number.
    const std::string qualifier = schema + ".";
    auto expected = indexStatements(def, schema);
    // Equal counts, together with each expected index being found, also rule out an additional
    // index that is not internal.
    bool sound = found.size() == expected.size();
    for (auto& [name, index] : expected) {
        auto it = found.find(name);
        std::string unqualified = index;
        // With the schema "s", "CREATE INDEX s.k_N ON records" becomes "CREATE INDEX k_N ON
        // records", the form in which SQLite stores it. Just the first occurrence is removed,
        // which is the one before the index name.
        unqualified.erase(unqualified.find(qualifier), qualifier.size());
        if (it == found.end() || it->second != unqualified)
            sound = false;
    }
    if (!sound) {
        setError(BadKeyErr);
        return BadKeyErr;
    }
    return NoError;
}

// Drops the internal indexes along with the program's keys. It opens no transaction, so a caller
// that wants all or nothing must hold one.
int dropIndexes(sqlite3* db, const FileDef& def, const std::string& schema) {
    (void)def;
    std::vector<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    std::string sql =
        "SELECT name FROM " + schema + ".sqlite_master WHERE type = 'index' AND sql IS NOT NULL";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return storeError(db, sqlite3_extended_errcode(db));
    }
    // The names are collected and the statement is closed before the first drop, because SQLite
    // refuses to drop an index while a read of the schema table is still running.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    std::string drops;
    for (const std::string& n : names) drops += "DROP INDEX " + schema + "." + quoted(n) + ";";
    return drops.empty() ? NoError : execAll(db, drops);
}

// The program's indexes are created without IF NOT EXISTS, so one that still exists makes this
// fail; dropIndexes goes first.
int createIndexes(sqlite3* db, const FileDef& def, const std::string& schema) {
    std::string sql;
    for (auto& [name, index] : indexStatements(def, schema)) sql += index + ";";
    for (auto& [name, index] : internalIndexStatements(def, schema)) sql += index + ";";
    return execAll(db, sql);
}

namespace {
// Runs one of SQLite's checks, asked for its first complaint only: 46 when there is one.
int sqliteCheck(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        return storeError(db, sqlite3_extended_errcode(db));
    }
    int rc = sqlite3_step(stmt);
    // A sound file gives one row with the text "ok". Any other text, and a step that fails, counts
    // as unsound.
    bool sound =
        rc == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    if (!sound) {
        setError(BadKeyErr);
        return BadKeyErr;
    }
    return NoError;
}
}  // namespace

// The quick form does not compare the contents of the indexes with the table, which the full check
// below does at a higher cost.
int quickCheck(sqlite3* db, const std::string& schema) {
    return sqliteCheck(db, "PRAGMA " + schema + ".quick_check(1)");
}

int integrityCheck(sqlite3* db, const std::string& schema) {
    return sqliteCheck(db, "PRAGMA " + schema + ".integrity_check(1)");
}

std::string readSql(const FileDef& def, const std::string& schema, int key, ReadPart part,
                    bool forward, int held, const ReadRange& range, const std::string& also,
                    int limit) {
    // The conditions are collected in the order in which their parameters are bound: the range's
    // value, then those of the part, then those of `also` if it has any. For a key of A and B,
    // going forward after a row gives "A" = ? AND "B" = ? AND rowid > ? in the order "A", "B",
    // rowid.
    std::vector<std::string> where;
    std::string order;
    const char* dir = forward ? "" : " DESC";
    const char* after = forward ? " > ?" : " < ?";
    const char* from = forward ? " >= ?" : " <= ?";
    if (key >= 0) {
        const KeyDef& k = def.keys[key];
        // Without the index's own condition in the query, SQLite could not use the partial index
        // of an opt key.
        if (k.opt)
            where.push_back(optCondition(def, k));
        if (range.kind == ReadRange::Kind::Equal)
            where.push_back(term(def, k, range.field) + " = ?");
        else if (range.kind == ReadRange::Kind::NotBlank && !range.implied)
            where.push_back(term(def, k, range.field) + " > ''");
        auto equal = [&](size_t count) {
            for (size_t i = 0; i < count; ++i)
                where.push_back(term(def, k, k.components[i]) + " = ?");
        };
        switch (part) {
            case ReadPart::All:
                break;
            case ReadPart::FromValue: {
                // For a key of A, B and C with an equal range on B, the Same side compares (A, C),
                // while the other sides compare A alone.
                KeyDef compared = k;
                const char* op = forward ? ") >= (" : ") <= (";
                if (const int at = rangeComponent(k, range); at >= 0) {
                    // SQLite seeks a row value only over the columns after the equal ones: the
                    // range's field leaves the comparison (Same), or cuts it short.
                    if (range.side == ReadRange::Side::Same) {
                        compared.components.erase(compared.components.begin() + at);
                    } else {
                        compared.components.resize(static_cast<size_t>(at));
                        // A strict comparison passes over the whole run that shares the components
                        // before the range's field.
                        if (range.side == ReadRange::Side::Beyond)
                            op = forward ? ") > (" : ") < (";
                    }
                }
                // A range on the first component cuts the comparison down to nothing. The
                // condition is then left out, since SQL has no empty row value, and the range's
                // equality alone decides where the read starts.
                if (!compared.components.empty()) {
                    where.push_back("(" + joinTerms(def, compared, "") + op +
                                    placeholders(compared.components.size()) + ")");
                }
                break;
            }
            // Among records with the same key values the record number decides, so a row's exact
            // place is its key values held equal plus a bound on rowid.
            case ReadPart::AfterRow:
            case ReadPart::FromRow:
                equal(k.components.size());
                where.push_back(std::string("rowid") + (part == ReadPart::AfterRow ? after : from));
                break;
            // Continues after a run. For a key of A and B, one held component gives "A" = ? AND
            // "B" > ?, and none held gives "A" > ?. Reading AfterRow first and then Past with
            // fewer components held goes through the rest of the key in order.
            case ReadPart::Past:
                equal(static_cast<size_t>(held));
                where.push_back(term(def, k, k.components[held]) + after);
                break;
            case ReadPart::Beyond: {
                // Every component but the range's held one, compared at or past the least
                // value beyond the run: a row value seeks exactly, where "> run" would land on
                // the run's start and pass its records one by one.
                const KeyDef compared = beyondComponents(k, range);
                where.push_back("(" + joinTerms(def, compared, "") +
                                (forward ? ") >= (" : ") <= (") +
                                placeholders(compared.components.size()) + ")");
                break;
            }
        }
        // The record number ends the order and turns with the direction, so records with equal
        // keys have a definite sequence and a backward read is the exact reverse of a forward one.
        order = joinTerms(def, k, dir) + ", rowid" + dir;
    } else {
        // Without a key the record number is the whole order, so Past means the same as AfterRow
        // and FromValue the same as FromRow.
        if (part == ReadPart::AfterRow || part == ReadPart::Past)
            where.push_back(std::string("rowid") + after);
        if (part == ReadPart::FromRow || part == ReadPart::FromValue)
            where.push_back(std::string("rowid") + from);
        order = std::string("rowid") + dir;
    }
    if (!also.empty())
        where.push_back(also);
    std::string sql = "SELECT " + selectColumns(def) + " FROM " + table(schema);
    // A range over a field that does not begin the key reads the store's own index for it;
    // SQLite's planner, without figures of the file, might read the key's and sort instead.
    if (key >= 0 && range.active() && def.keys[key].components.front() != range.field) {
        // INDEXED BY makes the prepare fail when the index does not exist, so the internal indexes
        // must be in place before such a read.
        for (const InternalIndex& x : internalIndexes(def)) {
            if (x.key == key && x.field == range.field)
                sql += " INDEXED BY " + internalIndexName(def, x);
        }
    }
    for (size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
    sql += " ORDER BY " + order;
    // A limit of 0 or less means no limit.
    return limit > 0 ? sql + " LIMIT " + std::to_string(limit) : sql;
}

// Tells whether the values next to `tuple` can be named exactly, as ReadPart::Beyond needs. It
// must have said yes before bindBeyondTuple is called, which does not repeat these checks.
bool beyondSeekable(const FileDef& def, int key, const ReadRange& range, const KeyTuple& tuple,
                    bool forward) {
    if (key < 0)
        return false;
    const KeyDef& k = def.keys[key];
    const int n = static_cast<int>(k.components.size());
    const int at = rangeComponent(k, range);
    // The tuple must hold one value per component, and one must be left to compare once the
    // range's field is taken out. This also keeps the index of the last component from being -1
    // below.
    if (static_cast<int>(tuple.size()) != n || n - (at >= 0 ? 1 : 0) == 0)
        return false;
    // The last compared value is the one that will be moved by one step, so it must have a
    // neighbour. The largest int64_t has none going forward, and adding 1 to it would overflow.
    const KeyValue& last = tuple[static_cast<size_t>(beyondLast(k, range))];
    // Nothing lies below a blank text, or beyond the largest number either way.
    if (last.isText ? !forward && last.text.empty()
                    : last.number == (forward ? std::numeric_limits<int64_t>::max()
                                              : std::numeric_limits<int64_t>::min())) {
        return false;
    }
    // The range's field leaves the comparison only where the tuple holds the range's value
    // there; a place outside the range goes on by the steps of held components.
    if (at >= 0) {
        const std::string& held = tuple[static_cast<size_t>(at)].text;
        if (k.nocase ? compareNocase(range.value, held) != 0 : range.value != held)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = def.fields[k.components[i]];
        // A real held as a whole number has no exact next value; a text compared in a case
        // its column is not is no plain column of the index.
        if (i != at &&
            (f.type == FieldType::Real ||
             (f.type == FieldType::String && k.nocase != columnIsNocase(def, k.components[i])))) {
            return false;
        }
    }
    return true;
}

// With case ignored, "Bob" gives "Boa" followed by 0xff bytes: above "Boa" and "Boazz", yet below
// "Bob". The text must not be empty, which beyondSeekable ensures for a backward read.
std::string textJustBelow(std::string_view text, bool nocase, size_t longest) {
    // Below the text and above every text smaller than it: the text with its last byte moved
    // to the next smaller one as the key compares (only A to Z folded, to a to z), followed by
    // bytes above any that a text of the column holds (0xff is in no UTF-8).  Without such a
    // byte, the text's beginning itself.
    std::string below(text.substr(0, text.size() - 1));
    const auto lastByte = static_cast<unsigned char>(text.back());
    int next = (nocase && lastByte >= 'A' && lastByte <= 'Z' ? lastByte - 'A' + 'a' : lastByte) - 1;
    // Capitals are folded to small letters, so a byte from A to Z cannot serve as the next smaller
    // one. Below "[" the byte before it is "Z", and the step goes on to "@".
    if (nocase && next >= 'A' && next <= 'Z')
        next = 'A' - 1;  // no byte compares as a capital does
    // The last byte was zero and has nothing below it. The shorter text is then the nearest one
    // beneath.
    if (next < 0)
        return below;
    below.push_back(static_cast<char>(next));
    // The filling is as long as the longest text of the column, so no stored text with the same
    // beginning sorts above it.
    below.append(longest, '\xff');
    return below;
}

int bindBeyondTuple(sqlite3_stmt* stmt, int first, const FileDef& def, int key,
                    const ReadRange& range, const KeyTuple& tuple, bool forward) {
    const KeyDef& k = def.keys[key];
    const int at = rangeComponent(k, range);
    const int last = beyondLast(k, range);
    int n = first;
    for (int i = 0; i < static_cast<int>(tuple.size()); ++i) {
        // The range's value is a parameter of its own, before these, and readSql left its field
        // out of the row value.
        if (i == at)
            continue;
        const KeyValue& v = tuple[i];
        if (i == last && v.isText) {
            // No text lies between a text and the same text with a zero byte after it, in
            // either case of letters; below it, the nearest text beneath.
            std::string past = v.text;
            // Going forward from "AB", the bound is "AB" with a zero byte behind it, so ">=" the
            // bound selects what "> 'AB'" would.
            if (forward) {
                past.push_back('\0');
            } else {
                // A field's characters take at most three bytes each in UTF-8.
                const size_t longest = 3 * static_cast<size_t>(def.fields[k.components[i]].size);
                past = textJustBelow(v.text, k.nocase, longest);
            }
            // The length is passed explicitly because the text may contain the zero byte just
            // added.
            sqlite3_bind_text(stmt, n++, past.data(), static_cast<int>(past.size()),
                              SQLITE_TRANSIENT);
        } else if (v.isText) {
            sqlite3_bind_text(stmt, n++, v.text.data(), static_cast<int>(v.text.size()),
                              SQLITE_TRANSIENT);
        } else {
            // The components before the last are bound unchanged. The last number moves by one,
            // from 7 to 8 forward or to 6 backward, which cannot overflow because beyondSeekable
            // refused the extremes.
            sqlite3_bind_int64(stmt, n++,
                               i != last ? v.number
                               : forward ? v.number + 1
                                         : v.number - 1);
        }
    }
    // The return value is the number of the next free parameter, from which the caller can go on
    // binding.
    return n;
}

std::string byRowidSql(const FileDef& def, const std::string& schema) {
    return "SELECT " + selectColumns(def) + " FROM " + table(schema) + " WHERE rowid = ?";
}

namespace {
std::string equalTerms(const FileDef& def, const KeyDef& k) {
    std::string out;
    for (int c : k.components) {
        if (!out.empty())
            out += " AND ";
        out += term(def, k, c) + " = ?";
    }
    // The opt condition lets SQLite use the key's partial index. It also means that an all-blank
    // tuple finds no record, so blank keys do not count as duplicates of each other.
    if (k.opt)
        out += " AND " + optCondition(def, k);
    return out;
}
}  // namespace

std::string equalKeySql(const FileDef& def, const std::string& schema, int key) {
    const KeyDef& k = def.keys[key];
    // If several records share the key values, the one with the lowest record number is returned,
    // so repeated reads agree.
    return "SELECT " + selectColumns(def) + " FROM " + table(schema) + " WHERE " +
           equalTerms(def, k) + " ORDER BY rowid LIMIT 1";
}

std::string duplicateSql(const FileDef& def, const std::string& schema, int key) {
    const KeyDef& k = def.keys[key];
    // The record number is the last parameter and keeps a record that is being changed from
    // counting as its own duplicate.
    return "SELECT 1 FROM " + table(schema) + " WHERE " + equalTerms(def, k) +
           " AND rowid <> ? LIMIT 1";
}

std::string insertSql(const FileDef& def, const std::string& schema) {
    std::string cols, values;
    for (const FieldDef& f : def.fields) {
        cols += (cols.empty() ? "" : ", ") + quoted(f.name());
        values += values.empty() ? "?" : ", ?";
    }
    if (def.hasMemo()) {
        cols += ", " + memoColumn(def);
        values += ", ?";
    }
    // The record number is left for SQLite to assign. The revision comes last, so it is bound at
    // the number that bindRecord returns.
    return "INSERT INTO " + table(schema) + " (" + cols + ", rev) VALUES (" + values + ", ?)";
}

std::string updateSql(const FileDef& def, const std::string& schema, bool checkRevision) {
    std::string sets;
    for (const FieldDef& f : def.fields) sets += quoted(f.name()) + " = ?, ";
    if (def.hasMemo())
        sets += memoColumn(def) + " = ?, ";
    // The parameters are the record's values as bindRecord binds them, then the new revision, the
    // record number and, when checked, the old revision. An old revision that no longer matches
    // changes no row and raises no error, so the caller must look at the number of rows changed.
    return "UPDATE " + table(schema) + " SET " + sets + "rev = ? WHERE rowid = ?" +
           (checkRevision ? " AND rev = ?" : "");
}

std::string deleteSql(const std::string& schema, bool checkRevision) {
    return "DELETE FROM " + table(schema) + " WHERE rowid = ?" +
           (checkRevision ? " AND rev = ?" : "");
}

int bindTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple) {
    return bindTuple(stmt, first, tuple, tuple.size());
}

int bindTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple, size_t count) {
    int n = first;
    // A count larger than the tuple is cut to its size; a smaller one binds the leading components
    // alone.
    for (size_t i = 0; i < count && i < tuple.size(); ++i) {
        const KeyValue& v = tuple[i];
        if (v.isText) {
            sqlite3_bind_text(stmt, n++, v.text.data(), static_cast<int>(v.text.size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, n++, v.number);
        }
    }
    return n;
}

// Counterpart of the FromValue part of readSql, for a range at component `at`, which must not be
// -1. With `at` 1 in a tuple of three, the Same side binds the first and third values and the
// other sides bind just the first.
int bindRangedTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple, int at,
                    ReadRange::Side side) {
    if (side != ReadRange::Side::Same)
        return bindTuple(stmt, first, tuple, static_cast<size_t>(at));
    KeyTuple rest = tuple;
    rest.erase(rest.begin() + at);
    return bindTuple(stmt, first, rest);
}

int compareNocase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Just the letters a to z are folded; bytes of other characters in UTF-8 compare as they
        // are.
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int bindRecord(sqlite3_stmt* stmt, const FileDef& def, const Record& record) {
    int n = 1;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        int field = static_cast<int>(i);
        switch (def.fields[i].type) {
            case FieldType::String: {
                std::string text = cp1252ToUtf8(record.trimmed(field));
                // SQLite must copy the text, because the converted string ends with this case
                // while the statement runs later.
                sqlite3_bind_text(stmt, n++, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            case FieldType::Decimal:
                sqlite3_bind_int64(stmt, n++, record.decimal(field).units());
                break;
            case FieldType::Real:
                sqlite3_bind_double(stmt, n++, record.real(field));
                break;
        }
    }
    if (def.hasMemo()) {
        std::string memo = cp1252ToUtf8(record.memoTrimmed());
        sqlite3_bind_text(stmt, n++, memo.data(), static_cast<int>(memo.size()), SQLITE_TRANSIENT);
    }
    // Returns the next free parameter, where insertSql and updateSql expect the revision.
    return n;
}

namespace {

std::string_view columnText(sqlite3_stmt* stmt, int col) {
    // The view points into the statement's own memory, so it must be used before the next step or
    // reset. NULL gives an empty view.
    const unsigned char* text = sqlite3_column_text(stmt, col);
    if (!text)
        return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<size_t>(sqlite3_column_bytes(stmt, col))};
}

}  // namespace

void storeText(std::string_view utf8, std::span<char> out) {
    size_t n = 0;
    if (auto written = utf8ToCp1252(utf8, out)) {
        n = *written;
    } else {
        // Written by some other tool: keep what can be kept.
        for (size_t i = 0; i < utf8.size() && n < out.size(); ++i) {
            // A byte below 0x80 is kept, the first byte of a longer character becomes "?", and the
            // bytes that continue it are dropped. A two-byte character therefore takes up one
            // place in the field, not two.
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80)
                out[n++] = static_cast<char>(c);
            else if ((c & 0xC0) != 0x80)
                out[n++] = '?';
        }
    }
    // The rest of the field is filled with blanks, so nothing of an earlier, longer value remains.
    std::memset(out.data() + n, ' ', out.size() - n);
}

// Fields that are not wanted keep what the record held before, so the caller must not take them
// for values of this row.
RowRead readRow(sqlite3_stmt* stmt, const FileDef& def, Record& record,
                const std::vector<bool>* wanted) {
    RowRead row{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
    // A list of flags that is not one for each field and the memo (its owner is changing it)
    // asks for nothing less than the whole record.
    if (wanted && wanted->size() != def.fields.size() + 1)
        wanted = nullptr;
    int col = 2;
    for (size_t i = 0; i < def.fields.size(); ++i, ++col) {
        // Skipping a field still advances the column, because the loop's own step counts both;
        // otherwise later fields would read their neighbours' values.
        if (wanted && !(*wanted)[i])
            continue;
        int field = static_cast<int>(i);
        switch (def.fields[i].type) {
            case FieldType::String:
                storeText(columnText(stmt, col), record.fieldChars(field));
                break;
            case FieldType::Decimal:
                // A stored number that does not fit the field clears it, so the previous row's
                // value does not stay behind.
                if (!record.setDecimal(
                        field, Decimal(sqlite3_column_int64(stmt, col), def.fields[i].places))) {
                    record.clearField(field);
                }
                break;
            case FieldType::Real:
                record.setReal(field, sqlite3_column_double(stmt, col));
                break;
        }
    }
    // The last flag stands for the memo. After the loop the column number has come to the one
    // behind the last field, where selectColumns puts it.
    if (def.hasMemo() && (!wanted || (*wanted)[def.fields.size()]))
        storeText(columnText(stmt, col), record.memoChars());
    return row;
}

// Takes a key's values straight from the row, without filling a record. The tuple is resized and
// its strings are assigned to, so one tuple can serve for many rows.
void readRowTuple(sqlite3_stmt* stmt, const FileDef& def, int key, KeyTuple& tuple) {
    const auto& components = def.keys[key].components;
    tuple.resize(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        int col = 2 + components[i];
        KeyValue& v = tuple[i];
        v.isText = def.fields[components[i]].type == FieldType::String;
        if (v.isText)
            v.text.assign(columnText(stmt, col));
        else
            v.number = sqlite3_column_int64(stmt, col);
    }
}

namespace {

void appendNumber(std::string& out, int64_t n) {
    // Enough for any int64_t, which takes at most 20 characters with its sign.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void appendHex(std::string& out, std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    for (unsigned char c : bytes) {
        // The high half of the byte comes first, as unhex expects: "A" is written as 41.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

// Record 17 begins as "K2;17" under key 2 and as "P;17" in physical order.
std::string positionHead(int key, int64_t rowid) {
    std::string out;
    out.reserve(64);
    if (key < 0) {
        out += "P;";
    } else {
        out += 'K';
        appendNumber(out, key);
        out += ';';
    }
    appendNumber(out, rowid);
    return out;
}

}  // namespace

// Positions: "K<key>;<record number>;<component>;..." with text components (trailing blanks
// dropped, in UTF-8) as "s<hex>" and numbers as "n<value>", or "P;<record number>" for
// physical order.  Made straight from the record, without a key tuple: every row of a list page
// takes its position.
std::string encodePosition(const FileDef& def, int key, int64_t rowid, const Record& record) {
    std::string out = positionHead(key, rowid);
    if (key < 0) {
        return out;
    }
    for (int c : def.keys[key].components) {
        if (def.fields[c].type == FieldType::String) {
            out += ";s";
            const auto bytes = record.fieldBytes(c);
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // For a field of blanks find_last_not_of returns npos, and adding 1 wraps it to 0, so
            // the text becomes empty and the component is a bare ";s".
            text = text.substr(0, text.find_last_not_of(' ') + 1);
            // Plain ASCII is the same in both encodings and skips the conversion. The converted
            // string is a temporary that lives until the call returns, so the view of it stays
            // valid. "AB" becomes ";s4142".
            appendHex(out, plainAscii(text) ? text : std::string_view(cp1252ToUtf8(text)));
        } else {
            out += ";n";
            appendNumber(out, record.decimal(c).units());
        }
    }
    return out;
}

// Accepts what encodePosition writes for the same definition and gives no value for anything that
// does not fit, so a caller gets either a complete position or none.
std::optional<DecodedPosition> decodePosition(const FileDef& def, std::string_view position) {
    auto parts = split(position, ';');
    if (parts.size() < 2 || parts[0].empty())
        return std::nullopt;
    DecodedPosition pos;
    // A number that is zero or negative is refused along with one that cannot be parsed.
    if (!parseNumber(parts[1], &pos.rowid) || pos.rowid <= 0)
        return std::nullopt;
    // Physical order has no components, so any further part makes the text invalid. The key keeps
    // its initial value.
    if (parts[0] == "P")
        return parts.size() == 2 ? std::optional(pos) : std::nullopt;
    if (parts[0][0] != 'K' || !parseNumber(parts[0].substr(1), &pos.key))
        return std::nullopt;
    if (pos.key < 0 || pos.key >= static_cast<int>(def.keys.size()))
        return std::nullopt;
    const KeyDef& k = def.keys[pos.key];
    // One part per component, besides the key and the record number. This count also keeps the
    // index parts[i + 2] within bounds.
    if (parts.size() != k.components.size() + 2)
        return std::nullopt;
    for (size_t i = 0; i < k.components.size(); ++i) {
        std::string_view p = parts[i + 2];
        bool text = def.fields[k.components[i]].type == FieldType::String;
        // The letter must match the field's type, so a position made when the key had other kinds
        // of components is refused and not misread.
        if (p.empty() || p[0] != (text ? 's' : 'n'))
            return std::nullopt;
        KeyValue v;
        v.isText = text;
        if (text) {
            auto bytes = unhex(p.substr(1));
            if (!bytes)
                return std::nullopt;
            v.text = *bytes;
        } else if (!parseNumber(p.substr(1), &v.number)) {
            return std::nullopt;
        }
        pos.tuple.push_back(std::move(v));
    }
    return pos;
}

}  // namespace velmora::data
