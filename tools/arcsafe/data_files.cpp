#include "data_files.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace arcsafe {
namespace {

// Short enough that a writer waiting on one of our locks is not held up for long while we back
// off; the overall wait is bounded by the caller's deadline.
constexpr int LockAttemptMs = 100;
constexpr int LockBackOffMs = 50;

QByteArray schemaName(int index) {
    return "f" + QByteArray::number(index);
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

QStringList presentDataFiles(const QString& dir) {
    QStringList present;
    for (const QString& name : dataFileNames()) {
        if (QFileInfo(QDir(dir).filePath(name)).isFile()) {
            present << name;
        }
    }
    return present;
}

QString journalName(const QString& name) {
    return name + "-journal";
}

LockedFiles::~LockedFiles() {
    release();
}

Result LockedFiles::open(const QString& dir, const QStringList& names) {
    release();
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &db_, flags, nullptr) != SQLITE_OK) {
        const Result failed = Result::failure(
            QStringLiteral("Cannot start the database library: %1").arg(lastError()));
        release();
        return failed;
    }
    sqlite3_busy_timeout(db_, LockAttemptMs);
    for (int i = 0; i < names.size(); ++i) {
        sqlite3_stmt* attach = nullptr;
        const QByteArray sql = "ATTACH DATABASE ? AS " + schemaName(i);
        int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &attach, nullptr);
        const QByteArray uri = openUri(QDir(dir).filePath(names[i]));
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(attach, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(attach);
        }
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE) {
            const Result failed =
                Result::failure(QStringLiteral("Cannot open %1: %2").arg(names[i], lastError()));
            release();
            return failed;
        }
    }
    names_ = names;
    return Result::success();
}

Result LockedFiles::lockShared(int waitMs) {
    return lock(false, waitMs);
}

Result LockedFiles::lockExclusive(int waitMs) {
    return lock(true, waitMs);
}

Result LockedFiles::lock(bool exclusive, int waitMs) {
    if (!db_) {
        return Result::failure(QStringLiteral("No data files are open."));
    }
    // Locks are taken one file at a time.  A writer that holds one file may be waiting for
    // another that we hold, so on every refusal we let go of everything and start over rather
    // than wait with some locks in hand.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        int rc = SQLITE_OK;
        int failedFile = -1;
        if (exclusive) {
            rc = execute("BEGIN EXCLUSIVE");
        } else {
            rc = execute("BEGIN");
            for (int i = 0; rc == SQLITE_OK && i < names_.size(); ++i) {
                const QByteArray touch = "SELECT count(*) FROM " + schemaName(i) + ".sqlite_master";
                rc = execute(touch.constData());
                failedFile = i;
            }
        }
        if (rc == SQLITE_OK) {
            return Result::success();
        }
        const QString error = lastError();
        execute("ROLLBACK");
        if (!isBusy(rc)) {
            const QString which = failedFile >= 0 ? names_[failedFile] : names_.join(", ");
            return Result::failure(QStringLiteral("Cannot read %1: %2").arg(which, error));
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
    if (!db_ || index < 0 || index >= names_.size()) {
        return Result::failure(QStringLiteral("No such data file is open."));
    }
    const QString& name = names_[index];
    sqlite3_file* file = nullptr;
    const QByteArray schema = schemaName(index);
    if (sqlite3_file_control(db_, schema.constData(), SQLITE_FCNTL_FILE_POINTER, &file) !=
            SQLITE_OK ||
        !file || !file->pMethods) {
        return Result::failure(QStringLiteral("Cannot read %1.").arg(name));
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0) {
        return Result::failure(QStringLiteral("Cannot read the size of %1.").arg(name));
    }
    bytes->resize(qsizetype(size));
    constexpr sqlite3_int64 Chunk = 1 << 20;
    for (sqlite3_int64 at = 0; at < size; at += Chunk) {
        const int amount = int(qMin(Chunk, size - at));
        if (file->pMethods->xRead(file, bytes->data() + at, amount, at) != SQLITE_OK) {
            bytes->clear();
            return Result::failure(QStringLiteral("Cannot read %1.").arg(name));
        }
    }
    // The bytes of a write-ahead-logged database are not the whole story; the program never
    // uses that mode, and copying such a file alone would lose committed data.
    if (bytes->size() >= 20 && ((*bytes)[18] == 2 || (*bytes)[19] == 2)) {
        bytes->clear();
        return Result::failure(
            QStringLiteral("%1 uses a write-ahead log, which this archiver cannot back up.")
                .arg(name));
    }
    return Result::success();
}

void LockedFiles::release() {
    if (db_) {
        execute("ROLLBACK");
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    names_.clear();
}

int LockedFiles::execute(const char* sql) const {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

QString LockedFiles::lastError() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
}

}  // namespace arcsafe
