#pragma once
// The roster import: models from a CSV or TSV file, with the columns mapped onto the roster's
// fields.  A check pass reads the whole file and says, by line and column, what cannot be
// taken, without writing anything; the import itself reads the file a second time and writes
// all of it in one transaction over ROSTER, ROADNAME, RRCAT and SCALES, or nothing.  Both
// passes stream the file: its length costs no memory.
//
//     RosterImport import(files, path, options);
//     ImportReport preview;
//     import.check(preview);            // nothing written
//     ImportReport done;
//     if (import.run(done) == ImportOutcome::Written) ...

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/store.h"
#include "exchange/csv_text.h"
#include "exchange/import_mapping.h"
#include "exchange/import_photos.h"

namespace velmora::exchange {

struct ImportOptions {
    CsvFormat format;
    bool header = true;                 // the first line names the columns
    std::vector<ImportTarget> mapping;  // one per column; columns beyond it are left out
    // Railroads, categories and scales the lookup files lack: made, or the lines refused.
    bool makeMissing = true;
    // Lines equal to a model of the roster or an earlier line: added anyway, or skipped.
    bool skipDuplicates = false;
    // A road number that is not a whole number: the line refused, or the number left at zero
    // and the text put into the notes.
    bool roadNumberTextToNotes = false;
    // Amounts like "1,234" and "1.234" are read by this convention (decimal comma or point).
    bool decimalComma = false;
    // Refused lines are left out and the rest written; otherwise nothing is written.
    bool skipBad = false;
    // Takes in the pictures a photos column names; without it a line naming one is refused.
    PhotoTaker takePhoto;
    // Called every few hundred lines with the line reached; false stops (nothing written).
    std::function<bool(int64_t line)> progress;
    // Where the writing puts the lines it leaves out (refused, or duplicates skipped), as a CSV
    // file of their own to mend and import again: the header line first, UTF-8 with a
    // byte-order mark, the file's delimiter.  Whole once run() returns Written.
    std::ostream* skippedLines = nullptr;
};

struct ImportLineNote {
    int64_t line = 0;
    int column = 0;  // from 1; 0 for the line as a whole
    std::string words;
};

struct MadeLookup {
    std::string value;  // as the first line giving it spells it (UTF-8)
    std::string name;   // a railroad's name from its column, when mapped
    int64_t lines = 0;
};

struct ImportReport {
    int64_t lines = 0;       // lines of models read (the header and blank lines not counted)
    int64_t taken = 0;       // models to add, or added
    int64_t refused = 0;     // lines that cannot be taken
    int64_t duplicates = 0;  // lines flagged as duplicates
    int64_t skipped = 0;     // lines left out: refused with skipBad, duplicates with skipDuplicates
    int64_t photos = 0;      // photos of the models taken
    std::vector<ImportLineNote> problems;  // why lines are refused
    std::vector<ImportLineNote> flags;     // duplicates and road numbers moved to the notes
    std::vector<MadeLookup> railroads, categories, scales;  // missing from the lookup files
    bool endedInQuote = false;
    bool makeMissing = true;  // the missing lookup values are made (else their lines refused)
    int64_t firstNumber = 0, lastNumber = 0;  // ROS:RECORDNUMBER given to the models taken
};

enum class ImportOutcome {
    Written,     // every line taken was written, in one commit
    Checked,     // the check pass ran (nothing is ever written by it)
    Refused,     // lines were refused and skipBad not given: nothing written
    Cancelled,   // progress said stop: nothing written
    Unreadable,  // the file could not be read: nothing written
    Failed,      // the store failed; reported through the standard warnings; nothing written
};

// The lookup files and the roster, each open.
struct ImportFiles {
    data::DataFile& roster;
    data::DataFile& roads;
    data::DataFile& cats;
    data::DataFile& scales;
};

class RosterImport {
  public:
    RosterImport(ImportFiles files, std::string path, ImportOptions options);

    // The header line (or the first line, when the file has none) as fields; false when the
    // file cannot be read.
    static bool readHeader(const std::string& path, const CsvFormat& format,
                           std::vector<std::string>* header);

    ImportOutcome check(ImportReport& report);
    ImportOutcome run(ImportReport& report);

  private:
    struct Pass;
    ImportOutcome pass(ImportReport& report, bool writing);

    ImportFiles files_;
    std::string path_;
    ImportOptions options_;
};

// The report in words, one entry a line: what will be (or was) done, then every refused line
// and every flagged one.
std::vector<std::string> describeImport(const ImportReport& report, bool written);

}  // namespace velmora::exchange
