#pragma once
// The roster as a CSV file for spreadsheets: every field and the notes, a header line of the
// form's prompts (the names the import maps back to the same fields), money as plain decimals
// with a point, UTF-8 with a byte-order mark (so that spreadsheets take it for UTF-8), quoted
// as RFC 4180 says, lines ended by CRLF.

#include <cstdint>
#include <ostream>
#include <string>

#include "data/store.h"

namespace velmora::exchange {

// Where an export writes the models' photos: a folder beside the CSV file (photo_files.h names
// the files), which a last column "Photos" names them in, as the import reads them back.
struct CsvPhotoFolder {
    std::string path;      // the folder, which must exist
    std::string relative;  // its name relative to the CSV file's folder ("roster-photos")
};

// Writes every model of the open roster in the order of `key` (record order when < 0).  A key
// leaves out the models whose every component is blank; they follow at the end in record
// order, so that none is missing.  A store code; `written` counts the models written.
int exportRosterCsv(data::DataFile& roster, int key, std::ostream& out, int64_t* written,
                    const CsvPhotoFolder* photos = nullptr);

}  // namespace velmora::exchange
