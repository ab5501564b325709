/*
 * Gives out one record's number, texts and decimals, either from the current row of an SQLite
 * statement or from a record buffer. The getters test record_ first, and on both paths a text
 * comes out in UTF-8 without trailing blanks. Converted texts share scratch_, so a view must be
 * used or copied before the next text is asked for.
 */
#include "data/stored_row.h"

#include <sqlite3.h>

#include "data/codepage.h"
#include "data/record.h"

namespace velmora::data {
namespace {

// Columns of a read: rowid, rev, the fields, the memo.
constexpr int FirstField = 2;

}  // namespace

std::string_view StoredRow::textAt(int column, size_t width) const {
    const unsigned char* bytes = sqlite3_column_text(stmt_, column);
    std::string_view utf8(bytes ? reinterpret_cast<const char*>(bytes) : "",
                          static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    // A short ASCII text has the same bytes in both encodings, so a view into SQLite's own memory
    // will do and nothing is copied.
    if (utf8.size() <= width && plainAscii(utf8))
        return trimRight(utf8);
    // Beyond the width or beyond ASCII: what the buffer would hold, back in UTF-8.
    std::string single(width, ' ');
    if (auto n = utf8ToCp1252(utf8, single)) {
        single.resize(*n);
    } else {
        // Here the first byte of a longer character gives one "?" and its other bytes give
        // nothing, so it takes one place of the width.
        single.clear();
        for (size_t i = 0; i < utf8.size() && single.size() < width; ++i) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80)
                single += static_cast<char>(c);
            else if ((c & 0xC0) != 0x80)
                single += '?';
        }
    }
    scratch_ = cp1252ToUtf8(trimRight(single));
    return scratch_;
}

int64_t StoredRow::recordNumber() const {
    return record_ ? recordNumber_ : sqlite3_column_int64(stmt_, 0);
}

std::string_view StoredRow::text(int field) const {
    if (record_) {
        scratch_ = cp1252ToUtf8(record_->trimmed(field));
        return scratch_;
    }
    return textAt(FirstField + field, static_cast<size_t>(def_->fields[field].size));
}

std::string_view StoredRow::memo() const {
    if (record_) {
        scratch_ = cp1252ToUtf8(record_->memoTrimmed());
        return scratch_;
    }
    return textAt(FirstField + static_cast<int>(def_->fields.size()),
                  static_cast<size_t>(def_->memo.size));
}

Decimal StoredRow::decimal(int field) const {
    if (record_)
        return record_->decimal(field);
    const FieldDef& f = def_->fields[field];
    int64_t units = sqlite3_column_int64(stmt_, FirstField + field);
    // The sign is dropped in unsigned arithmetic, as negating the smallest int64_t would overflow.
    // With five digits the limit is 100000: 99999 units stay, 100000 become zero.
    uint64_t size = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    uint64_t limit = 1;
    for (int i = 0; i < packedDigits(f.size); ++i) limit *= 10;
    return Decimal(size < limit ? units : 0, f.places);
}

double StoredRow::real(int field) const {
    if (record_)
        return record_->real(field);
    return sqlite3_column_double(stmt_, FirstField + field);
}

}  // namespace velmora::data
