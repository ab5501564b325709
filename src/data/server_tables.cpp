/*
 * Writes the SQL that keeps the record files as tables of one schema, and carries records between
 * Record and the statements' parameters, COPY text and result rows. Nothing here talks to the
 * server: the functions return text or fill a parameter list, and the caller sends it. The pieces
 * meet by position, so the column order and parameter numbers of a statement have to agree with
 * the binding and reading functions near the end. Key order has one source: term() gives the
 * expression for indexes, conditions and ORDER BY alike, which lets the server answer a page by
 * seeking an index.
 */
#include "data/server_tables.h"

#include <charconv>

#include "data/codepage.h"
#include "data/record.h"

namespace velmora::data {
namespace {

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Folds A to Z and leaves other bytes alone, whatever the locale, so that one definition gives the
// same column and index names wherever the program runs.
std::string lowerName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string column(const FileDef& def, int field) {
    return quoted(lowerName(def.fields[field].name()));
}

// The name is what follows the label's first colon: ABC:Notes gives notes. Without a colon find()
// returns npos, npos + 1 wraps to 0, and the whole label is the name.
std::string memoColumn(const FileDef& def) {
    return quoted(lowerName(def.memo.label.substr(def.memo.label.find(':') + 1)));
}

std::string schemaOf(const std::string& schema) {
    return quoted(schema);
}

std::string sequenceOf(const std::string& schema, const FileDef& def) {
    return schemaOf(schema) + "." + quoted(std::string(def.lowerLabel()) + "_rev");
}

// A key component as an index term and in ORDER BY; `bound` the same for a parameter.
std::string term(const FileDef& def, const KeyDef& key, int field) {
    // Text sorts by its bytes under "C", whatever locale the database has, and a nocase key is
    // folded first: Zed and abc compare as zed and abc, so abc comes first. Changing this
    // expression means rebuilding the indexes, since the server uses an index only for the
    // expression it was made with.
    if (def.fields[field].type != FieldType::String)
        return column(def, field);
    return key.nocase ? "lower(" + column(def, field) + " COLLATE \"C\")"
                      : "(" + column(def, field) + " COLLATE \"C\")";
}

std::string bound(const FileDef& def, const KeyDef& key, int field, int param) {
    const std::string p = "$" + std::to_string(param);
    if (def.fields[field].type != FieldType::String)
        return p + "::bigint";
    // Folded just as term() folds the column; otherwise a value holding capitals would match no
    // row of a nocase key.
    return key.nocase ? "lower(" + p + "::text COLLATE \"C\")" : "(" + p + "::text COLLATE \"C\")";
}

// True for a row that belongs in an optional key: at least one component is not blank or zero. For
// a text and a number it reads NOT (a = '' AND b = 0), so a row with an empty text and 5 is still
// in the key.
std::string optCondition(const FileDef& def, const KeyDef& key) {
    std::string out = "NOT (";
    for (size_t i = 0; i < key.components.size(); ++i) {
        const int c = key.components[i];
        out += (i ? " AND " : "") + column(def, c) +
               (def.fields[c].type == FieldType::String ? " = ''" : " = 0");
    }
    return out + ")";
}

// The row number and revision come first, then the fields in definition order, then the memo.
// readServerRow takes columns by these positions, so the two change together.
std::string selectColumns(const FileDef& def) {
    std::string out = "rowid, rev";
    for (size_t i = 0; i < def.fields.size(); ++i) out += ", " + column(def, static_cast<int>(i));
    if (def.hasMemo())
        out += ", " + memoColumn(def);
    return out;
}

// The fields and the memo, in binding order.
std::vector<std::string> writtenColumns(const FileDef& def) {
    std::vector<std::string> out;
    for (size_t i = 0; i < def.fields.size(); ++i) out.push_back(column(def, static_cast<int>(i)));
    if (def.hasMemo())
        out.push_back(memoColumn(def));
    return out;
}

// NOT NULL matters to the conditions built here: a null would make = '', <> '' and the row
// comparisons neither true nor false, and its row would drop out of reads. Decimals are kept as
// whole units, with the places known from the field definition alone.
std::string fieldType(const FieldDef& f) {
    switch (f.type) {
        case FieldType::String:
            return "text NOT NULL DEFAULT ''";
        case FieldType::Decimal:
            return "bigint NOT NULL DEFAULT 0";
        case FieldType::Real:
            return "double precision NOT NULL DEFAULT 0";
    }
    return "text";
}

std::string placeholdersTable(const std::string& schema) {
    return schemaOf(schema) + ".x_placeholders";
}

// Whether the session that holds a placeholder has ended: each session of the program holds a
// session-level advisory lock on its holder key while it runs, and the server lets go of it
// when the session ends however it ends.  pg_locks is readable by every role.
std::string holderGone(const std::string& p) {
    // A lock taken on one 64-bit key shows in pg_locks with objsubid 1 and the key split in two
    // halves: 4294967298 appears as classid 1 and objid 2, and (1 << 32) | 2 puts it together
    // again.
    return "NOT EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted "
           "AND l.objsubid = 1 AND ((l.classid::bigint << 32) | l.objid::bigint) = " +
           p + ".holder)";
}

// `held`: a component left out, held equal by a range (-1: none); the parameters run on
// without it.
std::string keyCondition(const FileDef& def, const KeyDef& key, const char* op, int firstParam,
                         size_t count, bool withRowid, int held = -1) {
    // Compares whole rows, so the server goes by the first component that differs, as the order
    // does. With three components, the middle one held, firstParam 2 and the row number wanted,
    // this gives (a, c, rowid) > ($2, $3, $4).
    std::string left = "(", right = "(";
    int param = firstParam;
    for (size_t i = 0; i < count; ++i) {
        if (static_cast<int>(i) == held)
            continue;
        // Goes by the parameter, not by i: when component 0 is the one held, component 1 opens the
        // list and must have no comma before it.
        const bool first = param == firstParam;
        left += (first ? "" : ", ") + term(def, key, key.components[i]);
        right += (first ? "" : ", ") + bound(def, key, key.components[i], param++);
    }
    if (withRowid) {
        left += ", rowid";
        right += ", $" + std::to_string(param) + "::bigint";
    }
    return left + ") " + op + " " + right + ")";
}

}  // namespace

std::string serverTable(const std::string& schema, const FileDef& def) {
    return schemaOf(schema) + "." + quoted(def.lowerLabel());
}

// The trigger function in serverSharedTablesSql notifies on this name, so a listening session has
// to use the same one.
std::string serverChannel(const std::string& schema) {
    return "velmora_" + schema;
}

namespace {
// The first number of the presence lock, which sets it apart from the placeholders' holder
// keys (a single number each) and from locks of other programs on the database.
constexpr int PresenceClass = 0x56454C4D;

// The server works out the hash, so every session gets the same number for a schema without the
// program having a hash of its own.
std::string presenceName(const std::string& schema) {
    return "hashtext('" + schema + "')";
}
}  // namespace

// The two arguments of an advisory lock on a pair of integers, without parentheses.
// serverOtherPresenceSql looks for this pair, so both must be built from the same two numbers.
std::string serverPresenceKey(const std::string& schema) {
    return std::to_string(PresenceClass) + ", " + presenceName(schema);
}

// Locks on a pair of integers show with objsubid 2, the first number in classid and the second in
// objid. pg_locks lists the whole server while advisory locks belong to one database, hence the
// database condition. The asking session is left out of the count.
std::string serverOtherPresenceSql(const std::string& schema) {
    return "SELECT count(DISTINCT pid) FROM pg_locks WHERE locktype = 'advisory' AND granted "
           "AND objsubid = 2 AND classid = " +
           std::to_string(PresenceClass) + "::oid AND objid = " + presenceName(schema) +
           "::oid AND database = (SELECT oid FROM pg_database WHERE datname = "
           "current_database()) AND pid <> pg_backend_pid()";
}

// May be run again on a schema that has these objects already. It has to run before
// serverCreateFileSql, whose trigger calls x_changed. The notification carries the table's name,
// which is the file's lower label, so the listener can tell which file changed. Row numbers are
// counted per file, so a placeholder's key needs the file as well.
std::string serverSharedTablesSql(const std::string& schema) {
    const std::string s = schemaOf(schema);
    return "CREATE SCHEMA IF NOT EXISTS " + s +
           ";\n"
           "CREATE TABLE IF NOT EXISTS " +
           s +
           ".x_layout (file text PRIMARY KEY, layout text NOT NULL, version integer NOT NULL);\n"
           "CREATE TABLE IF NOT EXISTS " +
           placeholdersTable(schema) +
           " (file text NOT NULL, rowid bigint NOT NULL, holder bigint NOT NULL, "
           "PRIMARY KEY (file, rowid));\n"
           "CREATE OR REPLACE FUNCTION " +
           s +
           ".x_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "PERFORM pg_notify('" +
           serverChannel(schema) + "', TG_TABLE_NAME); RETURN NULL; END $$;\n";
}

// For a file that has no table yet: CREATE SEQUENCE fails if it is there. The sequence comes first
// because the default of rev names it, and is tied to the column once the table exists, so that
// dropping the table drops it too. BY DEFAULT lets a copy supply its own row numbers.
std::string serverCreateFileSql(const std::string& schema, const FileDef& def) {
    const std::string t = serverTable(schema, def);
    std::string sql = "CREATE SEQUENCE " + sequenceOf(schema, def) + ";\n";
    sql += "CREATE TABLE " + t +
           " (rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, rev bigint NOT NULL "
           "DEFAULT nextval('" +
           sequenceOf(schema, def) + "')";
    for (const FieldDef& f : def.fields)
        sql += ", " + quoted(lowerName(f.name())) + " " + fieldType(f);
    if (def.hasMemo())
        sql += ", " + memoColumn(def) + " text NOT NULL DEFAULT ''";
    sql += ");\n";
    sql += "ALTER SEQUENCE " + sequenceOf(schema, def) + " OWNED BY " + t + ".rev;\n";
    for (const auto& [name, create] : serverIndexStatements(schema, def)) sql += create + ";\n";
    for (const auto& [name, create] : serverInternalIndexStatements(schema, def))
        sql += create + ";\n";
    // Fires once per statement however many rows it touches, so a bulk load does not send a
    // notification for each record.
    sql += "CREATE TRIGGER x_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + t +
           " FOR EACH STATEMENT EXECUTE FUNCTION " + schemaOf(schema) + ".x_changed();\n";
    return sql;
}

// Pairs of the index's bare name and the statement that makes it, in the order of the file's keys.
std::vector<std::pair<std::string, std::string>> serverIndexStatements(const std::string& schema,
                                                                       const FileDef& def) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const KeyDef& k : def.keys) {
        std::string name = std::string(def.lowerLabel()) + "_" + lowerName(k.name());
        std::string terms;
        // With the row number added, every entry of a unique index would differ and equal keys
        // would get in.
        for (int c : k.components) terms += (terms.empty() ? "" : ", ") + term(def, k, c);
        // A unique key holds each value once; the others order equal values by record number.
        if (!k.unique)
            terms += ", rowid";
        std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          quoted(name) + " ON " + serverTable(schema, def) + " (" + terms + ")";
        // Rows whose key is wholly blank stay out of the index, so any number of them may stand in
        // a unique key. A query has to repeat this condition for the server to use the index, as
        // readSelect, serverEqualKeySql and serverDuplicateSql do.
        if (k.opt)
            sql += " WHERE " + optCondition(def, k);
        out.emplace_back(std::move(name), std::move(sql));
    }
    return out;
}

