#pragma once
// Damage of a data file that every page survives: a text changed where the records table holds
// it, the keys still holding the old one, as a flipped bit on the disk leaves it.  SQLite's
// quick check reads every page and finds nothing; only a check of the keys against the records
// does.

#include <string>

namespace velmora::test {

// Changes the last character of `text` where a page of the records table of the database at
// `path` holds it (the file must hold it there once).
void flipRecordText(const std::string& path, const std::string& text);

}  // namespace velmora::test

namespace velmora::test {

// Runs `sql` on the roster at `path` with the word index's upkeep of changes taken away and put
// back afterwards, as a writer that went round the index (an older program) leaves the file.
void bypassWordIndex(const std::string& path, const std::string& sql);

}  // namespace velmora::test
