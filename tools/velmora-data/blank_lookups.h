#pragma once
// Railroads, categories and scales whose key field is blank.  The program lists these files
// by that key, which leaves such records out: they are in the file, but no window can ever
// show, change or delete them.

#include <cstdint>
#include <string>
#include <vector>

#include "data/store.h"

namespace velmora::tool {

struct BlankLookup {
    int64_t position = 0;  // record number in the file
    std::string fields;    // what the record holds otherwise, for the collector to recognise
};

// Whether the program lists `def` only by its (opt) key: ROADNAME, RRCAT and SCALES.
bool listedOnlyByKey(const data::FileDef& def);

// The records of the open `file` blank in its key, in file order.  Returns a store code.
int findBlankLookups(data::DataFile& file, std::vector<BlankLookup>* out);

// "ROA:RPTMARK", the field that is blank.
std::string keyFieldLabels(const data::FileDef& def);

}  // namespace velmora::tool