namespace {

// A read as serverReadSql's; `before` turns FromValue into the rows before the value (in the
// read's direction), `extra` ends the columns, `limitsBefore` LIMIT parameters come first, `also`
// is a further condition; `limit`, when given, is the LIMIT itself.
std::string readSelect(const std::string& schema, const FileDef& def, int key, ReadPart part,
                       bool forward, const ReadRange& range, int held, const std::string& also,
                       bool before = false, const std::string& extra = {}, int limitsBefore = 0,
                       const std::string& limit = {}) {
    // Parameters are numbered in a fixed order: the range's value if it is Equal, the key's
    // components without the held one, the row number if compared, then the LIMIT. A range on
    // component 0 of a two-component key, read AfterRow in a key that is not unique, takes $1 for
    // the value, $2 for the other component, $3 for the row number and $4 for the LIMIT.
    std::string sql = "SELECT " + selectColumns(def) + extra + " FROM " + serverTable(schema, def);
    std::vector<std::string> conditions;
    int param = 1;
    const KeyDef* k = key >= 0 ? &def.keys[key] : nullptr;
    if (range.kind == ReadRange::Kind::Equal) {
        // Without a key, as in physical order, an Equal range ignores case. With one it follows
        // the key, so that the range holds the rows the key treats as equal.
        const bool nocase = k ? k->nocase : true;
        conditions.push_back(nocase ? "lower(" + column(def, range.field) +
                                          " COLLATE \"C\") = lower($1::text COLLATE \"C\")"
                                    : column(def, range.field) + " = $1::text");
        ++param;
    } else if (range.kind == ReadRange::Kind::NotBlank) {
        conditions.push_back(column(def, range.field) + " <> ''");
    }
    // A backward read turns both the comparison and the ORDER BY round. Turning one alone would
    // fetch rows from the far end of the order instead of those next to the place.
    const char* after = forward ? ">" : "<";
    const char* from = forward ? ">=" : "<=";
    if (k) {
        if (k->opt)
            conditions.push_back(optCondition(def, *k));
        switch (part) {
            case ReadPart::All:
                break;
            case ReadPart::FromValue:
                // No row number is compared here, so all rows equal to the value fall on one side:
                // in the read with >= and out of the one with `before`. That keeps the two halves
                // of serverWindowSql from sharing a row or losing one.
                conditions.push_back(keyCondition(def, *k, before ? after : from, param,
                                                  k->components.size(), false, held));
                param += static_cast<int>(k->components.size()) - (held >= 0 ? 1 : 0);
                break;
            case ReadPart::AfterRow:
            case ReadPart::FromRow:
                // In a key that is not unique the row number tells equal values apart. Without it,
                // a page ending amid equal values would make the next one skip the rest of them.
                conditions.push_back(keyCondition(def, *k,
                                                  part == ReadPart::AfterRow ? after : from, param,
                                                  k->components.size(), !k->unique, held));
                param += static_cast<int>(k->components.size()) + (k->unique ? 0 : 1) -
                         (held >= 0 ? 1 : 0);
                break;
            case ReadPart::Past:
            case ReadPart::Beyond:
                break;  // the server seeks a row value in one step: never asked
        }
    } else if (part == ReadPart::AfterRow || part == ReadPart::FromRow) {
        // Physical order is the order of row numbers, so the number alone marks the place; a read
        // from a value has no meaning without a key and adds no condition.
        conditions.push_back(std::string("rowid ") + (part == ReadPart::AfterRow ? after : from) +
                             " $" + std::to_string(param++) + "::bigint");
    }
    // Joined as it stands with AND, so a condition with OR at its top level must bring its own
    // parentheses.
    if (!also.empty())
        conditions.push_back(also);
    for (size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND " : " WHERE ") + conditions[i];
    const char* direction = forward ? "" : " DESC";
    sql += " ORDER BY ";
    if (k) {
        for (int c : k->components) sql += term(def, *k, c) + direction + ", ";
    }
    // The row number runs the same way as the components, which makes a backward read the exact
    // reverse of a forward one, also among equal values.
    sql += std::string("rowid") + direction;
    return sql + " LIMIT " + (limit.empty() ? "$" + std::to_string(param + limitsBefore) : limit);
}

}  // namespace

// Indexes for reading a key while one of its fields is held equal. For a key on a, b, c with b
// held the index is b, a, c, rowid: the rows of one b lie together, already in the order of the
// rest. IF NOT EXISTS lets the statements run on a file that has some of them.
std::vector<std::pair<std::string, std::string>> serverInternalIndexStatements(
    const std::string& schema, const FileDef& def) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const InternalIndex& x : internalIndexes(def)) {
        const KeyDef& k = def.keys[x.key];
        std::string name = std::string(def.lowerLabel()) + "_x_" + lowerName(k.name()) + "_" +
                           lowerName(def.fields[x.field].name());
        // The field held equal leads; the key's other components follow in their order.
        std::string terms = term(def, k, x.field);
        for (int c : k.components) {
            if (c != x.field)
                terms += ", " + term(def, k, c);
        }
        std::string sql = "CREATE INDEX IF NOT EXISTS " + quoted(name) + " ON " +
                          serverTable(schema, def) + " (" + terms + ", rowid)";
        // The same condition as on the key's own index, which a read in this key's order repeats.
        if (k.opt)
            sql += " WHERE " + optCondition(def, k);
        out.emplace_back(std::move(name), std::move(sql));
    }
    return out;
}

