#pragma once
// The folder in which a restore unpacks its copies before they move into place: made new in
// the data folder (one rename away from the data files), private to this run, and cleared of
// exactly the files this run wrote into it; nothing else there is ever followed or removed.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <vector>

#include "result.h"

namespace arcsafe {

class StagingDir {
  public:
    StagingDir() = default;
    // Removes the copies this run wrote that are still there, then the folder if it is empty;
    // unless kept().
    ~StagingDir();
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;

    // Makes "<dir>/.arcsafe-staging-XXXXXX".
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
    QString path_;
    std::vector<Written> written_;
    bool kept_ = false;
};

}  // namespace arcsafe
