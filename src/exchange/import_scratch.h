#pragma once
// What an import has met so far in its file (the models' duplicate keys, the record numbers
// given), kept in a private temporary database on disk rather than in memory: a file of any
// length costs the same memory.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::exchange {

class ImportScratch {
  public:
    ImportScratch();
    ~ImportScratch();
    ImportScratch(const ImportScratch&) = delete;
    ImportScratch& operator=(const ImportScratch&) = delete;

    bool usable() const { return db_ != nullptr; }
    // Remembers `value` of the kind (0 keys, 1 numbers) at `line`; when it was met before,
    // returns the line it was first met on, otherwise 0.  -1 when the scratch failed.
    int64_t meet(int kind, std::string_view value, int64_t line);

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
};

}  // namespace velmora::exchange