std::string serverReadSql(const std::string& schema, const FileDef& def, int key, ReadPart part,
                          bool forward, const ReadRange& range, int held, const std::string& also) {
    return readSelect(schema, def, key, part, forward, range, held, also);
}

namespace {

// The marker is the last column, after the memo, so readServerRow finds its own columns where it
// expects them and does not reach this one.
std::string partColumn(WindowPart marker) {
    return ", " + std::to_string(static_cast<int>(marker)) + " AS x_part";
}

// The order's first (forward) or last row, as a part of its own.
std::string endPart(const std::string& schema, const FileDef& def, int key, bool forward,
                    const ReadRange& range, int held, const std::string& also) {
    // LIMIT is the literal 1, not a parameter, so adding this part leaves the numbering of the
    // others alone. A range's value is still $1, shared by all parts.
    return " UNION ALL (" +
           readSelect(schema, def, key, ReadPart::All, forward, range, held, also, false,
                      partColumn(forward ? WindowPart::First : WindowPart::Last), 0, "1") +
           ")";
}

// Each part is one seek of the key's index; the few rows they give are put in order here,
// the order's first row before all and its last after all, whatever they equal.
std::string inKeyOrder(const FileDef& def, int key, const std::string& parts) {
    // UNION ALL keeps copies, so a row may come both in the run and as the order's first or last.
    // Copies agree in key and row number, and x_part then decides, which makes the numeric order
    // of WindowPart part of the contract.
    std::string sql = "SELECT * FROM (" + parts + ") w ORDER BY ";
    const KeyDef& k = def.keys[key];
    for (int c : k.components) sql += term(def, k, c) + ", ";
    return sql + "rowid, x_part";
}

}  // namespace

