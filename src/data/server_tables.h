#pragma once
// How a data file of the dictionary maps onto a database server: one table per file in the
// roster's schema, one index per key, the SQL of every read and write.  Internal to the store.
//
// Keys compare as the folder's do: a case-insensitive string component is indexed and ordered
// as lower(column COLLATE "C"), which folds the letters A to Z alone and then compares bytes,
// exactly as the folder's NOCASE; equal keys order by the record number.  An opt key is a
// partial index without the all-blank tuple, and every read in its order repeats the condition
// so that the server reads that index.

#include <string>
#include <utility>
#include <vector>

#include "data/dictionary.h"
#include "data/server_link.h"
#include "data/store_schema.h"

namespace velmora::data {

// The layout of the tables a schema holds; a schema made by a later version is refused.
// 2: the roster keeps its word index, which every write of a model must keep with it.
inline constexpr int ServerLayoutVersion = 2;

// "\"velmora\".\"roster\"".  `schema` must be valid (validSchemaName).
std::string serverTable(const std::string& schema, const FileDef& def);
// The notification channel of a schema's changes; the payload names the table.
std::string serverChannel(const std::string& schema);
// The two numbers of the advisory lock every session on the schema holds shared while it is
// connected ("1447383373, hashtext('velmora')"), and the count of the other sessions that hold
// it now.  `schema` must be valid.
std::string serverPresenceKey(const std::string& schema);
std::string serverOtherPresenceSql(const std::string& schema);

// What makes the schema's shared tables (layout notes, placeholders, the change trigger's
// function), safe to run when they are there.
std::string serverSharedTablesSql(const std::string& schema);
// The file's table, its revision counter, its keys and its change trigger.
std::string serverCreateFileSql(const std::string& schema, const FileDef& def);
// Index name and CREATE INDEX statement of every key.
std::vector<std::pair<std::string, std::string>> serverIndexStatements(const std::string& schema,
                                                                       const FileDef& def);

// The indexes the store keeps for itself (internalIndexes): a range over a field the key does
// not begin with is sought in them.  Made with the file, and on opening a file made before.
std::vector<std::pair<std::string, std::string>> serverInternalIndexStatements(
    const std::string& schema, const FileDef& def);

// One page of a read in a key's order (key < 0: physical order), as ReadPart describes for the
// folder; LIMIT is the last parameter.  Columns: rowid, rev, fields..., memo.  `range` adds
// its condition (its value bound first); the server seeks it when the key begins with its field,
// or in an internal index when the tuple's component `held` (else -1) holds the range's value:
// that component is then neither compared nor bound.  `also`, when given, is a further condition
// whose parameters follow LIMIT's.
std::string serverReadSql(const std::string& schema, const FileDef& def, int key, ReadPart part,
                          bool forward, const ReadRange& range, int held = -1,
                          const std::string& also = {});
// The rows around a key value in one statement, in the key's ascending order: those before the
// value (up to the LIMIT bound last but one), then those from it on (up to the last), each
// ending in a column telling its WindowPart.  With `ends` the order's first row leads and its
// last row ends them, also where the rows around the value hold them.  Binds as FromValue does;
// `also` as serverReadSql's, in every part.
enum class WindowPart { First, Before, From, Last };
std::string serverWindowSql(const std::string& schema, const FileDef& def, int key,
                            const ReadRange& range, int held = -1, const std::string& also = {},
                            bool ends = false);
// The first page of a key's order, as serverReadSql's forward ReadPart::All, marked
// WindowPart::From, and the order's last row after it as WindowPart::Last, in one statement.
std::string serverStartSql(const std::string& schema, const FileDef& def, int key,
                           const ReadRange& range, const std::string& also = {});
std::string serverByRowidSql(const std::string& schema, const FileDef& def);
std::string serverEqualKeySql(const std::string& schema, const FileDef& def, int key);
std::string serverDuplicateSql(const std::string& schema, const FileDef& def, int key);
// Writes bind the fields and the memo from $1; RETURNING rowid, rev.  A placeholder's add binds
// the file's label and the holder's key after them.  `also` is further parts of the statement
// (", name AS (...)") over the added row ("added"), bound after those.
std::string serverInsertSql(const std::string& schema, const FileDef& def, bool placeholder,
                            const std::string& also = {});
// Binds the fields and memo, the record number and (checkRevision) the revision read, then the
// file's label; returns the new revision, no row when nothing matched.  `also` as for an add, over
// the row written ("written").
std::string serverUpdateSql(const std::string& schema, const FileDef& def, bool checkRevision,
                            const std::string& also = {});
// The number of parameters an add or a write binds before `also`'s.
int serverInsertParams(const FileDef& def, bool placeholder);
int serverUpdateParams(const FileDef& def, bool checkRevision);
// Binds the record number, (checkRevision) the revision, the label; returns the rows deleted.
std::string serverDeleteSql(const std::string& schema, const FileDef& def, bool checkRevision);
// Binds the label and the table; numbers the file from 1 again where the role may.
std::string serverEmptySql(const std::string& schema, const FileDef& def);
// Placeholders of a file (label bound): record number, holder key, whether the holder is gone.
std::string serverPlaceholdersSql(const std::string& schema);
// Removes the placeholders of ended holders and their records; returns their record numbers.
std::string serverRemoveAbandonedSql(const std::string& schema, const FileDef& def);
std::string serverCountSql(const std::string& schema, const FileDef& def);
std::string serverTotalsSql(const std::string& schema, const FileDef& def, int field,
                            const std::vector<int>& summed);
// COPY of every field and the memo into the table, for a bulk load; `withRowid` the record
// number first.
std::string serverCopySql(const std::string& schema, const FileDef& def, bool withRowid = false);
// A record in COPY's text format, one line.
void appendCopyRow(const FileDef& def, const Record& record, std::string& out);
// A text as a value of COPY's text format.
void appendCopyText(std::string_view text, std::string& out);

// Binds a key tuple (ServerParams in key order).
void bindServerTuple(ServerParams& params, const KeyTuple& tuple, size_t count);
void bindServerRecord(ServerParams& params, const FileDef& def, const Record& record);
// Fills the buffer from a row of the reads above; returns the record number and revision.
RowRead readServerRow(const ServerResult& rows, int row, const FileDef& def, Record& record);

}  // namespace velmora::data
