#pragma once
// The SQL of a file's records counted and summed by groups of one string field, and reading its
// rows.  Internal to the store.

#include <sqlite3.h>

#include <span>
#include <string>

#include "data/dictionary.h"
#include "data/store.h"

namespace velmora::data {

// Whether `field` is a string field and every one of `summed` a decimal field of `def`.
bool totalsFieldsFit(const FileDef& def, int field, std::span<const int> summed);
// Columns: the group's first spelling, the number of records, one sum per summed field.
std::string groupTotalsSql(const FileDef& def, const std::string& schema, int field,
                           std::span<const int> summed);
GroupTotals readGroupTotals(sqlite3_stmt* stmt, const FileDef& def, int field,
                            std::span<const int> summed);

}  // namespace velmora::data
