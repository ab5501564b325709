#include "reports/page_image_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

#include "reports/page_image_list.h"

namespace velmora::reports {

namespace {

const QString kLockName = QStringLiteral("running.lock");

// The user's folder for report pages; empty when it cannot be made, or when what stands
// there is not a folder of this user's that only he can use (someone else could read or
// replace his pages there).
QString userFolder() {
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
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

}  // namespace

PageImageFolder& PageImageFolder::instance() {
    static PageImageFolder folder;
    return folder;
}

PageImageFolder::PageImageFolder() {
    const QString user = userFolder();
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

void PageImageFolder::removeLeftovers() {
    const QString user = userFolder();
    if (user.isEmpty()) {
        return;
    }
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QDir folder(user);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry == own) {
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
