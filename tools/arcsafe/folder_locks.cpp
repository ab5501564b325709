/*
 * Takes the archiver's locks on a data folder in two stages. claimJob() opens the presence file
 * and locks its JobByte; shutOutPrograms() then locks the folder itself and the GateByte of that
 * same open file. Both descriptors stay in the object, and closing them in the destructor is what
 * ends the locks, so the object must outlive the work it protects. programsHoldingFolder() only
 * counts, through a descriptor of its own.
 */
#include "folder_locks.h"

#include <cstring>

#include <algorithm>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace arcsafe {
namespace presence = velmora::data::presence;
namespace {

constexpr int RetryMs = 50;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A program that has the folder but whose presence file is gone or replaced still counts.
int present(int fd, const QString& dir) {
    const int counted = fd < 0 ? 0 : presence::countPresent(fd);
    // The folder check tells that somebody holds the folder, not how many, so it only turns a
    // count of 0 into 1; a count of 3 stays 3.
    return counted == 0 && presence::folderHeldByOthers(encoded(dir)) ? 1 : counted;
}

}  // namespace

FolderLocks::~FolderLocks() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

Result FolderLocks::claimJob(const QString& dir, int waitMs, bool forWriting) {
    dir_ = dir;
    const QString path = QDir(dir).filePath(PresenceFileName);
    const presence::OpenedFile opened = presence::openFile(encoded(dir), true);
    fd_ = opened.fd;
    if (fd_ < 0) {
        // A backup only reads, under SQLite's own locks: it may go ahead without the claim.
        if (!forWriting) {
            // fd_ stays negative after this success, so a later shutOutPrograms() would refuse.
            // Where the file does open, a backup waits for JobByte like a restore.
            return Result::success();
        }
        if (opened.notPlain) {
            return Result::failure(
                QStringLiteral("%1 is not a regular file.  Remove it, then try again.").arg(path));
        }
        return Result::failure(
            QStringLiteral("Cannot open %1: %2").arg(path, systemError(opened.error)));
    }
    const QDeadlineTimer deadline(waitMs);
    while (!presence::lockByte(fd_, presence::JobByte, F_WRLCK)) {
        // EAGAIN and EACCES are the two errors that mean another process holds the lock; any other
        // ends the wait at once.
        if (errno != EAGAIN && errno != EACCES) {
            return Result::failure(
                QStringLiteral("Cannot lock %1: %2").arg(path, systemError(errno)));
        }
        // Looked at only after a failed try, so a waitMs of 0 still makes one attempt, and a wait
        // may overrun by about one RetryMs pause.
        if (deadline.hasExpired()) {
            return Result::failure(
                QStringLiteral("Another backup or restore is running on %1.").arg(dir));
        }
        QThread::msleep(RetryMs);
    }
    return Result::success();
}

int programsHoldingFolder(const QString& dir) {
    const presence::OpenedFile opened = presence::openFile(encoded(dir), false);
    const int count = present(opened.fd, dir);
    if (opened.fd >= 0) {
        ::close(opened.fd);
    }
    return count;
}

Result FolderLocks::shutOutPrograms() {
    if (fd_ < 0) {
        return Result::failure(QStringLiteral("The data folder cannot be locked."));
    }
    folderFd_ = presence::openFolder(encoded(dir_));
    const presence::FolderLock folder = presence::lockFolder(folderFd_, true);
    // Only Busy stops here; with any other outcome of the folder lock, the gate byte decides. When
    // the folder is busy the gate byte is not tried at all.
    if (folder != presence::FolderLock::Busy &&
        presence::lockByte(fd_, presence::GateByte, F_WRLCK)) {
        return Result::success();
    }
    // Counted before the folder is let go, so that the folder lock does not count as ours.
    const int count = std::max(presence::countPresent(fd_), 1);
    ::close(folderFd_);
    // Reset so that the destructor does not close the same descriptor number a second time.
    folderFd_ = -1;
    return Result::failure(
        count == 1 ? QStringLiteral("1 Velmora program (the program or velmora-data, on this or "
                                    "another station) has the data files open.  Close it, then "
                                    "restore again.")
                   : QStringLiteral("%1 Velmora programs (the program or velmora-data, on this or "
                                    "other stations) have the data files open.  Close them, then "
                                    "restore again.")
                         .arg(count));
}

}  // namespace arcsafe
