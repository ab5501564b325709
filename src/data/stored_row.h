#pragma once
// A record as its file stores it, for whole-file passes that only copy records out (a dump):
// text in UTF-8 without trailing blanks, decimals as the whole number of units of their places.
// Nothing is converted into a record buffer and back.  The values are the ones a read into the
// buffer would give (cut to the field's width, a character Windows-1252 lacks as "?", a
// decimal too large for its field as zero).  Valid while the file's reader hands it out.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/decimal.h"
#include "data/dictionary.h"
#include "data/record.h"

struct sqlite3_stmt;

namespace velmora::data {

class StoredRow {
  public:
    StoredRow(const FileDef& def, sqlite3_stmt* stmt) : def_(&def), stmt_(stmt) {}
    // A record read into a buffer (a server's): the same values, from the buffer.
    StoredRow(const FileDef& def, const Record& record, int64_t recordNumber)
        : def_(&def), stmt_(nullptr), record_(&record), recordNumber_(recordNumber) {}

    const FileDef& def() const { return *def_; }
    int64_t recordNumber() const;
    std::string_view text(int field) const;
    Decimal decimal(int field) const;
    double real(int field) const;
    std::string_view memo() const;

  private:
    std::string_view textAt(int column, size_t width) const;

    const FileDef* def_;
    sqlite3_stmt* stmt_;
    const Record* record_ = nullptr;
    int64_t recordNumber_ = 0;
    mutable std::string scratch_;  // the rare text that must go through the buffer's form
};

}  // namespace velmora::data
