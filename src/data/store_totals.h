#pragma once
// The SQL of a file's records counted and summed by groups of one string field, and reading its
// rows.  Internal to the store.

#include <sqlite3.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/dictionary.h"
#include "data/store.h"

namespace velmora::data {

// The indexes the store keeps so that totalsBy reads one small index in its order instead of
// sorting every record: for each field a roster's totals are taken by, that field without
// regard to case, then the summed fields.  Named "x_TOTALS_<field>"; part of the internal
// indexes (internalIndexStatements).
std::vector<std::pair<std::string, std::string>> totalsIndexStatements(const FileDef& def,
                                                                       const std::string& schema);

// Whether `field` is a string field and every one of `summed` a decimal field of `def`.
bool totalsFieldsFit(const FileDef& def, int field, std::span<const int> summed);
// Columns: the group's first spelling, the number of records, one sum per summed field.
std::string groupTotalsSql(const FileDef& def, const std::string& schema, int field,
                           std::span<const int> summed);
GroupTotals readGroupTotals(sqlite3_stmt* stmt, const FileDef& def, int field,
                            std::span<const int> summed);

}  // namespace velmora::data
