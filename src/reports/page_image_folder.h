#pragma once
// A folder of this process for its temporary files, inside a folder of the user's own,
// readable by nobody else.  Reports no longer write their pages anywhere (they are drawn as
// they are shown); earlier versions wrote them here, and the folders such a version left
// behind are removed when the program starts.  The user's folder lives in the
// session's runtime folder when there is one (private to the user by design), else in the
// system's temporary folder, where a folder of that name that is someone else's (or open to
// others) is stepped around, never used.
//
// Each process holds a lock on the lock file in its folder for as long as it runs.  The lock
// dies with the process (a killed one and a zombie included), so a folder whose lock can be
// taken is what a stopped program left behind, and the next start removes it; the process
// number a folder is named by says nothing, since numbers are reused.

#include <QString>
#include <QStringList>

namespace velmora::reports {

class PageImageFolder {
  public:
    // The folder of this process under the first of `systemBases()` that holds one safely,
    // made (and its lock taken) on first use.
    static PageImageFolder& instance();
    // The folders tried for the user's folder, in order: the session's runtime folder when
    // there is one, then the system's temporary folders.
    static QStringList systemBases();

    // This process's folder in the user's folder under the first of `bases` that holds one
    // safely.  The program has one, `instance()`.
    explicit PageImageFolder(const QStringList& bases);
    PageImageFolder(const PageImageFolder&) = delete;
    PageImageFolder& operator=(const PageImageFolder&) = delete;

    // Removes the folders of earlier runs of the program that are no longer running.
    static void removeLeftovers(const QStringList& bases = systemBases());

    // Empty when the folder could not be made safely.
    const QString& path() const { return path_; }

    ~PageImageFolder();

  private:
    QString path_;
    int lock_ = -1;  // the open lock file, locked
};

}  // namespace velmora::reports
