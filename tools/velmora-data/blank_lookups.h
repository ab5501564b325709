#pragma once
// Railroads, categories and scales whose key field is blank, and models left empty: records
// that are in the file, but that no window can ever show, change or delete.  The program lists
// the lookup files by their key, which leaves a blank one out, and a model without a value
// is in none of the roster's lists.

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

// The models of the open ROSTER `file` that no window can show, in file order: written ahead
// by a model form of a program that has ended (marked so), and, from an earlier version that
// did not mark them, models blank in every field but the number.  Returns a store code.
int findUnseenModels(data::DataFile& file, std::vector<BlankLookup>* out);

}  // namespace velmora::tool
