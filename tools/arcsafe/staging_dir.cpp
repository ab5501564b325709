#include "staging_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>

#include "durable_file.h"
#include "file_swap.h"

namespace arcsafe {

StagingDir::~StagingDir() {
    if (path_.isEmpty() || kept_) {
        return;
    }
    for (const Written& file : written_) {
        const QByteArray path = QFile::encodeName(file.path);
        struct stat st;
        // Only the file we wrote: one moved into place already, or put there by someone
        // else, stays.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == file.inode) {
            ::unlink(path.constData());
        }
    }
    ::rmdir(QFile::encodeName(path_).constData());
}

Result StagingDir::make(const QString& dir) {
    // mkdtemp makes a new folder or fails: an existing name, a link above all, is never used.
    QByteArray pattern =
        QFile::encodeName(QDir(dir).filePath(QString::fromLatin1(StagingPrefix) + "XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        return Result::failure(QStringLiteral("Cannot make a temporary folder in %1: %2")
                                   .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    path_ = QFile::decodeName(pattern);
    return Result::success();
}

Result StagingDir::write(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(path_).filePath(name);
    const Result written = writeDurably(path, bytes);
    struct stat st;
    if (written.ok && ::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        written_.push_back({path, st.st_ino});
    }
    return written;
}

Result StagingDir::sync() const {
    if (!syncToDisk(path_)) {
        return Result::failure(QStringLiteral("Cannot write to %1.").arg(path_));
    }
    return Result::success();
}

}  // namespace arcsafe