// Needs a real key, not -1. The parts share the range and key parameters and have a LIMIT each:
// with a two-component key and no range the value is $1 and $2, the count of rows before it $3 and
// the count from it on $4. The part before is read backward to get the nearest rows, and the outer
// ORDER BY turns them round.
std::string serverWindowSql(const std::string& schema, const FileDef& def, int key,
                            const ReadRange& range, int held, const std::string& also, bool ends) {
    std::string parts = "(" +
                        readSelect(schema, def, key, ReadPart::FromValue, false, range, held, also,
                                   true, partColumn(WindowPart::Before)) +
                        ") UNION ALL (" +
                        readSelect(schema, def, key, ReadPart::FromValue, true, range, held, also,
                                   false, partColumn(WindowPart::From), 1) +
                        ")";
    // Adds up to two rows beyond the two limits, fewer when the order is empty.
    if (ends) {
        for (bool forward : {true, false})
            parts += endPart(schema, def, key, forward, range, held, also);
    }
    return inKeyOrder(def, key, parts);
}

// The first rows of the order and its last row in one statement. The one LIMIT counts the run
// alone. No place is compared, so there is no component to leave out and held is -1.
std::string serverStartSql(const std::string& schema, const FileDef& def, int key,
                           const ReadRange& range, const std::string& also) {
    return inKeyOrder(def, key,
                      "(" +
                          readSelect(schema, def, key, ReadPart::All, true, range, -1, also, false,
                                     partColumn(WindowPart::From)) +
                          ")" + endPart(schema, def, key, false, range, -1, also));
}

