/*
 * Decides whether a backup may be written to a path, and writes it so that an existing archive is
 * replaced only by a complete, checked one. The bytes go to a new file beside the target, are read
 * back and checked, and the target is tested again just before the rename. Files are compared by
 * device and inode rather than by path, so another spelling, a linked folder or a hard link does
 * not hide one of the data folder's own files.
 */
#include "archive_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "durable_file.h"
#include "folder_files.h"

namespace arcsafe {
namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Inode numbers are unique only within one file system, so the device has to match as well.
bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString chooseAnother(const QString& text) {
    return thenSay(text, QStringLiteral("Choose another name for the backup."));
}

// The folder's own file that `target` is another name of, empty when it is none of them.
QString ownFileOf(const QString& dir, const struct stat& target, const QString& exceptName) {
    const QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        struct stat st;
        // lstat does not follow links, so a symbolic link in the folder is judged as a link and
        // skipped. exceptName is left out because the target, when it lies in this folder, would
        // match its own inode.
        if (name != exceptName && isFolderOwnName(name) &&
            ::lstat(encoded(QDir(dir).filePath(name)).constData(), &st) == 0 &&
            S_ISREG(st.st_mode) && sameInode(st, target)) {
            return name;
        }
    }
    return {};
}

// Reads errno, so it has to be called before anything else that might change it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

Result checkArchiveTarget(const QString& dir, const QString& archivePath) {
    const QFileInfo target(archivePath);
    struct stat data;
    struct stat parent;
    const bool inDataFolder = ::stat(encoded(dir).constData(), &data) == 0 &&
                              ::stat(encoded(target.absolutePath()).constData(), &parent) == 0 &&
                              sameInode(data, parent);
    // Tested before looking for a file at the path, so one of the folder's own names is refused
    // even while no such file exists.
    if (inDataFolder && isFolderOwnName(target.fileName())) {
        return Result::failure(
            chooseAnother(QStringLiteral("%1 is the name of one of the data folder's own files.")
                              .arg(archivePath)));
    }
    struct stat st;
    // A new name is the usual case, and with no file there it cannot be a link or a second name of
    // a data file.
    if (::lstat(encoded(archivePath).constData(), &st) != 0) {
        return Result::success();
    }
    if (S_ISLNK(st.st_mode)) {
        return Result::failure(
            chooseAnother(QStringLiteral("%1 is a link, and a backup is never written through one.")
                              .arg(archivePath)));
    }
    if (!S_ISREG(st.st_mode)) {
        return Result::failure(QStringLiteral("%1 is not a regular file.").arg(archivePath));
    }
    const QString own = ownFileOf(dir, st, inDataFolder ? target.fileName() : QString());
    if (!own.isEmpty()) {
        return Result::failure(chooseAnother(
            QStringLiteral("%1 is another name of %2 in the data folder.").arg(archivePath, own)));
    }
    return Result::success();
}

Result writeNewArchive(const QString& dir, const QString& archivePath, const QByteArray& bytes,
                       const std::function<Result(const QByteArray& onDisk)>& check) {
    const QFileInfo target(archivePath);
    static int made = 0;
    // Lies in the target's own folder because a rename cannot cross file systems. The process
    // number and the counter keep names apart: for b.vma, process 412 starts with
    // .b.vma.new-412-1.
    const QString fresh =
        QDir(target.absolutePath())
            .filePath(
                QStringLiteral(".%1.new-%2-%3").arg(target.fileName()).arg(::getpid()).arg(++made));
    Result result = writeDurably(fresh, bytes);
    if (!result.ok) {
        // The user knows the archive by its own name.
        return Result::failure(result.error.replace(fresh, archivePath));
    }
    // Read back from the disk, through the file just made and nothing else.
    const int fd =
        ::open(encoded(fresh).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes the open fail if a link has taken the name, and O_NONBLOCK keeps it from
    // waiting on a pipe. Once QFile has opened the descriptor, it closes it as well; if that
    // fails, it is closed by hand below.
    QFile onDisk;
    if (fd < 0 || !onDisk.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        result =
            Result::failure(QStringLiteral("Cannot read %1 back: %2").arg(fresh, systemError()));
        if (fd >= 0) {
            ::close(fd);
        }
    } else {
        result = check(onDisk.readAll());
        onDisk.close();
    }
    if (result.ok) {
        // Writing and reading back take time in which something else may have appeared at the
        // target, so it is checked again right before it is replaced.
        result = checkArchiveTarget(dir, archivePath);
    }
    if (result.ok && !renameOver(fresh, archivePath)) {
        result =
            Result::failure(QStringLiteral("Cannot write %1: %2").arg(archivePath, systemError()));
    }
    // Whichever step failed, the new file is removed; the target itself is touched by nothing but
    // the rename.
    if (!result.ok) {
        ::unlink(encoded(fresh).constData());
        return result;
    }
    // The rename changed the folder's entries and not the file's content, so it is the folder that
    // is flushed here.
    syncToDisk(target.absolutePath());
    return Result::success();
}

}  // namespace arcsafe
