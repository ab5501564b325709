/*
 * Keeps one record as raw bytes and converts fields to and from strings, decimals and doubles in
 * place. The typed accessors find a field through fieldBytes, which takes its offset and width
 * from the file definition, while the memo lives apart in a string of fixed size. The Utf8 calls
 * convert to and from Windows-1252 and check the length before the plain setters write. The
 * definition is held by pointer, so it must outlive the record, and a field number must be a valid
 * index into its fields.
 */
#include "data/record.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "data/codepage.h"

namespace velmora::data {

// The result is a view into the caller's text and lives no longer than that. Only blanks are
// dropped, so a trailing tab stays.
std::string_view trimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The buffer starts as zero bytes, which is not the blank form of a string, hence the clear. Bytes
// that belong to no field keep that zero.
Record::Record(const FileDef& def) : def_(&def), bytes_(def.recordSize) {
    clear();
}

void Record::clear() {
    for (size_t i = 0; i < def_->fields.size(); ++i) clearField(static_cast<int>(i));
    memo_.assign(def_->memo.size, ' ');
}

void Record::clearField(int field) {
    const FieldDef& f = def_->fields[field];
    auto b = fieldBytes(field);
    switch (f.type) {
        case FieldType::String:
            std::memset(b.data(), ' ', b.size());
            break;
        case FieldType::Decimal:
            packDecimal(Decimal(0, f.places), b, f.places);
            break;
        case FieldType::Real:
            setReal(field, 0.0);
            break;
    }
}

void Record::setLowest(int field) {
    const FieldDef& f = def_->fields[field];
    if (f.type == FieldType::Decimal) {
        int64_t most = 0;
        // Builds the largest number of f.digits nines: 5 digits give 99999, which with 2 places is
        // stored as -999.99.
        for (int i = 0; i < f.digits; ++i) most = most * 10 + 9;
        setDecimal(field, Decimal(-most, f.places));
    } else if (f.type == FieldType::Real) {
        // lowest() is the most negative double; min() would be the smallest positive one.
        setReal(field, std::numeric_limits<double>::lowest());
    } else {
        clearField(field);
    }
}

// A number counts as blank when it is zero, so a zero that was entered cannot be told from a field
// never filled.
bool Record::isBlank(int field) const {
    const FieldDef& f = def_->fields[field];
    switch (f.type) {
        case FieldType::String: {
            auto b = fieldBytes(field);
            for (uint8_t c : b) {
                if (c != ' ')
                    return false;
            }
            return true;
        }
        case FieldType::Decimal:
            return decimal(field).isZero();
        case FieldType::Real:
            return real(field) == 0.0;
    }
    return true;
}

std::span<const uint8_t> Record::fieldBytes(int field) const {
    const FieldDef& f = def_->fields[field];
    return std::span<const uint8_t>(bytes_).subspan(f.offset, f.size);
}

// The span points into bytes_, so writing through it changes the record at once.
std::span<uint8_t> Record::fieldBytes(int field) {
    const FieldDef& f = def_->fields[field];
    return std::span<uint8_t>(bytes_).subspan(f.offset, f.size);
}

std::string Record::string(int field) const {
    auto b = fieldBytes(field);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string Record::trimmed(int field) const {
    // The temporary string lives until the whole expression ends, so the view into it is copied in
    // time.
    return std::string(trimRight(string(field)));
}

void Record::setString(int field, std::string_view bytes) {
    auto b = fieldBytes(field);
    // For a width of 5, "AB" is stored with three blanks after it and "ABCDEFG" as "ABCDE".
    size_t n = bytes.size() < b.size() ? bytes.size() : b.size();
    std::memcpy(b.data(), bytes.data(), n);
    std::memset(b.data() + n, ' ', b.size() - n);
}

std::string Record::utf8(int field) const {
    return cp1252ToUtf8(trimmed(field));
}

bool Record::setUtf8(int field, std::string_view utf8) {
    auto bytes = utf8ToCp1252(utf8);
    // Trailing blanks do not count against the width: "AB   " fits a field of 2, and setString
    // then cuts nothing but blanks.
    if (!bytes || trimRight(*bytes).size() > fieldBytes(field).size())
        return false;
    setString(field, *bytes);
    return true;
}

Decimal Record::decimal(int field) const {
    return unpackDecimal(fieldBytes(field), def_->fields[field].places);
}

bool Record::setDecimal(int field, const Decimal& value) {
    // A value that does not fit leaves the field as it was: packing checks before it writes.
    return packDecimal(value, fieldBytes(field), def_->fields[field].places);
}

double Record::real(int field) const {
    double v;
    // Copied bytewise because a field's offset need not be aligned for a double.
    std::memcpy(&v, fieldBytes(field).data(), sizeof v);
    return v;
}

void Record::setReal(int field, double value) {
    std::memcpy(fieldBytes(field).data(), &value, sizeof value);
}

std::string Record::memoTrimmed() const {
    return std::string(trimRight(memo_));
}

void Record::setMemo(std::string_view bytes) {
    memo_.assign(bytes.substr(0, def_->memo.size));
    // Padding back to full size keeps memos comparable byte by byte in operator==.
    memo_.resize(def_->memo.size, ' ');
}

std::string Record::memoUtf8() const {
    return cp1252ToUtf8(memoTrimmed());
}

bool Record::setMemoUtf8(std::string_view utf8) {
    auto bytes = utf8ToCp1252(utf8);
    if (!bytes || trimRight(*bytes).size() > static_cast<size_t>(def_->memo.size))
        return false;
    setMemo(*bytes);
    return true;
}

std::string Record::text(int field) const {
    switch (def_->fields[field].type) {
        case FieldType::String:
            return utf8(field);
        case FieldType::Decimal:
            return decimal(field).toString();
        case FieldType::Real: {
            // to_string writes six decimals, so 2.5 becomes "2.500000".
            std::string s = std::to_string(real(field));
            return s;
        }
    }
    return {};
}

bool Record::setText(int field, std::string_view utf8) {
    const FieldDef& f = def_->fields[field];
    switch (f.type) {
        case FieldType::String:
            return setUtf8(field, utf8);
        case FieldType::Decimal: {
            // Blank text means zero for a decimal, whereas a real field refuses it below.
            if (trimRight(utf8).empty()) {
                clearField(field);
                return true;
            }
            auto d = Decimal::parse(utf8, f.places);
            return d && setDecimal(field, *d);
        }
        case FieldType::Real: {
            std::string_view t = trimRight(utf8);
            double v = 0;
            auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            // The number must use up the whole text: "1.5x" stops at the x and is refused, with
            // the field left as it was.
            if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
                return false;
            setReal(field, v);
            return true;
        }
    }
    return false;
}

}  // namespace velmora::data
