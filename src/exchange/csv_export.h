#pragma once
// The roster as a CSV file for spreadsheets: every field and the notes, a header line of the
// form's prompts (the names the import maps back to the same fields), money as plain decimals
// with a point, UTF-8 with a byte-order mark (so that spreadsheets take it for UTF-8), quoted
// as RFC 4180 says, lines ended by CRLF.

#include <cstdint>
#include <functional>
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

// Told every few hundred models with the number written so far; false stops the export there.
using ExportProgress = std::function<bool(int64_t written)>;

// Writes every model of the open roster in the order of `key` (record order when < 0).  A key
// leaves out the models whose every component is blank; they follow at the end in record
// order, so that none is missing.  A store code; `written` counts the models written.  Stopped
// by `progress`, it returns NoError with part of the roster written.  With `photos`, each
// model's photos are written into that folder and named in a last column.
int exportRosterCsv(data::DataFile& roster, int key, std::ostream& out, int64_t* written,
                    const ExportProgress& progress = {}, const CsvPhotoFolder* photos = nullptr);

enum class CsvFileOutcome { Written, Stopped, StoreFailed, WriteFailed };

// The same into the file at `path`, written beside it and put in its place whole: a failed or
// stopped export leaves what was there before.  StoreFailed leaves the store's code in the
// error state; WriteFailed the system's.
CsvFileOutcome exportRosterCsvFile(data::DataFile& roster, int key, const std::string& path,
                                   int64_t* written, const ExportProgress& progress = {},
                                   const CsvPhotoFolder* photos = nullptr);

}  // namespace velmora::exchange
