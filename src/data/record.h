#pragma once
// A record buffer: the exact byte image of one record of a file, plus its memo.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/decimal.h"
#include "data/dictionary.h"

namespace velmora::data {

class Record {
public:
    explicit Record(const FileDef& def);
    explicit Record(FileId id) : Record(fileDef(id)) {}

    const FileDef& def() const { return *def_; }

    // Strings to blanks, numbers to zero, memo to blanks.
    void clear();
    void clearField(int field);
    // Sets a field to the lowest value it can hold (strings blank, decimals the most
    // negative number), as a start for reading a key from its beginning.
    void setLowest(int field);
    bool isBlank(int field) const;

    // Raw bytes (Windows-1252 text, packed decimals).
    std::span<uint8_t> bytes() { return bytes_; }
    std::span<const uint8_t> bytes() const { return bytes_; }
    std::span<const uint8_t> fieldBytes(int field) const;
    std::span<uint8_t> fieldBytes(int field);
    // The same as single-byte text, for filling a field in place.
    std::span<char> fieldChars(int field) {
        auto b = fieldBytes(field);
        return {reinterpret_cast<char*>(b.data()), b.size()};
    }

    // Strings, in the buffer's single-byte form.  `string` keeps the padding blanks;
    // `trimmed` drops the trailing ones.  `setString` cuts to the width and pads.
    std::string string(int field) const;
    std::string trimmed(int field) const;
    void setString(int field, std::string_view bytes);
    // Same in UTF-8, for the user interface and the command line.  `setUtf8` fails (and
    // changes nothing) when the text is too long or has a character Windows-1252 lacks.
    std::string utf8(int field) const;
    bool setUtf8(int field, std::string_view utf8);

    Decimal decimal(int field) const;
    // Fails (and changes nothing) when the value does not fit the field's digits.  Extra
    // decimals are rounded to the field's places.
    bool setDecimal(int field, const Decimal& value);

    double real(int field) const;
    void setReal(int field, double value);

    // The memo (single-byte text, blank-padded to its size).
    const std::string& memo() const { return memo_; }
    std::string memoTrimmed() const;
    void setMemo(std::string_view bytes);
    // The memo's bytes (always its full size), for filling it in place.
    std::span<char> memoChars() { return {memo_.data(), memo_.size()}; }
    std::string memoUtf8() const;
    bool setMemoUtf8(std::string_view utf8);

    // A field as plain text: strings trimmed (UTF-8), decimals as "12.50".
    std::string text(int field) const;
    // Sets a field from plain text; false when the text does not fit or is not a number.
    bool setText(int field, std::string_view utf8);

    friend bool operator==(const Record& a, const Record& b) {
        return a.def_ == b.def_ && a.bytes_ == b.bytes_ && a.memo_ == b.memo_;
    }

private:
    const FileDef* def_;
    std::vector<uint8_t> bytes_;
    std::string memo_;
};

// Trailing blanks removed.
std::string_view trimRight(std::string_view s);

}  // namespace velmora::data
