#pragma once
// The roster export: every roster record, converted field by field, into the dBase table
// "trainlst.dbf".  Each export replaces the whole previous content.

#include <cstdint>
#include <string>

#include "data/file_opening.h"
#include "data/record.h"
#include "data/store.h"
#include "exchange/dbase_file.h"

namespace velmora::exchange {

inline constexpr const char* ExportFileName = "trainlst.dbf";

// A thread's export table, made in the slot's data folder on first use.
DBaseFile& exportTable(data::ExportFileSlot& slot);

// Fills the export record from a roster record by field name: texts copied (cut or padded to
// the export width), whole numbers as plain digits with a leading minus sign, decimals into
// the real fields.
void fillExportRecord(const data::Record& roster, data::Record& exported);

struct ExportResult {
    int64_t written = 0;
    bool complete = false;  // every roster record is in the table
};

// Rewrites the table from the roster, read in record order.  The roster's buffer is cleared
// first.  A failure is told once, in a box with the system's description of the error and a
// note of how far the export got, and the export stops there: a table that silently lacks
// records would pass for a whole export.
ExportResult exportRoster(data::DataFile& roster, DBaseFile& table, data::Record& exported);

// The path the window shows: the directory (UTF-8), one separator (none when it already ends
// in one) and the file name, cut at ExportPathLength characters.
inline constexpr size_t ExportPathLength = 90;
std::string exportPathText(const std::string& directory);

}  // namespace velmora::exchange
