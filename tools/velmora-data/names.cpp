/*
 * Turns the labels typed on the command line into dictionary definitions, and FIELD=VALUE words
 * into the contents of a record. A file label is resolved first, since the definition it yields
 * decides which field names are known and which values fit. Each word is then split, matched to a
 * field or the memo, checked and stored before the next one is looked at. Problems come back as
 * message text for the caller to print, with the valid names listed where a name was unknown.
 */
#include "names.h"

#include <set>

#include "data/decimal.h"
#include "data/field_values.h"
#include "data/nocase.h"

namespace velmora::tool {
namespace {

using data::FieldDef;
using data::FileDef;

// Real fields have indexes from 0, so -1 can stand for the memo and -2 for no match without
// clashing with them.
constexpr int MemoField = -1;

// Index of a field or the memo (MemoField) by label or bare name; -2 when the file has neither.
int fieldNamed(const FileDef& def, std::string_view name) {
    int index = def.fieldIndex(name);
    if (index >= 0)
        return index;
    // The memo is tried after the fields, so a field wins if both answer to the same name.
    if (def.hasMemo()) {
        std::string_view label = def.memo.label;
        // The bare name is what follows the first colon: "ROS:NOTES" would give "NOTES". In a
        // label without a colon, npos + 1 wraps to 0 and the whole label is kept.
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
    // Holds resolved indexes and not the words as typed, so one field given under two spellings
    // still counts as named twice.
    std::set<int> named;
    for (const std::string& word : words) {
        // The first equals sign splits the word: "A=B=C" gives the name "A" and the value "B=C".
        // "A=" goes on with an empty value, while "=5" is refused for its missing name.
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
        // Stays empty while all is well. Otherwise it holds the end of a sentence that the message
        // below begins with the value and the label.
        std::string problem;
        if (field == MemoField) {
            problem = data::textValueProblem(value, static_cast<size_t>(def.memo.size));
            if (problem.empty() && !record.setMemoUtf8(value))
                problem = "cannot be stored";
        } else {
            problem = data::fieldValueProblem(def.fields[field], value);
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