std::string serverByRowidSql(const std::string& schema, const FileDef& def) {
    return "SELECT " + selectColumns(def) + " FROM " + serverTable(schema, def) +
           " WHERE rowid = $1::bigint";
}

// Of several rows with the same key, the one with the lowest row number. A wholly blank value
// finds nothing in an optional key, as its rows are not in it.
std::string serverEqualKeySql(const std::string& schema, const FileDef& def, int key) {
    const KeyDef& k = def.keys[key];
    std::string sql = "SELECT " + selectColumns(def) + " FROM " + serverTable(schema, def) +
                      " WHERE " + keyCondition(def, k, "=", 1, k.components.size(), false);
    if (k.opt)
        sql += " AND " + optCondition(def, k);
    return sql + " ORDER BY rowid LIMIT 1";
}

// Gives a row when another record has the same key. The record's own number follows the
// components, $3 for a two-component key, and keeps a record being changed from counting as its
// own duplicate.
std::string serverDuplicateSql(const std::string& schema, const FileDef& def, int key) {
    const KeyDef& k = def.keys[key];
    const int n = static_cast<int>(k.components.size());
    std::string sql = "SELECT 1 FROM " + serverTable(schema, def) + " WHERE " +
                      keyCondition(def, k, "=", 1, k.components.size(), false);
    if (k.opt)
        sql += " AND " + optCondition(def, k);
    return sql + " AND rowid <> $" + std::to_string(n + 1) + "::bigint LIMIT 1";
}

