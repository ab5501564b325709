#pragma once
// The names an expression may use, and what each stands for while it is evaluated.  A
// procedure makes known the record buffers of the files it opened (every field by its label,
// "ROS:MODROAD", the memo by its label, "ROS:NOTES") and variables of its own (a browse's reset
// variables, "BRW1::Sort1:Reset:roa:rptmark").  Names are found in any case.
//
// A binding refers to the buffer or variable itself, not to a copy: an expression compiled once
// reads whatever the buffer holds each time it is evaluated.
//
//     NameScope scope;
//     scope.addRecord(rosterBuffer);
//     scope.addRecord(roadnameBuffer);
//     scope.addVariable("BRW1::Sort1:Reset:roa:rptmark", resetMarks);

#include <string>
#include <string_view>
#include <unordered_map>

#include "data/record.h"

namespace velmora::data {

struct NameBinding {
    enum class Kind { Field, Memo, Variable };
    Kind kind = Kind::Field;
    const Record* record = nullptr;     // Field and Memo
    int field = -1;                     // Field
    const std::string* text = nullptr;  // Variable: single-byte text, blank padding ignored
};

class NameScope {
  public:
    // Every string and decimal field of `record`, and its memo if the file has one.  The
    // record must outlive every expression compiled against this scope.
    void addRecord(const Record& record);
    // A text variable held by the caller, which must outlive the expressions using it.
    void addVariable(std::string_view name, const std::string& value);

    // nullptr when the name is not known.
    const NameBinding* find(std::string_view name) const;

  private:
    std::unordered_map<std::string, NameBinding> bindings_;  // by name in upper case
};

}  // namespace velmora::data
