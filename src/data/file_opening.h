#pragma once
// Opening the data files for the procedures.  A file is opened by its first user and closed by
// its last: every file instance has a use counter, and a file is open exactly while its
// counter is above 0.  The files shared by all procedure threads have one instance each for
// the process; the per-thread files have one in every procedure thread's ThreadFiles.
//
//   FileSlot& roster = slotFor(FileId::Roster, context.files);
//   useFile(roster);      // entry: opens it (or ends the program) when nobody uses it yet;
//                         // false: a server out of reach, the user told, nothing opened
//   ...
//   releaseFile(roster);  // exit: closes it when this was its last user
//
// After useFile the caller makes the file's fields known by name to the expression
// evaluator; that is the caller's step, nothing here depends on it.

#include <cstdint>
#include <memory>
#include <string>

#include "data/dictionary.h"
#include "data/record.h"
#include "data/store.h"

namespace velmora::data {

// One instance of a data file and the number of procedures that use it now.
struct FileSlot {
    explicit FileSlot(FileId id, Store& store = Store::instance()) : file(id, store) {}
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    DataFile file;
    int32_t users = 0;
};

// The process-wide instance of ROSTER, ROADNAME, RRCAT or SCALES, on Store::instance().
// Must not be asked for a per-thread file.
FileSlot& sharedSlot(FileId id);

// A data file kept outside the record store (the export table).  The layer that writes it
// supplies the implementation; the open and use-counter steps here treat it like any other
// data file.  Error codes are the store's: 2 when the file does not exist.
class TableFile {
  public:
    virtual ~TableFile() = default;
    // The name used in messages.
    virtual std::string name() const = 0;
    // Opens the file for reading and writing, denying nothing to other programs.
    virtual int openShared() = 0;
    // Makes the file empty (replacing whatever was there) and leaves it closed.
    virtual int create() = 0;
    virtual void close() = 0;
};

// A thread's export file: its instance (made by the export's layer on first use, in
// `directory`), its record buffer and its use counter.
struct ExportFileSlot {
    explicit ExportFileSlot(std::string dataDirectory) : directory(std::move(dataDirectory)) {}
    ExportFileSlot(const ExportFileSlot&) = delete;
    ExportFileSlot& operator=(const ExportFileSlot&) = delete;

    std::string directory;
    std::unique_ptr<TableFile> file;
    Record record{FileId::Export};
    int32_t users = 0;
};

// The per-thread file instances of one procedure thread: RRUSER and the export file.
// Closing is left to the releases of the thread's procedures; the destructor closes whatever
// is still open.
class ThreadFiles {
  public:
    explicit ThreadFiles(Store& store = Store::instance())
        : rruser_(FileId::Rruser, store), export_(store.directory()) {}

    FileSlot& rruser() { return rruser_; }
    ExportFileSlot& exportFile() { return export_; }

  private:
    FileSlot rruser_;
    ExportFileSlot export_;
};

// The instance a procedure of this thread uses: the shared one, or the thread's own for a
// per-thread file.  `id` is one of the five record-store files.
FileSlot& slotFor(FileId id, ThreadFiles& threadFiles);

// Opens the file for shared reading and writing, or tells the user why not and ends the
// program.  A locked file is retried once after asking the store to recover it; a missing
// file is created empty (RRUSER with one blank record); damaged keys are rebuilt when the
// user agrees.  Called only for a file that nobody uses.  On a server that cannot be reached
// (refused, gone, the login turned away) the user is told which file and why, the program goes
// on and false comes back with the error kept; the next open connects again.
bool OpenDataFile(DataFile& file);

// The same for a file outside the record store: a missing file is created empty, any other
// failure to open tells the user and ends the program.
bool OpenDataFile(TableFile& file);

// Entry and exit steps of a procedure for one of its files.  The export slot must have its
// file instance.  False when the file could not be opened and the program goes on (see
// OpenDataFile); the counter is then as it was, and no release is owed.
bool useFile(FileSlot& slot);
void releaseFile(FileSlot& slot);
void useFile(ExportFileSlot& slot);
void releaseFile(ExportFileSlot& slot);

// The export table's entry step as its window takes it: the table is written by that window
// alone and holds nothing the roster does not, so a table that cannot be opened or made (a
// read-only file, a folder in its place) is no reason to end the program.  The user is told
// which file and why (File Access Error), and false keeps the counter as it was.
bool useFileOrTell(ExportFileSlot& slot);

}  // namespace velmora::data
