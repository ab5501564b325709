#pragma once
// The store's own tables in a data file, beside its records and outside the program's layouts
// and keys (the keys check and the layout check pass them by).  Internal to the store.
//
//   x_revision  one row: the highest revision ever given in the file.  Every add and every
//               write of a record takes the next one, so that a record number and revision
//               are never seen together twice in the life of the file: a watch cannot take a
//               record added in the place of a deleted one for the record it read.
//   x_placeholder  records written ahead to hold their place (a new model's number while its
//               form is open), each with the program that holds it.  A record stops being one
//               when it is written or removed; a program that finds one whose holder has ended
//               may remove it.
//
// A file made before a table was kept gets it on its first open, under a savepoint.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace velmora::data {

// Statements that make the tables of an empty file, for its creation.
std::string ownTablesSql(const std::string& schema);
// Makes the tables a file lacks (the counter starting above every revision in the file).
// Returns a store code.
int ensureOwnTables(sqlite3* db, const std::string& schema);
// Takes the next revision and leaves it as its one result row.
std::string nextRevisionSql(const std::string& schema);
// Raises the counter to at least the bound value.
std::string raiseRevisionSql(const std::string& schema);
// Binds the record number, host, process, token and presence slot.
std::string markPlaceholderSql(const std::string& schema);
// Binds the record number.
std::string forgetPlaceholderSql(const std::string& schema);
std::string forgetAllPlaceholdersSql(const std::string& schema);
// Columns: record number, host, process, token, slot; in record number order.
std::string placeholdersSql(const std::string& schema);
// Removes a placeholder's record while its mark is still the one read; binds the record
// number, the host and the process.
std::string removePlaceholderSql(const std::string& schema);
// Whether the schema holds an object of the type ("table", "trigger") and name.
bool hasSchemaObject(sqlite3* db, const std::string& schema, const char* type, const char* name);
// Carries the tables of `from` into the new file `to` made from its records, the counter
// raised above every revision the records hold.
int carryOwnTables(sqlite3* db, const std::string& to, const std::string& from);

}  // namespace velmora::data
