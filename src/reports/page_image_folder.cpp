#include "reports/page_image_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <cerrno>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reports/page_image_list.h"

namespace velmora::reports {

namespace {

const QString kLockName = QStringLiteral("running.lock");

// The user's folder for report pages; empty when it cannot be made, or when what stands
// there is not a folder of this user's that only he can use (someone else could read or
// replace his pages there).
QString userFolder(const QStringList& bases) {
    for (const QString& base : bases) {
        const QString path = base + QStringLiteral("/velmora-%1").arg(::getuid());
        // Room for "/<pid>/r<run>p<page>.pic" within the length a page name may have.
        if (path.size() + 32 > kPageImageNameLimit) {
            continue;
        }
        const QByteArray native = QFile::encodeName(path);
        ::mkdir(native.constData(), 0700);
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
            continue;
        }
        return path;
    }
    return {};
}

// A folder named by the number of a process that is running belongs to it, even before it
// has taken its lock there.
bool isRunningProcessFolder(const QString& name) {
    bool isNumber = false;
    const qint64 pid = name.toLongLong(&isNumber);
    if (!isNumber || pid <= 0 || pid != static_cast<pid_t>(pid)) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

PageImageFolder& PageImageFolder::instance() {
    static PageImageFolder folder(systemBases());
    return folder;
}

QStringList PageImageFolder::systemBases() {
    return {QDir::tempPath(), QStringLiteral("/tmp")};
}

PageImageFolder::PageImageFolder(const QStringList& bases) {
    const QString user = userFolder(bases);
    if (user.isEmpty()) {
        return;
    }
    const QString own = user + QStringLiteral("/%1").arg(QCoreApplication::applicationPid());
    // A folder of the same number is an earlier process's that is gone: ours now.
    QDir(own).removeRecursively();
    if (!QDir().mkpath(own)) {
        return;
    }
    lock_ = std::make_unique<QLockFile>(own + QLatin1Char('/') + kLockName);
    // Held for as long as the program runs: age alone never makes it stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return;
    }
    path_ = own;
}

PageImageFolder::~PageImageFolder() {
    if (lock_) {
        lock_->unlock();
    }
    if (!path_.isEmpty()) {
        QDir(path_).removeRecursively();
    }
}

void PageImageFolder::removeLeftovers(const QStringList& bases) {
    const QString user = userFolder(bases);
    if (user.isEmpty()) {
        return;
    }
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QDir folder(user);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry == own || isRunningProcessFolder(entry)) {
            continue;
        }
        const QString path = folder.filePath(entry);
        QLockFile lock(path + QLatin1Char('/') + kLockName);
        lock.setStaleLockTime(0);
        // A lock of a process that has ended counts as stale and is taken over here.
        if (lock.tryLock(0)) {
            lock.unlock();
            QDir(path).removeRecursively();
        }
    }
}

QString PageImageFolder::newPageName(int run, int page) const {
    if (path_.isEmpty()) {
        return {};
    }
    const QString name = path_ + QStringLiteral("/r%1p%2.pic").arg(run).arg(page);
    return name.size() <= kPageImageNameLimit ? name : QString();
}

}  // namespace velmora::reports
