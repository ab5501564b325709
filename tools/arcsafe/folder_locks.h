#pragma once
// The archiver's side of the data folder's presence locks, which the program and velmora-data
// hold while they have the data files open (data/presence_protocol.h, shared with them).  The
// locks are the kernel's: they end with the process however it ends, so nothing is ever left
// locked and there is nothing to clean up.

#include <QString>

#include "data/presence_protocol.h"
#include "result.h"

namespace arcsafe {

inline constexpr const char* PresenceFileName = velmora::data::presence::FileName;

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

  private:
    QString dir_;
    int fd_ = -1;
    int folderFd_ = -1;
};

}  // namespace arcsafe
