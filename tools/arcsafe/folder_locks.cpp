#include "folder_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace arcsafe {
namespace {

constexpr off_t GateByte = 0;
constexpr off_t FirstSlot = 1;
constexpr int Slots = 256;
constexpr off_t JobByte = 1024;
constexpr int RetryMs = 50;

bool lockByte(int fd, off_t at, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool heldByOthers(int fd, off_t at) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = at;
    probe.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

int countPresent(int fd) {
    int present = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        present += heldByOthers(fd, FirstSlot + slot) ? 1 : 0;
    }
    // A program that found no free slot is still in by the gate.
    return present == 0 && heldByOthers(fd, GateByte) ? 1 : present;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

FolderLocks::~FolderLocks() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Result FolderLocks::claimJob(const QString& dir, int waitMs, bool forWriting) {
    const QString path = QDir(dir).filePath(PresenceFileName);
    // Never through a link, and never waiting on a pipe put in its place.
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
    struct stat folder;
    if (fd_ >= 0 && ::stat(QFile::encodeName(dir).constData(), &folder) == 0) {
        // Whoever may write the folder's files may hold its locks; the file holds no data.
        ::fchmod(fd_, folder.st_mode & 0666);
    }
    if (fd_ < 0 && errno == EEXIST) {
        fd_ = ::open(name.constData(), flags);
    }
    struct stat st;
    const bool regular = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) {
        const int why = fd_ < 0 ? errno : 0;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        // A backup only reads, under SQLite's own locks: it may go ahead without the claim.
        if (!forWriting) {
            return Result::success();
        }
        if (why == 0 || why == ELOOP) {
            return Result::failure(
                QStringLiteral("%1 is not a regular file.  Remove it, then try again.").arg(path));
        }
        errno = why;
        return Result::failure(QStringLiteral("Cannot open %1: %2").arg(path, systemError()));
    }
    const QDeadlineTimer deadline(waitMs);
    while (!lockByte(fd_, JobByte, F_WRLCK)) {
        if (errno != EAGAIN && errno != EACCES) {
            return Result::failure(QStringLiteral("Cannot lock %1: %2").arg(path, systemError()));
        }
        if (deadline.hasExpired()) {
            return Result::failure(
                QStringLiteral("Another backup or restore is running on %1.").arg(dir));
        }
        QThread::msleep(RetryMs);
    }
    return Result::success();
}

int FolderLocks::programsPresent() const {
    return fd_ < 0 ? 0 : countPresent(fd_);
}

int programsHoldingFolder(const QString& dir) {
    const QString path = QDir(dir).filePath(PresenceFileName);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    const int present = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? countPresent(fd) : 0;
    ::close(fd);
    return present;
}

Result FolderLocks::shutOutPrograms() {
    if (fd_ < 0) {
        return Result::failure(QStringLiteral("The data folder cannot be locked."));
    }
    if (lockByte(fd_, GateByte, F_WRLCK)) {
        return Result::success();
    }
    const int present = std::max(programsPresent(), 1);
    return Result::failure(
        present == 1
            ? QStringLiteral("1 Velmora program (the program or velmora-data, on this or "
                             "another station) has the data files open.  Close it, then "
                             "restore again.")
            : QStringLiteral("%1 Velmora programs (the program or velmora-data, on this or "
                             "other stations) have the data files open.  Close them, then "
                             "restore again.")
                  .arg(present));
}

}  // namespace arcsafe