// `also` is put after the statement's own WITH parts, so it has to begin with a comma; its
// parameters start after the count serverInsertParams gives. The placeholder's mark takes its row
// number from the insert itself, so record and mark come into being together or not at all.
std::string serverInsertSql(const std::string& schema, const FileDef& def, bool placeholder,
                            const std::string& also) {
    const std::vector<std::string> columns = writtenColumns(def);
    std::string names, values;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        values += (i ? ", $" : "$") + std::to_string(i + 1);
    }
    std::string insert = "INSERT INTO " + serverTable(schema, def) + " (" + names + ") VALUES (" +
                         values + ") RETURNING rowid, rev";
    if (!placeholder && also.empty())
        return insert;
    const int n = static_cast<int>(columns.size());
    std::string sql = "WITH added AS (" + insert + ")";
    if (placeholder) {
        sql += ", marked AS (INSERT INTO " + placeholdersTable(schema) +
               " (file, rowid, holder) SELECT $" + std::to_string(n + 1) + ", rowid, $" +
               std::to_string(n + 2) + "::bigint FROM added)";
    }
    // Ends in the same two columns as the plain insert, so the caller reads the answer the same
    // way in each case.
    return sql + also + " SELECT rowid, rev FROM added";
}

// A placeholder adds two, the file's label and the holder key. This must keep step with
// serverInsertSql, since further parameters are numbered from here.
int serverInsertParams(const FileDef& def, bool placeholder) {
    return static_cast<int>(writtenColumns(def).size()) + (placeholder ? 2 : 0);
}

// Beside the columns there are the row number and the file's label, and the revision when checked:
// with five columns, $6, $7 for the revision and $8, so 8 in all.
int serverUpdateParams(const FileDef& def, bool checkRevision) {
    return static_cast<int>(writtenColumns(def).size()) + (checkRevision ? 3 : 2);
}

// Returns the new revision, or no row when the record is gone or its revision is no longer the one
// named. The mark is deleted through `written`, so a write that matches nothing leaves it in
// place. `also` must begin with a comma here too.
std::string serverUpdateSql(const std::string& schema, const FileDef& def, bool checkRevision,
                            const std::string& also) {
    const std::vector<std::string> columns = writtenColumns(def);
    std::string sets;
    for (size_t i = 0; i < columns.size(); ++i)
        sets += columns[i] + " = $" + std::to_string(i + 1) + ", ";
    int n = static_cast<int>(columns.size());
    // DEFAULT draws the next number of the sequence, so each write gets a revision of its own and
    // a station holding the old one can tell.
    std::string sql = "WITH written AS (UPDATE " + serverTable(schema, def) + " SET " + sets +
                      "rev = DEFAULT WHERE rowid = $" + std::to_string(++n) + "::bigint";
    if (checkRevision)
        sql += " AND rev = $" + std::to_string(++n) + "::bigint";
    // A placeholder written is a record like any other from now on.
    sql += " RETURNING rowid, rev), forgotten AS (DELETE FROM " + placeholdersTable(schema) +
           " p USING written w WHERE p.file = $" + std::to_string(++n) + " AND p.rowid = w.rowid)" +
           also + " SELECT rev FROM written";
    return sql;
}

