#include "names.h"

#include <set>

#include "data/codepage.h"
#include "data/decimal.h"
#include "data/nocase.h"

namespace velmora::tool {
namespace {

using data::FieldDef;
using data::FieldType;
using data::FileDef;

constexpr int MemoField = -1;

// Index of a field or the memo (MemoField) by label or bare name; -2 when the file has neither.
int fieldNamed(const FileDef& def, std::string_view name) {
    int index = def.fieldIndex(name);
    if (index >= 0)
        return index;
    if (def.hasMemo()) {
        std::string_view label = def.memo.label;
        std::string_view bare = label.substr(label.find(':') + 1);
        if (data::equalNoCase(name, label) || data::equalNoCase(name, bare))
            return MemoField;
    }
    return -2;
}

std::string fieldLabels(const FileDef& def) {
    std::string out;
    for (const FieldDef& f : def.fields) out += (out.empty() ? "" : ", ") + std::string(f.label);
    if (def.hasMemo())
        out += ", " + std::string(def.memo.label);
    return out;
}

// Why `value` does not fit a text of `width` characters; empty when it fits.
std::string textProblem(std::string_view value, size_t width) {
    auto bytes = data::utf8ToCp1252(value);
    if (!bytes) {
        return "has a character that cannot be stored (the files hold Windows-1252 text)";
    }
    if (data::trimRight(*bytes).size() > width) {
        return "is too long (at most " + std::to_string(width) + " characters)";
    }
    return {};
}

// Why `value` does not fit a decimal field; empty when it fits.  A blank value is zero.
std::string decimalProblem(std::string_view value, const FieldDef& f) {
    if (data::trimRight(value).empty())
        return {};
    auto given = data::Decimal::parse(value);
    if (!given)
        return "is not a number";
    auto exact = data::Decimal::parse(value, f.places);
    if (!exact) {
        return f.places == 0 ? std::string("must be a whole number")
                             : "has more than " + std::to_string(f.places) + " decimals";
    }
    int whole = f.digits - f.places;
    if (exact->digitCount() > f.digits) {
        return "has too many digits (at most " + std::to_string(whole) +
               (f.places ? " before the point and " + std::to_string(f.places) + " after" : "") +
               ")";
    }
    return {};
}

}  // namespace

const FileDef* dataFileNamed(std::string_view label) {
    const FileDef* def = data::findFile(label);
    if (!def || def->storage != data::Storage::Indexed)
        return nullptr;
    return def;
}

std::string unknownFile(std::string_view label) {
    std::string files;
    for (const FileDef* def : data::dataFiles()) {
        files += (files.empty() ? "" : ", ") + std::string(def->label);
    }
    return "unknown file \"" + std::string(label) + "\" (files: " + files + ")";
}

std::string keyLabels(const FileDef& def) {
    std::string out;
    for (const data::KeyDef& k : def.keys) out += (out.empty() ? "" : ", ") + std::string(k.label);
    return out;
}

bool applyAssignments(const FileDef& def, const std::vector<std::string>& words,
                      data::Record& record, std::string* error) {
    std::set<int> named;
    for (const std::string& word : words) {
        auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            *error = "expected FIELD=VALUE, not \"" + word + "\"";
            return false;
        }
        std::string name = word.substr(0, eq);
        std::string_view value = std::string_view(word).substr(eq + 1);
        int field = fieldNamed(def, name);
        if (field == -2) {
            *error = std::string(def.label) + " has no field \"" + name +
                     "\" (fields: " + fieldLabels(def) + ")";
            return false;
        }
        std::string label =
            field == MemoField ? std::string(def.memo.label) : std::string(def.fields[field].label);
        if (!named.insert(field).second) {
            *error = label + " is named twice";
            return false;
        }
        std::string problem;
        if (field == MemoField) {
            problem = textProblem(value, def.memo.size);
            if (problem.empty() && !record.setMemoUtf8(value))
                problem = "cannot be stored";
        } else {
            const FieldDef& f = def.fields[field];
            problem = f.type == FieldType::Decimal ? decimalProblem(value, f)
                                                   : textProblem(value, f.size);
            if (problem.empty() && !record.setText(field, value))
                problem = "cannot be stored";
        }
        if (!problem.empty()) {
            *error = "the value \"" + std::string(value) + "\" for " + label + " " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace velmora::tool
