/*
 * Keeps a table from upper-cased names to pointers at live buffers and variables. Adding and
 * finding fold names through upperName, so "ros:notes" finds "ROS:NOTES". Adding a name again
 * replaces its earlier binding.
 */
#include "data/name_scope.h"

#include <string>

namespace velmora::data {

namespace {

std::string upperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        // Only a to z change; accented letters must match byte for byte.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace

void NameScope::addRecord(const Record& record) {
    const FileDef& def = record.def();
    for (int field = 0; field < static_cast<int>(def.fields.size()); ++field) {
        // Floating-point fields belong to the export record alone, which nothing filters.
        if (def.fields[field].type == FieldType::Real) {
            continue;
        }
        NameBinding binding;
        binding.kind = NameBinding::Kind::Field;
        binding.record = &record;
        binding.field = field;
        // Stores the field's index in def.fields, so skipped Real fields still count in the
        // numbering.
        bindings_[upperName(def.fields[field].label)] = binding;
    }
    if (def.hasMemo()) {
        NameBinding binding;
        binding.kind = NameBinding::Kind::Memo;
        binding.record = &record;
        bindings_[upperName(def.memo.label)] = binding;
    }
}

void NameScope::addVariable(std::string_view name, const std::string& value) {
    NameBinding binding;
    binding.kind = NameBinding::Kind::Variable;
    binding.text = &value;
    bindings_[upperName(name)] = binding;
}

const NameBinding* NameScope::find(std::string_view name) const {
    const auto it = bindings_.find(upperName(name));
    // The pointer survives later additions, since unordered_map does not move its elements when it
    // grows.
    return it == bindings_.end() ? nullptr : &it->second;
}

}  // namespace velmora::data
