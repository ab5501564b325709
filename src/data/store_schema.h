#pragma once
// How a data file of the dictionary maps onto SQLite: schema, columns, indexes, the SQL of
// every read and write, binding buffers to statements, and the position strings.
// Internal to the store.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/record.h"

namespace velmora::data {

// One key component's value as stored: text (UTF-8, trailing blanks dropped) or a scaled
// integer.
struct KeyValue {
    bool isText = false;
    std::string text;
    int64_t number = 0;
    friend bool operator==(const KeyValue&, const KeyValue&) = default;
};
using KeyTuple = std::vector<KeyValue>;

KeyTuple keyTuple(const FileDef& def, int key, const Record& record);
bool tupleIsBlank(const KeyTuple& tuple);

// Maps a failed SQLite call onto the store's codes and leaves the error state.
int storeError(sqlite3* db, int extendedCode);

// The attached schema of a file: "roster", "roadname", ...
std::string schemaName(const FileDef& def);

// Attaches the database file; `create` allows SQLite to make it, `readOnly` forbids every
// write.  Returns a store code.
int attachSchema(sqlite3* db, const std::string& path, const std::string& schema, bool create,
                 bool readOnly = false);
// Makes the tables and indexes of an empty, attached file.
int createSchema(sqlite3* db, const FileDef& def, const std::string& schema);
// 53 not a database, 47 the stored layout (the layout note, the records table's columns)
// differs, 46 a key is missing or differs.
int checkSchema(sqlite3* db, const FileDef& def, const std::string& schema);
int checkLayout(sqlite3* db, const FileDef& def, const std::string& schema);
// SQLite's quick check of the whole file: 46 when it finds damage.
int quickCheck(sqlite3* db, const std::string& schema);
// SQLite's full check: also every key's content against the records, and the unique keys.
int integrityCheck(sqlite3* db, const std::string& schema);
int dropIndexes(sqlite3* db, const FileDef& def, const std::string& schema);
int createIndexes(sqlite3* db, const FileDef& def, const std::string& schema);
// The declared layout as stored in the file, to tell a file of another layout.
std::string layoutSignature(const FileDef& def);
// CREATE INDEX statements of every key, as the file must hold them.
std::vector<std::pair<std::string, std::string>> indexStatements(const FileDef& def,
                                                                 const std::string& schema);

// One statement of a run of reads in a key's order (key < 0: physical order), stepped for as
// many records as the run asks.  Columns: rowid, rev, fields..., memo.  Every part repeats an
// opt key's condition, so that SQLite reads the key's partial index.
//
// Every part is one true seek of the index.  SQLite seeks a row-value "(a, b) > (?, ?)" to the
// first entry equal to the value and then skips the equal entries one by one, so reading on
// from a record inside a run of equal keys would cost the length of the run.  A read on from a
// record therefore goes in steps whose conditions are plain equalities and one plain range:
// the rest of the record's run (all components equal, then the record number), then what
// follows with the first n-1 components equal, then n-2, ... down to the first component alone.
// A restriction of a key's order to the records whose `field` equals a text, compared as the
// key compares (letters in either case), or is not blank.  The store can seek one where the key
// begins with the field, or where an internal index leads with the field and goes on with the
// key's components (internalIndexes): each read is then one seek, as without the restriction.
struct ReadRange {
    enum class Kind : uint8_t { None, Equal, NotBlank };
    // How a read from a key value compares, the range's field being held equal: as the value
    // when it holds the range's value there, else by the components before the field alone,
    // the value's record included (Before) or not (Beyond).  The reader decides, the SQL follows.
    enum class Side : uint8_t { Same, Before, Beyond };
    Kind kind = Kind::None;
    int field = -1;
    std::string value;  // Equal: UTF-8, trailing blanks dropped
    Side side = Side::Same;
    // NotBlank: the read's own bound already keeps blanks out (forward from a value that is not
    // blank); SQLite then seeks that bound and not the weaker one.
    bool implied = false;
    bool active() const { return kind != Kind::None; }
};

// Indexes the store keeps for itself, invisible to the program's keys: `field`, then the
// components of `key`, then the record number, for reading that key's order with the field held
// equal.  A file made before one was declared gets it when it is opened.
struct InternalIndex {
    int key;
    int field;
};
const std::vector<InternalIndex>& internalIndexes(const FileDef& def);
std::string internalIndexName(const FileDef& def, const InternalIndex& index);
// Whether the attached file holds every internal index of its kind.
bool hasInternalIndexes(sqlite3* db, const FileDef& def, const std::string& schema);
// Whether a range of `field` in the order of `key` can be sought, given the internal indexes.
bool rangeSeekable(const FileDef& def, int key, int field);
std::vector<std::pair<std::string, std::string>> internalIndexStatements(const FileDef& def,
                                                                         const std::string& schema);
// Makes the internal indexes a file lacks, in a transaction of their own (or as part of the
// connection's).
int ensureInternalIndexes(sqlite3* db, const FileDef& def, const std::string& schema);
// Runs `sql` in a savepoint `name`: all of it, or nothing, and the savepoint is never left open
// (outside a transaction its release is the commit).  Returns a store code.
int execInSavepoint(sqlite3* db, const std::string& name, const std::string& sql);

enum class ReadPart {
    All,        // the whole order from its start (forward) or its end (backward)
    FromValue,  // key >= value (forward) or <= value (backward); binds the tuple
    // In a key's order: the rest of the run of records whose key equals the tuple, after
    // (before) a record; binds the tuple and the record number.  In physical order: the
    // records after (before) a record number.
    AfterRow,
    FromRow,  // the same, the record itself included
    // The first `held` components equal to the tuple's and the next one beyond it: what
    // follows a run.  Binds the first held + 1 values of the tuple.
    Past,
    // Everything that follows the tuple's run, in one seek: the components from the tuple's on,
    // its last compared one moved to the nearest value beyond it.  Binds what bindBeyondTuple
    // binds.  Only where beyondSeekable says so.
    Beyond,
};
// A range adds its condition to every part; its value is bound first.  `also`, a condition of
// the caller's, comes last, its parameters after every other; `limit` > 0 ends the run after
// so many records (the reader then goes on from the last).
std::string readSql(const FileDef& def, const std::string& schema, int key, ReadPart part,
                    bool forward, int held = 0, const ReadRange& range = {},
                    const std::string& also = {}, int limit = 0);
std::string byRowidSql(const FileDef& def, const std::string& schema);
// The first record (lowest record number) whose key equals the bound tuple; columns as readSql.
std::string equalKeySql(const FileDef& def, const std::string& schema, int key);
std::string duplicateSql(const FileDef& def, const std::string& schema, int key);
// The new revision is bound after the fields and the memo (insertSql, updateSql).
std::string insertSql(const FileDef& def, const std::string& schema);
std::string updateSql(const FileDef& def, const std::string& schema, bool checkRevision);
std::string deleteSql(const std::string& schema, bool checkRevision);

// Binds a tuple from parameter `first` on; returns the next parameter number.
int bindTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple);
// Binds the first `count` values of a tuple.
int bindTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple, size_t count);
// Compares texts as a NOCASE column does: ASCII letters folded, other bytes by value.
int compareNocase(std::string_view a, std::string_view b);
// Where an equal range's field stands among the key's components; -1 for no equal range.
int rangeComponent(const KeyDef& key, const ReadRange& range);
// Binds, for a read from `tuple` under an equal range at component `at`, what readSql's
// FromValue compares.
int bindRangedTuple(sqlite3_stmt* stmt, int first, const KeyTuple& tuple, int at,
                    ReadRange::Side side);
