#include "data_files.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "data/errors.h"
#include "data/file_checks.h"
#include "data/folder_vfs.h"

namespace arcsafe {
namespace {

// Short enough that a writer waiting on one of our locks is not held up for long while we back
// off; the overall wait is bounded by the caller's deadline.
constexpr int LockAttemptMs = 100;
constexpr int LockBackOffMs = 50;

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Not a database at all: nobody can be inside a transaction on it.
bool isDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

QString errorOf(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// mode=rw opens an existing file only; a plain ATTACH would quietly create a missing one.
QByteArray openUri(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return "file:" + QUrl::toPercentEncoding(absolute, "/") + "?mode=rw";
}

}  // namespace

const QStringList& dataFileNames() {
    static const QStringList names{"ROSTER.vdb", "ROADNAME.vdb", "RRCAT.vdb", "SCALES.vdb",
                                   "RRUSER.vdb"};
    return names;
}

bool isDataFileName(const QString& name) {
    return dataFileNames().contains(name);
}

QString journalName(const QString& name) {
    return name + "-journal";
}

LockedFiles::LockedFiles() = default;

LockedFiles::~LockedFiles() {
    release();
}

Result LockedFiles::open(const QString& dir, const QStringList& names) {
    release();
    const std::string folder = QFile::encodeName(QFileInfo(dir).absoluteFilePath()).toStdString();
    if (velmora::data::checkMainFile(folder) != velmora::data::NoError) {
        return Result::failure(
            QStringLiteral("Cannot use the data folder: %1.  Move velmora.main away; a new "
                           "one is then made.")
                .arg(QString::fromStdString(velmora::data::lastError().text)));
    }
    vfs_ = std::make_unique<velmora::data::FolderVfs>(folder);
    // Never through a link: the archiver reads and replaces the folder's own files only.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    for (const QString& name : names) {
        Connection file{name, nullptr};
        const int rc = sqlite3_open_v2(openUri(QDir(dir).filePath(name)).constData(), &file.db,
                                       flags, vfs_->name());
        if (rc != SQLITE_OK) {
            const Result failed =
                Result::failure(QStringLiteral("Cannot open %1: %2").arg(name, errorOf(file.db)));
            sqlite3_close_v2(file.db);
            release();
            return failed;
        }
        sqlite3_busy_timeout(file.db, LockAttemptMs);
        files_.push_back(file);
    }
    return Result::success();
}

Result LockedFiles::lockShared(int waitMs) {
    return lock(false, waitMs);
}

Result LockedFiles::lockExclusive(int waitMs) {
    return lock(true, waitMs);
}

Result LockedFiles::lock(bool exclusive, int waitMs) {
    // Locks are taken one file at a time.  A writer that holds one file may be waiting for
    // another that we hold, so on every refusal we let go of everything and start over rather
    // than wait with some locks in hand.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        int rc = SQLITE_OK;
        const Connection* failed = nullptr;
        for (const Connection& file : files_) {
            if (exclusive) {
                rc = execute(file.db, "BEGIN EXCLUSIVE");
                if (isDamaged(rc)) {
                    rc = SQLITE_OK;
                }
            } else {
                // The first read of a deferred transaction takes the shared lock.
                rc = execute(file.db, "BEGIN");
                if (rc == SQLITE_OK) {
                    rc = execute(file.db, "SELECT count(*) FROM sqlite_master");
                }
                // Backed up as it is: nobody can be writing to what is no database.
                if (isDamaged(rc)) {
                    rc = SQLITE_OK;
                }
            }
            if (rc != SQLITE_OK) {
                failed = &file;
                break;
            }
        }
        if (!failed) {
            return Result::success();
        }
        const QString error = errorOf(failed->db);
        const QString name = failed->name;
        unlockAll();
        if (!isBusy(rc)) {
            return Result::failure(QStringLiteral("Cannot read %1: %2").arg(name, error));
        }
        if (deadline.hasExpired()) {
            return Result::failure(
                exclusive ? QStringLiteral("The data files are in use by another station.  "
                                           "Close every data window on every station, then try "
                                           "again.")
                          : QStringLiteral("Another station kept writing to the data files.  "
                                           "Try again when it has finished."));
        }
        QThread::msleep(LockBackOffMs);
    }
}

Result LockedFiles::readFile(int index, QByteArray* bytes) const {
    bytes->clear();
    if (index < 0 || index >= int(files_.size())) {
        return Result::failure(QStringLiteral("No such data file is open."));
    }
    const Connection& connection = files_[index];
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
            SQLITE_OK ||
        !file || !file->pMethods) {
        return Result::failure(QStringLiteral("Cannot read %1.").arg(connection.name));
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0) {
        return Result::failure(QStringLiteral("Cannot read the size of %1.").arg(connection.name));
    }
    bytes->resize(qsizetype(size));
    constexpr sqlite3_int64 Chunk = 1 << 20;
    for (sqlite3_int64 at = 0; at < size; at += Chunk) {
        const int amount = int(qMin(Chunk, size - at));
        if (file->pMethods->xRead(file, bytes->data() + at, amount, at) != SQLITE_OK) {
            bytes->clear();
            return Result::failure(QStringLiteral("Cannot read %1.").arg(connection.name));
        }
    }
    // The bytes of a write-ahead-logged database are not the whole story; the program never
    // uses that mode, and copying such a file alone would lose committed data.
    if (bytes->size() >= 20 && bytes->startsWith(QByteArrayView("SQLite format 3\0", 16)) &&
        ((*bytes)[18] == 2 || (*bytes)[19] == 2)) {
        bytes->clear();
        return Result::failure(
            QStringLiteral("%1 uses a write-ahead log, which this archiver cannot back up.")
                .arg(connection.name));
    }
    return Result::success();
}

void LockedFiles::unlockAll() {
    for (const Connection& file : files_) {
        if (!sqlite3_get_autocommit(file.db)) {
            execute(file.db, "ROLLBACK");
        }
    }
}

void LockedFiles::release() {
    unlockAll();
    for (const Connection& file : files_) {
        sqlite3_close_v2(file.db);
    }
    files_.clear();
    vfs_.reset();
}

}  // namespace arcsafe
