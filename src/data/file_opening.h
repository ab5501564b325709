#pragma once
// Opening the data files for the procedures.  A file is opened by its first user and closed by
// its last: every file instance has a use counter, and a file is open exactly while its
// counter is above 0.  The files shared by all procedure threads have one instance each for
// the process; the per-thread files have one in every procedure thread's ThreadFiles.
//
//   FileSlot& roster = slotFor(FileId::Roster, context.files);
//   useFile(roster);      // entry: opens it (or ends the program) when nobody uses it yet
//   ...
//   releaseFile(roster);  // exit: closes it when this was its last user
//
// After useFile the caller makes the file's fields known by name to the expression
// evaluator; that is the caller's step, nothing here depends on it.

#include <cstdint>

#include "data/dictionary.h"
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

// The per-thread file instances of one procedure thread.  Today that is RRUSER; the export
// file joins here as a member of its own when its writer needs a counter (it is not a
// record-store file, so it will not be a DataFile slot).  Closing is left to the releases of
// the thread's procedures; the destructor closes whatever is still open.
class ThreadFiles {
  public:
    explicit ThreadFiles(Store& store = Store::instance()) : rruser_(FileId::Rruser, store) {}

    FileSlot& rruser() { return rruser_; }

  private:
    FileSlot rruser_;
};

// The instance a procedure of this thread uses: the shared one, or the thread's own for a
// per-thread file.  `id` is one of the five record-store files.
FileSlot& slotFor(FileId id, ThreadFiles& threadFiles);

// Opens the file for shared reading and writing, or tells the user why not and ends the
// program.  A locked file is retried once after asking the store to recover it; a missing
// file is created empty (RRUSER with one blank record); damaged keys are rebuilt when the
// user agrees.  Called only for a file that nobody uses.
void OpenDataFile(DataFile& file);

// Entry and exit steps of a procedure for one of its files.
void useFile(FileSlot& slot);
void releaseFile(FileSlot& slot);

}  // namespace velmora::data
