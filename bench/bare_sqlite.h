#pragma once
// The yardstick of the benchmarks: the same data file read by bare SQLite through its C API,
// with queries written from the file's own schema (its keys' columns and opt conditions as
// sqlite_master holds them), not through the store.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::bench {

class BareFile {
  public:
    // Opens `path` read-only with the page cache the store gives a file.
    explicit BareFile(const std::string& path);
    ~BareFile();
    BareFile(const BareFile&) = delete;
    BareFile& operator=(const BareFile&) = delete;

    sqlite3* db() const { return db_; }
    // Every column of a record as the store reads it: rowid, rev, the fields and the memo.
    const std::string& columns() const { return columns_; }
    // An index's columns ("\"MODROAD\", \"MODNUMBER\", ...") and its WHERE ("" for none).
    struct Key {
        std::string columns;
        std::vector<std::string> names;
        std::string condition;
    };
    Key key(const std::string& indexName) const;

    sqlite3_stmt* prepare(const std::string& sql) const;

  private:
    sqlite3* db_ = nullptr;
    std::string columns_;
};

// The values of `terms` ("\"MODROAD\", rowid") of the record `rowid`, each a copy the caller
// frees with sqlite3_value_free; empty when there is no such record.
std::vector<sqlite3_value*> rowValues(const BareFile& bare, const std::string& terms,
                                      int64_t rowid);

// A page as one query: from a record on, in the order of an index ("" for record order), 20
// rows, as a list reads its page; the start values of each record of `rowids` read once.
struct BarePage {
    BarePage(const BareFile& bare, const std::string& index, bool forward,
             const std::vector<int64_t>& rowids);
    ~BarePage();
    BarePage(const BarePage&) = delete;
    BarePage& operator=(const BarePage&) = delete;

    // Reads the page from the start values of turn `turn` (taken round the list); returns the
    // bytes seen.
    int64_t read(size_t turn);
    // Reads the page that follows the last one read this way (from its last row on, as a list
    // pages down), starting with that of the first record; at the end of the order it starts
    // again there.
    int64_t readOn();

    sqlite3_stmt* stmt = nullptr;
    std::vector<std::vector<sqlite3_value*>> starts;  // per record: key values, then rowid
    std::vector<int> termColumns;                     // where the key values and rowid are read
    std::vector<sqlite3_value*> next;
};

// Takes every column of the row a statement stands on, as a program copying them out must;
// returns the bytes seen so that nothing is optimised away.
int64_t touchRow(sqlite3_stmt* stmt);

// Runs the registered benchmarks and then prints, for every benchmark whose name holds
// "/Store", the figure of its "/Bare" twin (the same name with "/Bare" in its place, or the name
// cut there: "Whole/Store/Dump" is measured against "Whole/Bare") and the ratio of the two;
// likewise "/Place150" against "/Place1".
int runWithRatios(int argc, char** argv);

}  // namespace velmora::bench
