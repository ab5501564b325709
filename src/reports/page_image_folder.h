#pragma once
// Where the page images of this program's report runs are written: a folder of this process
// inside a folder of the user's own under the system's temporary folder, readable by nobody
// else.  Each process holds a lock file in its folder, which is named by the process's
// number; a folder whose lock nobody holds and whose process is gone is what a stopped
// program left behind, and the next start removes it.

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace velmora::reports {

class PageImageFolder {
  public:
    // The folder of this process under the system's temporary folder, made (and its lock
    // taken) on first use.
    static PageImageFolder& instance();
    // The temporary folders tried for the user's folder, in order.
    static QStringList systemBases();

    // This process's folder in the user's folder under the first of `bases` that holds one
    // safely.  The program has one, `instance()`.
    explicit PageImageFolder(const QStringList& bases);
    PageImageFolder(const PageImageFolder&) = delete;
    PageImageFolder& operator=(const PageImageFolder&) = delete;

    // Removes the folders of earlier runs of the program that are no longer running.
    static void removeLeftovers(const QStringList& bases = systemBases());

    // Empty when the folder could not be made safely; no page can be written then.
    const QString& path() const { return path_; }
    // A new name for a page image, unique in this process; at most kPageImageNameLimit
    // characters (empty when the folder has no usable path).
    QString newPageName(int run, int page) const;
    // A number for a report run, unique in this process.
    int newRun() { return ++lastRun_; }

    ~PageImageFolder();

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    int lastRun_ = 0;
};

}  // namespace velmora::reports