// Whether a read can go past the run of `tuple` with one Beyond seek: every compared component
// is a plain column of the index (SQLite seeks a row value only over those), and its last one
// has a nearest value beyond it that way (after a text, the text and a zero byte; before one,
// textJustBelow, none before a blank; a number, the number next to it).
bool beyondSeekable(const FileDef& def, int key, const ReadRange& range, const KeyTuple& tuple,
                    bool forward);
// The greatest text a key compares below `text` (not blank) for every text of at most
// `longest` bytes, in the key's letter case (nocase) or by byte values.
std::string textJustBelow(std::string_view text, bool nocase, size_t longest);
// Binds, for a Beyond read from `tuple`, the compared components with the last one moved past.
int bindBeyondTuple(sqlite3_stmt* stmt, int first, const FileDef& def, int key,
                    const ReadRange& range, const KeyTuple& tuple, bool forward);
// Binds every field and the memo from parameter 1; returns the next parameter number.
int bindRecord(sqlite3_stmt* stmt, const FileDef& def, const Record& record);

struct RowRead {
    int64_t rowid = 0;
    int64_t revision = 0;
};
// Stored UTF-8 into a fixed-width single-byte field, cut to the width and padded with blanks.
void storeText(std::string_view utf8, std::span<char> out);
// Fills the buffer from a row of readSql / byRowidSql / equalKeySql.  Text goes from the
// stored UTF-8 straight into the buffer's fixed-width fields, without a string per field.
// With `wanted`, only the fields it marks (a flag for each field, then the memo's).
RowRead readRow(sqlite3_stmt* stmt, const FileDef& def, Record& record,
                const std::vector<bool>* wanted = nullptr);
// The key tuple of the row a readSql statement stands on, as stored; `tuple` keeps its
// strings' room from row to row.
void readRowTuple(sqlite3_stmt* stmt, const FileDef& def, int key, KeyTuple& tuple);

struct DecodedPosition {
    int key = -1;  // -1 physical order
    int64_t rowid = 0;
    KeyTuple tuple;
};
std::string encodePosition(const FileDef& def, int key, int64_t rowid, const Record& record);
std::optional<DecodedPosition> decodePosition(const FileDef& def, std::string_view position);

}  // namespace velmora::data