// Gives one row in either case, with 0 when nothing matched, unlike the update, which then gives
// none. The label is $2 without the revision check and $3 with it.
std::string serverDeleteSql(const std::string& schema, const FileDef& def, bool checkRevision) {
    int n = 1;
    std::string sql =
        "WITH removed AS (DELETE FROM " + serverTable(schema, def) + " WHERE rowid = $1::bigint";
    if (checkRevision)
        sql += " AND rev = $" + std::to_string(++n) + "::bigint";
    sql += " RETURNING rowid), forgotten AS (DELETE FROM " + placeholdersTable(schema) +
           " p USING removed r WHERE p.file = $" + std::to_string(++n) +
           " AND p.rowid = r.rowid) SELECT count(*) FROM removed";
    return sql;
}

// The final SELECT has to read `restarted`: the server runs the deletes regardless, but skips a
// WITH query that only selects when nobody reads it. setval with false makes the next number 1.
// The answer is 1 when the numbers were reset and 0 when the role may not. The revision sequence
// runs on, so old revisions are not handed out anew.
std::string serverEmptySql(const std::string& schema, const FileDef& def) {
    // Numbered from 1 again, as a new file and an emptied folder file are, where the role may
    // set the numbers ($2 is the table): a restore leaves every record at the place it had.
    return "WITH removed AS (DELETE FROM " + serverTable(schema, def) +
           "), forgotten AS (DELETE FROM " + placeholdersTable(schema) +
           " WHERE file = $1), numbers AS (SELECT pg_get_serial_sequence($2, 'rowid') AS seq), "
           "restarted AS (SELECT setval(seq::regclass, 1, false) FROM numbers WHERE "
           "has_sequence_privilege(seq, 'UPDATE')) SELECT count(*) FROM restarted";
}

// One row for each placeholder of the file: its row number, its holder key and whether the
// holder's session has ended.
std::string serverPlaceholdersSql(const std::string& schema) {
    return "SELECT p.rowid, p.holder, " + holderGone("p") + " FROM " + placeholdersTable(schema) +
           " p WHERE p.file = $1 ORDER BY p.rowid";
}

// Deletes the marks of ended sessions and the records they point to, and returns the numbers of
// the records deleted. It relies on serverUpdateSql dropping the mark at the first real write; a
// mark left behind would cost a filled-in record here.
std::string serverRemoveAbandonedSql(const std::string& schema, const FileDef& def) {
    return "WITH gone AS (DELETE FROM " + placeholdersTable(schema) + " p WHERE p.file = $1 AND " +
           holderGone("p") + " RETURNING p.rowid) DELETE FROM " + serverTable(schema, def) +
           " t USING gone WHERE t.rowid = gone.rowid RETURNING t.rowid";
}

std::string serverCountSql(const std::string& schema, const FileDef& def) {
    return "SELECT count(*) FROM " + serverTable(schema, def);
}

std::string serverTotalsSql(const std::string& schema, const FileDef& def, int field,
                            const std::vector<int>& summed) {
    // Grouped as a key on the field tells values apart (lower() under "C" folds A to Z only);
    // the sums are exact (numeric) and shown whole.
    const std::string group = "lower(" + column(def, field) + " COLLATE \"C\")";
    // min() picks one spelling to show for the group: under "C" capitals sort before small
    // letters, so Abc and abc are shown as Abc with a count of 2. The sums follow from the third
    // column on, in the order of `summed`.
    std::string sql = "SELECT min(" + column(def, field) + " COLLATE \"C\"), count(*)";
    for (int s : summed) sql += ", coalesce(sum(" + column(def, s) + "), 0)";
    return sql + " FROM " + serverTable(schema, def) + " GROUP BY " + group + " ORDER BY " + group;
}

