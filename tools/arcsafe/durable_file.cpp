/*
 * Creates, flushes, reads back and renames files through direct POSIX calls, which the file swap
 * uses for its marker note and data files. The functions share no state but the file system, and
 * each closes the descriptor it opens before returning. Neither writing nor renaming syncs the
 * directory, so a caller must call syncToDisk on the folder before relying on a new name.
 */
#include "durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>

namespace arcsafe {

bool syncToDisk(const QString& path) {
    // Only folders are synced this way; O_DIRECTORY never waits on a pipe put in their place.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Result writeDurably(const QString& path, const QByteArray& bytes) {
    // A new file or nothing: whatever already has the name (a link someone put there above
    // all) is neither followed nor overwritten.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Result::failure(QStringLiteral("Cannot write %1: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    qsizetype written = 0;
    // write may take fewer bytes than asked: if 4096 of 10000 go in, the next pass starts at
    // offset 4096 and asks for 5904.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += n;
    }
    QString why;
    // fsync is reached only once every byte is written; either failure leads to the unlink below.
    if (written != bytes.size() || ::fsync(fd) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    if (!why.isEmpty()) {
        ::unlink(QFile::encodeName(path).constData());  // ours: made just now
        return Result::failure(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    return Result::success();
}

QByteArray readOwnNote(const QString& path, qint64 largest) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat st;
    QByteArray text;
    // Checked on the open descriptor, not the path, so a name swapped meanwhile cannot change
    // which file is read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size <= largest) {
        text.resize(qsizetype(st.st_size));
        // A short read yields an empty result, never a truncated note.
        if (::read(fd, text.data(), size_t(text.size())) != ssize_t(text.size())) {
            text.clear();
        }
    }
    ::close(fd);
    return text;
}

bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace arcsafe
