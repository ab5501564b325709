#pragma once
// What a value from outside may be before it goes into a field: the one check behind every way
// a value comes in (the forms' entries, velmora-data add, imports), so that whatever is stored
// can be shown in a form and saved there again unchanged.
//
//   - text: characters of the files' single-byte set, within the field's width, and no control
//     characters (C0, DEL, and the C1 controls the set leaves undefined): no entry can show or
//     type them;
//   - numbers: exact within the field's digits and places, and not negative: no entry of the
//     forms has a sign.

#include <string>
#include <string_view>

#include "data/dictionary.h"

namespace velmora::data {

// Whether single-byte text holds a control character.
bool hasControlCharacter(std::string_view bytes);

// Why `utf8` may not go into a text of `width` characters; empty when it may.
std::string textValueProblem(std::string_view utf8, size_t width);
// Why `text` may not go into the decimal field; empty when it may.  Blank text is zero.
std::string decimalValueProblem(std::string_view text, const FieldDef& field);
// Either, by the field's type.
std::string fieldValueProblem(const FieldDef& field, std::string_view utf8);

}  // namespace velmora::data