// The revision is not listed, so each row draws one from the sequence. With the row number, the
// caller has to write it and a tab ahead of each line, as appendCopyRow starts at the first field.
std::string serverCopySql(const std::string& schema, const FileDef& def, bool withRowid) {
    std::string names = withRowid ? "rowid" : "";
    for (const std::string& c : writtenColumns(def)) names += (names.empty() ? "" : ", ") + c;
    return "COPY " + serverTable(schema, def) + " (" + names + ") FROM STDIN";
}

// Escapes what COPY's text format reads as structure. A text \N becomes \\N and so stays text
// instead of turning into null; an empty text stays an empty field, which COPY takes as '' and not
// as null.
void appendCopyText(std::string_view text, std::string& out) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

namespace {

// The one text form of a field, used for both COPY and parameters, so a record is stored alike by
// either way.
std::string fieldText(const FileDef& def, const Record& record, int field) {
    switch (def.fields[field].type) {
        case FieldType::String:
            return cp1252ToUtf8(record.trimmed(field));
        case FieldType::Decimal:
            return std::to_string(record.decimal(field).units());
        case FieldType::Real: {
            char buf[64];
            // Without a format or precision, to_chars writes the shortest digits that read back as
            // the same double, free of the locale; from_chars in readServerRow undoes it exactly.
            auto r = std::to_chars(buf, buf + sizeof buf, record.real(field));
            return std::string(buf, r.ptr);
        }
    }
    return {};
}

}  // namespace

// Appends one line with its newline, the fields in the order writtenColumns names them. Tabs and
// line ends within a value are escaped, so those written here are the only separators.
void appendCopyRow(const FileDef& def, const Record& record, std::string& out) {
    for (size_t i = 0; i < def.fields.size(); ++i) {
        if (i)
            out += '\t';
        appendCopyText(fieldText(def, record, static_cast<int>(i)), out);
    }
    if (def.hasMemo()) {
        out += '\t';
        appendCopyText(cp1252ToUtf8(record.memoTrimmed()), out);
    }
    out += '\n';
}

// Binds at most `count` leading components, fewer if the tuple is shorter. A component held by a
// range has no parameter in the statement, so its value must not be in the tuple given; a row
// number is bound by the caller afterwards.
void bindServerTuple(ServerParams& params, const KeyTuple& tuple, size_t count) {
    for (size_t i = 0; i < count && i < tuple.size(); ++i) {
        if (tuple[i].isText)
            params.text(tuple[i].text);
        else
            params.number(tuple[i].number);
    }
}

// Fills $1 onward in the order of writtenColumns. Row number, revision, label and holder come
// after these in the statements, so this goes first.
void bindServerRecord(ServerParams& params, const FileDef& def, const Record& record) {
    for (size_t i = 0; i < def.fields.size(); ++i)
        params.text(fieldText(def, record, static_cast<int>(i)));
    if (def.hasMemo())
        params.text(cp1252ToUtf8(record.memoTrimmed()));
}

// Fills the record from a row laid out by selectColumns and returns its row number and revision.
// Columns after the memo are ignored, so rows of a window read fit as well.
RowRead readServerRow(const ServerResult& rows, int row, const FileDef& def, Record& record) {
    RowRead read{rows.number(row, 0), rows.number(row, 1)};
    int col = 2;
    for (size_t i = 0; i < def.fields.size(); ++i, ++col) {
        const int field = static_cast<int>(i);
        switch (def.fields[i].type) {
            case FieldType::String:
                storeText(rows.text(row, col), record.fieldChars(field));
                break;
            case FieldType::Decimal:
                // A number the field cannot take leaves the field cleared, not holding the value
                // of the record read before.
                if (!record.setDecimal(field, Decimal(rows.number(row, col), def.fields[i].places)))
                    record.clearField(field);
                break;
            case FieldType::Real: {
                const std::string_view t = rows.text(row, col);
                double v = 0;
                std::from_chars(t.data(), t.data() + t.size(), v);
                record.setReal(field, v);
                break;
            }
        }
    }
    // The loop has moved col on with each field, so it now stands on the memo.
    if (def.hasMemo())
        storeText(rows.text(row, col), record.memoChars());
    return read;
}

}  // namespace velmora::data
