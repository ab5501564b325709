#pragma once
// The archiver's side of the data folder's presence file (velmora.presence), which the program
// and velmora-data hold while they have the data files open:
//   byte 0       the gate: every program holds it shared; a restore holds it exclusively;
//   bytes 1-256  one slot per program, so that the programs can be counted;
//   byte 1024    held by an archiver for the whole of its job.
// The locks are the kernel's (open file description locks): they end with the process however
// it ends, so nothing is ever left locked and there is nothing to clean up.

#include <QString>

#include "result.h"

namespace arcsafe {

inline constexpr char PresenceFileName[] = "velmora.presence";

// The Velmora programs that have the data files of `dir` open now, without claiming anything.
int programsHoldingFolder(const QString& dir);

class FolderLocks {
  public:
    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Holds `dir` against another archiver, waiting at most `waitMs` for one to finish.  A job
    // that only reads may go ahead unclaimed where the presence file cannot be had (a
    // read-only folder, something else in its place): it reads under SQLite's own locks.
    Result claimJob(const QString& dir, int waitMs, bool forWriting);
    // Keeps every Velmora program away from the data files until this object goes; refused,
    // saying how many programs to close, while any has them open.  Needs claimJob() first.
    Result shutOutPrograms();
    // The Velmora programs that have the data files open now.
    int programsPresent() const;

  private:
    int fd_ = -1;
};

}  // namespace arcsafe
