#pragma once
// Files, keys and fields named on the command line, and values checked against their fields
// before anything is written.

#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/record.h"

namespace velmora::tool {

// One of the five data files by label, in any case; nullptr otherwise (the export file is not
// a data file of the store).
const data::FileDef* dataFileNamed(std::string_view label);
// The message for a label that names none of them.
std::string unknownFile(std::string_view label);
// "ROS:AUTONUMBER, ROS:PROCATTYPE, ...", for messages.
std::string keyLabels(const data::FileDef& def);

// Fills `record` (already cleared) from FIELD=VALUE words.  On the first word that names no
// field of the file, names one twice, or has a value the field cannot hold, returns false with
// the reason in `error`; the record is then not to be used.
bool applyAssignments(const data::FileDef& def, const std::vector<std::string>& words,
                      data::Record& record, std::string* error);

}  // namespace velmora::tool
