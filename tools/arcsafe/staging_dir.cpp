/*
 * Makes a folder with a random name for a restore to unpack into, fills it and takes it away
 * again. make must succeed before write or sync, since both work on the path it stores. write
 * remembers the path and inode of each file, and the destructor deletes by that record. A later
 * run has no such record, so removeLeftoverStaging goes by the note beside the folder and by the
 * names of the files in it. Both delete the note after the folder, so a run stopped between the
 * two steps still leaves the note to be found.
 */
#include "staging_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "data_files.h"
#include "durable_file.h"
#include "file_swap.h"

namespace arcsafe {
namespace {

constexpr char NoteHeading[] = "arcsafe-staging 1";
constexpr qint64 LargestNote = 4096;
constexpr int NameTries = 100;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Device and inode tie the note to one folder, so a note copied elsewhere does not match there.
// For device 5 and inode 77 the second line is "folder 5 77". readStagingNote rebuilds this text
// to compare it, so a change of format makes notes of earlier runs count as foreign.
QByteArray noteFor(const struct stat& folder, const QString& name) {
    return QByteArray(NoteHeading) + "\nfolder " + QByteArray::number(quint64(folder.st_dev)) +
           ' ' + QByteArray::number(quint64(folder.st_ino)) + "\nstaging " + name.toUtf8() + '\n';
}

QString randomName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QString::fromLatin1(StagingPrefix);
    for (int i = 0; i < 6; ++i) {
        // sizeof counts the closing zero byte as well: 63 less 1 is 62, and bounded then yields 0
        // to 61, an index of a letter or digit each time.
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    }
    return name;
}

// The staging folder the note of `dir` names, when the note is a plain file of ours written
// for this very folder; empty otherwise.
bool readStagingNote(const QString& dir, const QString& notePath, QString* name) {
    const QByteArray text = readOwnNote(notePath, LargestNote);
    struct stat folder;
    const QList<QByteArray> lines = text.split('\n');
    // The three lines each end in a line break, so a whole note splits into four pieces with the
    // last one empty. The name follows the 8 characters of "staging " in the third.
    if (lines.size() != 4 || ::stat(encoded(dir).constData(), &folder) != 0) {
        return false;
    }
    *name = QString::fromUtf8(lines[2].mid(8));
    // Rebuilding the note from the name just read and comparing it whole checks the heading, the
    // folder's numbers and the encoding of the name in one step. The prefix and the ban on slashes
    // keep the name that of a direct child of `dir`.
    return !lines[3].size() && noteFor(folder, *name) == text &&
           name->startsWith(QLatin1String(StagingPrefix)) && !name->contains('/');
}

}  // namespace

Result removeLeftoverStaging(const QString& dir) {
    const QString notePath = QDir(dir).filePath(QString::fromLatin1(StagingNoteName));
    struct stat st;
    if (::lstat(encoded(notePath).constData(), &st) != 0) {
        return Result::success();
    }
    QString name;
    if (!readStagingNote(dir, notePath, &name)) {
        return Result::failure(QStringLiteral("The note %1 in %2 was not written by arcsafe for "
                                              "this folder.  Check it, then delete it by hand.")
                                   .arg(QString::fromLatin1(StagingNoteName), dir));
    }
    const QString staging = QDir(dir).filePath(name);
    // Only a folder of ours; whatever else has the name stays, and the note goes.
    if (::lstat(encoded(staging).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid()) {
        const QStringList entries = QDir(staging).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            const QByteArray path = encoded(QDir(staging).filePath(entry));
            struct stat file;
            // Anything else, such as a link, a subfolder or a file with another name, stays and
            // makes the rmdir below fail.
            if (isDataFileName(entry) && ::lstat(path.constData(), &file) == 0 &&
                S_ISREG(file.st_mode)) {
                ::unlink(path.constData());
            }
        }
        // rmdir takes only an empty folder. On failure the note is kept, so the next try finds the
        // folder again.
        if (::rmdir(encoded(staging).constData()) != 0) {
            return Result::failure(
                QStringLiteral("%1, left by a restore that was cut short, holds files that no "
                               "restore put there.  Move them elsewhere, then try again.")
                    .arg(staging));
        }
    }
    ::unlink(encoded(notePath).constData());
    syncToDisk(dir);
    return Result::success();
}

StagingDir::~StagingDir() {
    // path_ stays empty until make has succeeded, so an object whose make failed removes nothing.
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
    // The note may go once the folder is gone, whether removed here or earlier. While the folder
    // still stands the note stays, for removeLeftoverStaging to follow.
    struct stat st;
    if (::rmdir(encoded(path_).constData()) == 0 || ::lstat(encoded(path_).constData(), &st) != 0) {
        ::unlink(encoded(notePath_).constData());
    }
}

Result StagingDir::make(const QString& dir) {
    const QString notePath = QDir(dir).filePath(QString::fromLatin1(StagingNoteName));
    struct stat folder;
    if (::stat(encoded(dir).constData(), &folder) != 0) {
        return Result::failure(QStringLiteral("Cannot read the folder %1: %2")
                                   .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString name = randomName();
        // Noted before it exists: a run killed at any moment leaves a note of what it made.
        const Result noted = writeDurably(notePath, noteFor(folder, name));
        // The note and its entry in `dir` must both be on disk before mkdir, or a crash could
        // leave a folder that no note names.
        if (!noted.ok || !syncToDisk(dir)) {
            return noted.ok ? Result::failure(QStringLiteral("Cannot write to %1.").arg(dir))
                            : noted;
        }
        const QString path = QDir(dir).filePath(name);
        // A new folder or nothing: an existing name, a link above all, is never used.
        if (::mkdir(encoded(path).constData(), 0700) == 0) {
            notePath_ = notePath;
            path_ = path;
            return Result::success();
        }
        // Saved at once, because the unlink that follows may overwrite errno.
        const int error = errno;
        ::unlink(encoded(notePath).constData());
        // Only a name already taken is worth another try; a full disk or a missing permission
        // would fail with each new name too.
        if (error != EEXIST) {
            return Result::failure(QStringLiteral("Cannot make a temporary folder in %1: %2")
                                       .arg(dir, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    return Result::failure(QStringLiteral("Cannot make a temporary folder in %1.").arg(dir));
}

// Needs a make that succeeded: with path_ empty, QDir would stand for the current directory.
Result StagingDir::write(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(path_).filePath(name);
    const Result written = writeDurably(path, bytes);
    struct stat st;
    // The inode lets the destructor tell this file from another one that has since come to the
    // same path.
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
