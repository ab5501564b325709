#pragma once
// Rebuilding every key of a data file from its records, as one change: afterwards either
// every key is whole again or the file is exactly as it was, also when the disk fills up or
// the program is stopped half-way.  Internal to the store.

#include <sqlite3.h>

#include <string>

#include "data/dictionary.h"

namespace velmora::data {

// `schema` is the file attached on `db` (not open for reading or writing), `path` its file.
// Returns a store code: 0, or why the file could not be rebuilt (it is then unchanged).
int rebuildKeysOf(sqlite3* db, const FileDef& def, const std::string& schema,
                  const std::string& path);

}  // namespace velmora::data
