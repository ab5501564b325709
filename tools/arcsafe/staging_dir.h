#pragma once
// The folder in which a restore unpacks its copies before they move into place: made new in
// the data folder (one rename away from the data files), private to this run, and cleared of
// exactly the files this run wrote into it; nothing else there is ever followed or removed.
//
// A note in the data folder names the folder from before it is made until it is gone, so that
// a restore killed while it unpacks leaves nothing that a later one cannot find and remove.
// Once a swap has begun its marker names the folder too, and the copies in it are what
// finishing the swap needs: the note's folder is removed only when no swap is unfinished.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <vector>

#include "result.h"

namespace arcsafe {

inline constexpr char StagingNoteName[] = ".arcsafe-restore-staging";

// Removes the staging folder that the note of `dir` names, with the copies in it, then the
// note.  Refused, saying what to do, when the note is not one that arcsafe wrote for this
// folder or the folder holds what no restore put there.  Only while no swap is unfinished.
Result removeLeftoverStaging(const QString& dir);

class StagingDir {
  public:
    StagingDir() = default;
    // Removes the copies this run wrote that are still there, then the folder if it is empty;
    // unless kept().
    ~StagingDir();
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;

    // Makes "<dir>/.arcsafe-staging-XXXXXX", noted first.
    Result make(const QString& dir);
    // Writes a new file `name` and syncs it.
    Result write(const QString& name, const QByteArray& bytes);
    Result sync() const;
    QString path() const { return path_; }
    // An unfinished restore's marker names the folder: its copies are what finishing it needs.
    void keep() { kept_ = true; }

  private:
    struct Written {
        QString path;
        ino_t inode;
    };
    QString notePath_;
    QString path_;
    std::vector<Written> written_;
    bool kept_ = false;
};

}  // namespace arcsafe
