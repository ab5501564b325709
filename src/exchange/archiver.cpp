#include "exchange/archiver.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "data/store.h"

namespace velmora::exchange {

namespace {

QString canonical(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

QString dataFolder() {
    const QString folder = QString::fromStdString(data::Store::instance().directory());
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

// A folder as the file system knows it: the same for every path that leads there, through
// links, bind mounts or any other name.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

bool identify(const QString& folder, FolderIdentity* identity) {
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    *identity = {st.st_dev, st.st_ino};
    return true;
}

// Whether `folder` is `tree` or lies anywhere below it.
bool within(const QString& folder, const FolderIdentity& tree) {
    QDir step(folder);
    for (;;) {
        FolderIdentity identity{};
        if (identify(step.path(), &identity) && identity == tree) {
            return true;
        }
        if (step.isRoot() || !step.cdUp()) {
            return false;
        }
    }
}

}  // namespace

QString findArchiver(const QString& searchPath, const QString& dataFolder,
                     const QStringList& alsoRefused) {
    FolderIdentity data{};
    const bool dataKnown = identify(dataFolder, &data);
    QList<FolderIdentity> refused;
    for (const QString& folder : alsoRefused) {
        if (FolderIdentity identity{}; identify(folder, &identity)) {
            refused << identity;
        }
    }
    QStringList folders;
    for (const QString& entry : searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // A relative entry ("." or "bin") means a folder below wherever we happen to be.
        if (QDir::isRelativePath(entry)) {
            continue;
        }
        // Walked up from its real place, so that a link into the data folder is seen too.
        const QString c = canonical(entry);
        FolderIdentity identity{};
        if (c.isEmpty() || !identify(c, &identity) || refused.contains(identity) ||
            (dataKnown && within(c, data))) {
            continue;
        }
        folders << c;
    }
    // With no folders at all findExecutable would search PATH itself.
    if (folders.isEmpty()) {
        return {};
    }
    return QStandardPaths::findExecutable(QLatin1String(ArchiverProgram), folders);
}

namespace {

QString archiverOnPath() {
    return findArchiver(qEnvironmentVariable("PATH"), dataFolder(), {QDir::currentPath()});
}

}  // namespace

bool startArchiver(const QStringList& arguments) {
    const QString program = archiverOnPath();
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments, dataFolder());
}

bool startArchiver(QProcess& process, const QStringList& arguments) {
    const QString program = archiverOnPath();
    if (program.isEmpty()) {
        return false;
    }
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(dataFolder());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    return true;
}

}  // namespace velmora::exchange
