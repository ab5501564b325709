#pragma once
// The program's data files as the archiver sees them: SQLite databases with rollback journals
// in one directory, possibly shared with other stations that write to them at any time.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "result.h"

struct sqlite3;

namespace velmora::data {
class FolderVfs;
}

namespace arcsafe {

// Every data file, in the order in which they are locked and archived.
const QStringList& dataFileNames();
bool isDataFileName(const QString& name);
QString journalName(const QString& name);

// Holds SQLite's own locks on several data files at once, so that what the archiver reads or
// replaces is never caught in the middle of another station's transaction.  A station that
// crashed mid-commit leaves a hot journal; taking the first lock rolls it back exactly as the
// program itself would on its next open: through the program's own file layer for the folder,
// which finds the commit's super-journal in the folder whatever path the crashed station had.
class LockedFiles {
  public:
    LockedFiles();
    ~LockedFiles();
    LockedFiles(const LockedFiles&) = delete;
    LockedFiles& operator=(const LockedFiles&) = delete;

    // Opens the named files of `dir` without ever creating one; refused, as the program
    // refuses it, when the folder's velmora.main is a link or not a plain file.
    Result open(const QString& dir, const QStringList& names);
    // Shared locks on every file at once: nobody can commit to any of them while held, so their
    // bytes on disk are one consistent committed state.  A file too damaged to be read as a
    // database is passed over: no station can be writing to it.
    Result lockShared(int waitMs);
    // Exclusive locks on every file at once: no station is inside a transaction on them.  A
    // file that is not a database at all is passed over: no station can be using it.
    Result lockExclusive(int waitMs);
    // The bytes of file `index` (of the names given to open()) as they are on disk, read through
    // SQLite's own handle: closing a second handle on the file would drop its POSIX locks.
    Result readFile(int index, QByteArray* bytes) const;
    // Ends the transactions and closes every file.
    void release();

  private:
    struct Connection {
        QString name;
        sqlite3* db = nullptr;
    };
    Result lock(bool exclusive, int waitMs);
    void unlockAll();

    std::unique_ptr<velmora::data::FolderVfs> vfs_;
    std::vector<Connection> files_;
};

}  // namespace arcsafe
