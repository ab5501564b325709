#pragma once
// The archiver's two jobs on a data directory, free of any window: back the data files up into
// one archive, and restore them from one.  Each is safe against other stations using the files
// and against a second archiver on the same directory.

#include <QString>

#include "archive_format.h"
#include "file_swap.h"
#include "result.h"

namespace arcsafe {

// Where a job reports how far it is and what it found on the way.  Called on the job's thread.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void step(int done, int total, const QString& what) = 0;
    virtual void note(const QString& text) = 0;
};

// Backs up every data file present in `dir` into `archivePath`, a new file put in place whole
// once it has been read back and found right; never through a link or over one of the
// folder's own files.  Waits at most `waitMs` for other stations' transactions.  Damaged
// files are backed up as they are, marked damaged; files that are not plain files are left
// out (`complete` false).  The summary names both.  Refused while a restore of `dir` is
// unfinished.
Result backupDataFiles(const QString& dir, const QString& archivePath, int waitMs,
                       Progress& progress, QString* summary, bool* complete);

// Reads and checks a whole archive, and each file in it as a sound data file of its name;
// nothing is handed out from an archive that fails any check.
Result readBackup(const QString& archivePath, Archive* archive, Progress& progress);

// Replaces the data files of `dir` that `archive` holds by its copies, all or none; other files
// are left alone.  Refuses while any Velmora program has the data files open, while any
// station is inside a transaction on them, and while an earlier restore is unfinished.
Result restoreDataFiles(const QString& dir, const Archive& archive, const QString& archivePath,
                        int waitMs, Progress& progress, QString* summary);

// Finishes or undoes the unfinished restore of `dir`, as the user chose.  Refuses while any
// Velmora program has the data files open.
Result resolveRestore(const QString& dir, Resolution resolution, int waitMs, QString* summary);

// The data files in `dir` that restoring `archive` would replace, and those it would add.
void restorePlan(const QString& dir, const Archive& archive, QStringList* replaced,
                 QStringList* added);

}  // namespace arcsafe
