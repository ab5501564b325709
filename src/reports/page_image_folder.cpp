#include "reports/page_image_folder.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reports/page_image_list.h"

namespace velmora::reports {

namespace {

const QString kLockName = QStringLiteral("running.lock");
// Room for "/<pid>-XXXXXX/r<run>p<page>.pic" within the length a page name may have, and
// for the "-XXXXXX" of a user's folder made beside one that is in the way.
constexpr int kProcessFolderRoom = 33;
constexpr int kSteppedAroundRoom = 7;
// Tries at taking a folder of our own, each lost only to another start of the program that
// took our new folder for a leftover in the moment before its lock was ours.
constexpr int kTakeAttempts = 8;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A folder (not a link to one) of this user's that nobody else can use: someone else could
// read or replace his pages in any other.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString sharedName() {
    return QStringLiteral("velmora-%1").arg(::getuid());
}

// The user's folders in `base`: the one of the shared name, and those made beside it where
// that name was in the way; only those that are his own and private.
QStringList userFolders(const QString& base) {
    QStringList found;
    const QDir folder(base);
    const QString shared = sharedName();
    for (const QString& entry :
         folder.entryList({shared, shared + QStringLiteral("-*")},
                          QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(entry);
        if (isPrivateFolder(path)) {
            found.push_back(path);
        }
    }
    return found;
}

// The user's folder for report pages in `base`, made when missing; empty when none can be
// had there.
QString userFolder(const QString& base) {
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        return {};
    }
    const QString shared = QDir(base).filePath(sharedName());
    if (shared.size() + kProcessFolderRoom > kPageImageNameLimit) {
        return {};
    }
    ::mkdir(native(shared).constData(), 0700);
    if (isPrivateFolder(shared)) {
        return shared;
    }
    // What stands under the shared name is not ours alone: a folder of our own beside it,
    // one made before or a new one.
    if (shared.size() + kSteppedAroundRoom + kProcessFolderRoom > kPageImageNameLimit) {
        return {};
    }
    const QStringList own = userFolders(base);
    if (!own.isEmpty()) {
        return own.front();
    }
    QByteArray made = native(shared + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(made.data()) == nullptr) {
        return {};
    }
    return QFile::decodeName(made);
}

bool isSameFile(int fd, const QByteArray& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opens the lock file of `folder` and takes its lock; -1 when it is held (or cannot be had).
// `create` also makes a lock file that is not there, so that a folder whose owner never got
// to make one can be taken as well: its owner, making its own, then finds it there and gives
// the folder up.
int takeLock(const QString& folder, int createFlags) {
    const QByteArray path = native(folder + QLatin1Char('/') + kLockName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | createFlags, 0600);
    if (fd < 0) {
        return -1;
    }
    // The lock must be on the file that has the name, not on one removed meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isSameFile(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PageImageFolder& PageImageFolder::instance() {
    static PageImageFolder folder(systemBases());
    return folder;
}

QStringList PageImageFolder::systemBases() {
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString& base : {runtime, QDir::tempPath(), QStringLiteral("/tmp")}) {
        if (!base.isEmpty() && !bases.contains(base)) {
            bases.push_back(base);
        }
    }
    return bases;
}

PageImageFolder::PageImageFolder(const QStringList& bases) {
    for (const QString& base : bases) {
        const QString user = userFolder(base);
        if (user.isEmpty()) {
            continue;
        }
        for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
            QByteArray made =
                native(user + QStringLiteral("/%1-XXXXXX").arg(QCoreApplication::applicationPid()));
            if (::mkdtemp(made.data()) == nullptr) {
                break;
            }
            const QString own = QFile::decodeName(made);
            lock_ = takeLock(own, O_CREAT | O_EXCL);
            if (lock_ >= 0) {
                path_ = own;
                return;
            }
            // Another start took it for a leftover and removes it.
        }
    }
}

PageImageFolder::~PageImageFolder() {
    if (!path_.isEmpty()) {
        QDir(path_).removeRecursively();
    }
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

void PageImageFolder::removeLeftovers(const QStringList& bases) {
    for (const QString& base : bases) {
        if (base.isEmpty()) {
            continue;
        }
        for (const QString& user : userFolders(base)) {
            const QDir folder(user);
            for (const QString& entry :
                 folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks |
                                  QDir::Hidden | QDir::System)) {
                const QString path = folder.filePath(entry);
                // A lock held is a process running, ours included.
                const int lock = takeLock(path, O_CREAT);
                if (lock >= 0) {
                    QDir(path).removeRecursively();
                    ::close(lock);
                }
            }
        }
    }
}

}  // namespace velmora::reports
