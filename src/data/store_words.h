#pragma once
// The roster's word index, an object of the store's own in the roster's file.  Internal to the
// store.
//
//   x_words       SQLite's full-text index (FTS5) of every text field, the notes and the three
//                 numbers of a model (a blank number is left out), over the view
//   x_words_text  which says once what is indexed, so that a rebuild and the upkeep agree;
//   x_words_ai/_ad/_au  triggers on the records that keep the index with every add, write and
//                 delete, in the writer's own transaction, whoever the writer is.
//
// The tokenizer folds letter case and accents: "Marklin" finds "Märklin".

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "data/dictionary.h"
#include "data/store.h"

namespace velmora::data {

// Whether the file keeps a word index (the roster does).
bool keepsWordIndex(const FileDef& def);
// The indexed columns of the records table, in the index's column order.
const std::vector<int>& wordIndexFields(const FileDef& def);
// The name of a field's column in the index; the memo's for field -1.
std::string wordIndexColumn(const FileDef& def, int field);
// Statements that make the index of an empty file, for its creation.
std::string wordIndexSql(const FileDef& def, const std::string& schema);
// Makes the index of a file that lacks it (or any of its parts) and fills it from the records,
// under a savepoint, telling `progress` after each run of models (see IndexProgress: when it
// stops the making, nothing is changed and the result is 0).  Returns a store code.
int ensureWordIndex(sqlite3* db, const FileDef& def, const std::string& schema,
                    const IndexProgress& progress = {});
bool hasWordIndex(sqlite3* db, const FileDef& def, const std::string& schema);
// Refills the index from the records.
int rebuildWordIndex(sqlite3* db, const FileDef& def, const std::string& schema);
// Whether the index holds exactly the words of the records: a fresh index is built from them in
// the connection's temporary database and compared, word by word and record by record.
// 46 when they differ, `detail` saying how.
int checkWordIndex(sqlite3* db, const FileDef& def, const std::string& schema, std::string* detail);
// What the index takes of a record, as a list of expressions over the records' columns in the
// index's column order: "\"PROMFGR\", nullif(\"RECORDNUMBER\", 0), ...".
std::string wordTextColumns(const FileDef& def);
// The full-text query of the index, its expression bound as parameter 1; columns: rowid.
std::string wordMatchSql(const std::string& schema);

}  // namespace velmora::data
