#pragma once
// Shared by the archiver's tests: directories of real files compared byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <map>
#include <string>

namespace arcsafe::test {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file under `dir`, hidden ones and those in subfolders included, by relative path:
// comparing two of these catches changed files as well as leftovers.
using DirContents = std::map<std::string, QByteArray>;

inline DirContents contentsOf(const QString& dir) {
    DirContents contents;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A link is told by where it leads; what would never end a read (a pipe) is not read.
        struct stat st;
        const bool known = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
        const std::string name = QDir(dir).relativeFilePath(path).toStdString();
        if (known && S_ISLNK(st.st_mode)) {
            contents[name] = "(link to " + QFile::encodeName(QFile::symLinkTarget(path)) + ")";
        } else {
            contents[name] =
                known && S_ISREG(st.st_mode) ? readBytes(path) : QByteArray("(not a plain file)");
        }
    }
    return contents;
}

inline std::string namesOf(const DirContents& contents) {
    std::string names;
    for (const auto& [name, bytes] : contents) {
        names += name + " ";
    }
    return names;
}

}  // namespace arcsafe::test
