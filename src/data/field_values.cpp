/*
 * Decides whether a value entered as text may be stored in a field and, if not, says why.
 * fieldValueProblem picks the text or the decimal check by the field's type; each returns an empty
 * string for an acceptable value, otherwise the first problem found.
 */
#include "data/field_values.h"

#include "data/codepage.h"
#include "data/decimal.h"
#include "data/record.h"

namespace velmora::data {

bool hasControlCharacter(std::string_view bytes) {
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative without the cast and pass
        // for a control character below 0x20.
        const auto b = static_cast<unsigned char>(c);
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252: they stand for
        // the C1 controls of the same number.
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return true;
    }
    return false;
}

std::string textValueProblem(std::string_view utf8, size_t width) {
    auto bytes = utf8ToCp1252(utf8);
    if (!bytes)
        return "has a character that cannot be stored (the files hold Windows-1252 text)";
    if (hasControlCharacter(*bytes))
        return "has a control character (tab, line break, escape, delete, ...)";
    // The width is measured on the converted bytes, one per character, and after trimRight, so
    // trailing blanks do not make a value too long.
    if (trimRight(*bytes).size() > width)
        return "is too long (at most " + std::to_string(width) + " characters)";
    return {};
}

std::string decimalValueProblem(std::string_view text, const FieldDef& f) {
    if (trimRight(text).empty())
        return {};
    auto given = Decimal::parse(text);
    if (!given)
        return "is not a number";
    if (given->isNegative())
        return "is negative (the forms take no sign)";
    // The text has already parsed as a number, so a failure with the field's places is reported as
    // too many decimals.
    auto exact = Decimal::parse(text, f.places);
    if (!exact) {
        return f.places == 0 ? std::string("must be a whole number")
                             : "has more than " + std::to_string(f.places) + " decimals";
    }
    // With 7 digits and 2 places, whole is 5 and the message allows 5 before the point and 2
    // after.
    const int whole = f.digits - f.places;
    if (exact->digitCount() > f.digits) {
        return "has too many digits (at most " + std::to_string(whole) +
               (f.places ? " before the point and " + std::to_string(f.places) + " after" : "") +
               ")";
    }
    return {};
}

std::string fieldValueProblem(const FieldDef& field, std::string_view utf8) {
    return field.type == FieldType::Decimal
               ? decimalValueProblem(utf8, field)
               : textValueProblem(utf8, static_cast<size_t>(field.size));
}

}  // namespace velmora::data
