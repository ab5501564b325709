#include "exchange/archiver.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPair>
#include <QProcess>
#include <QSet>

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

// Every folder and file of the data folder's tree by identity, links not followed.  A data
// folder holds a few files; the walk stops at a bound all the same.
struct Tree {
    QSet<QPair<dev_t, ino_t>> folders;
    QSet<QPair<dev_t, ino_t>> files;
    bool contains(const struct stat& st) const {
        return (S_ISDIR(st.st_mode) ? folders : files).contains({st.st_dev, st.st_ino});
    }
};

constexpr int LargestTree = 100000;

Tree treeOf(const QString& top) {
    Tree tree;
    struct stat st;
    if (::stat(QFile::encodeName(top).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return tree;
    }
    tree.folders.insert({st.st_dev, st.st_ino});
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    for (int seen = 0; it.hasNext() && seen < LargestTree; ++seen) {
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            tree.folders.insert({st.st_dev, st.st_ino});
        } else if (S_ISREG(st.st_mode)) {
            tree.files.insert({st.st_dev, st.st_ino});
        }
    }
    return tree;
}

// Whether `path` (a folder or a file, links resolved) is in the tree or lies below a folder of
// it.
bool within(const QString& path, const Tree& tree) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && tree.contains(st)) {
        return true;
    }
    QDir step(QFileInfo(path).absolutePath());
    for (;;) {
        if (::stat(QFile::encodeName(step.path()).constData(), &st) == 0 && tree.contains(st)) {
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
    const Tree data = treeOf(dataFolder);
    QList<FolderIdentity> refused;
    for (const QString& folder : alsoRefused) {
        if (FolderIdentity identity{}; identify(folder, &identity)) {
            refused << identity;
        }
    }
    for (const QString& entry : searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // A relative entry ("." or "bin") means a folder below wherever we happen to be.
        if (QDir::isRelativePath(entry)) {
            continue;
        }
        const QString folder = canonical(entry);
        FolderIdentity identity{};
        if (folder.isEmpty() || !identify(folder, &identity) || refused.contains(identity)) {
            continue;
        }
        const QFileInfo program(QDir(folder).filePath(QLatin1String(ArchiverProgram)));
        if (!program.isFile() || !program.isExecutable()) {
            continue;
        }
        // The folder, the program's real file and the folder that file lies in, each by its
        // identity: a bind mount, a link or a second name leads into the data folder as surely
        // as its path.
        const QString real = program.canonicalFilePath();
        if (real.isEmpty() || within(folder, data) || within(real, data)) {
            continue;
        }
        return real;
    }
    return {};
}

namespace {

QString archiverOnPath(const QString& alsoRefused = {}) {
    QStringList refused{QDir::currentPath()};
    if (!alsoRefused.isEmpty()) {
        refused << alsoRefused;
    }
    return findArchiver(qEnvironmentVariable("PATH"), dataFolder(), refused);
}

}  // namespace

bool startArchiver(const QStringList& arguments) {
    const QString program = archiverOnPath();
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments, dataFolder());
}

bool archiverAvailable() {
    return !archiverOnPath().isEmpty();
}

bool startArchiver(QProcess& process, const QStringList& arguments, const QString& folder) {
    const QString program = archiverOnPath(folder);
    if (program.isEmpty()) {
        return false;
    }
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder.isEmpty() ? dataFolder() : folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    return true;
}

}  // namespace velmora::exchange
