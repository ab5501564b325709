#include "operations.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "data_files.h"
#include "durable_file.h"
#include "file_swap.h"

namespace arcsafe {
namespace {

constexpr char LockName[] = ".arcsafe.lock";
constexpr char StagingPrefix[] = ".arcsafe-staging-";
// A job holds the directory for seconds; a lock this old was left by a station that died.
constexpr int StaleLockMs = 5 * 60 * 1000;

QString fileCount(qsizetype count) {
    return count == 1 ? QStringLiteral("1 data file") : QStringLiteral("%1 data files").arg(count);
}

// Holds the directory against other archivers for the life of one job, and first undoes what
// an interrupted restore left behind.
class DirectoryClaim {
  public:
    explicit DirectoryClaim(const QString& dir) : dir_(dir), lock_(QDir(dir).filePath(LockName)) {
        lock_.setStaleLockTime(StaleLockMs);
    }

    // A backup of a directory we may not write to goes ahead unclaimed: nothing can be
    // restored there, so there is nothing to undo either.
    Result claim(int waitMs, bool forWriting, Progress& progress) {
        if (!lock_.tryLock(waitMs)) {
            if (lock_.error() == QLockFile::PermissionError && !forWriting) {
                return Result::success();
            }
            return Result::failure(
                lock_.error() == QLockFile::LockFailedError
                    ? QStringLiteral("Another backup or restore is running on %1.").arg(dir_)
                    : QStringLiteral("Cannot write to %1.").arg(dir_));
        }
        bool undone = false;
        const Result recovered = recoverInterruptedSwap(dir_, &undone);
        if (!recovered.ok) {
            return recovered;
        }
        if (undone) {
            progress.note(
                QStringLiteral("A restore that was not finished has been undone: the "
                               "data files are back as they were before it."));
        }
        const QDir data(dir_);
        const QStringList leftovers =
            data.entryList({QString::fromLatin1(StagingPrefix) + "*"}, QDir::Dirs | QDir::Hidden);
        for (const QString& leftover : leftovers) {
            QDir(data.filePath(leftover)).removeRecursively();
        }
        return Result::success();
    }

  private:
    QString dir_;
    QLockFile lock_;
};

bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A backup written over a data file or its journal would destroy what it was meant to keep.
bool clobbersDataFile(const QString& dir, const QString& archivePath) {
    for (const QString& name : dataFileNames()) {
        if (sameFile(archivePath, QDir(dir).filePath(name)) ||
            sameFile(archivePath, QDir(dir).filePath(journalName(name)))) {
            return true;
        }
    }
    return false;
}

Result readSnapshot(const QString& dir, const QStringList& names, int waitMs, int total,
                    Progress& progress, Archive* archive) {
    LockedFiles files;
    Result result = files.open(dir, names);
    if (result.ok) {
        result = files.lockShared(waitMs);
    }
    for (int i = 0; result.ok && i < names.size(); ++i) {
        progress.step(i, total, QStringLiteral("Reading %1").arg(names[i]));
        FileImage image{names[i], {}};
        result = files.readFile(i, &image.bytes);
        archive->files.push_back(std::move(image));
    }
    return result;
}

Result writeArchive(const QString& archivePath, const QByteArray& bytes) {
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() ||
        ::fsync(out.handle()) != 0 || !out.commit()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return Result::failure(QStringLiteral("Cannot write %1: %2").arg(archivePath, why));
    }
    syncToDisk(QFileInfo(archivePath).absolutePath());
    return Result::success();
}

Result checkWritten(const QString& archivePath, const Archive& written) {
    QFile in(archivePath);
    Archive reread;
    if (!in.open(QIODevice::ReadOnly) || !decodeArchive(in.readAll(), &reread).ok ||
        reread.files.size() != written.files.size()) {
        return Result::failure(
            QStringLiteral("%1 does not read back correctly.  Do not rely on it.")
                .arg(archivePath));
    }
    for (size_t i = 0; i < written.files.size(); ++i) {
        if (reread.files[i].name != written.files[i].name ||
            reread.files[i].bytes != written.files[i].bytes) {
            return Result::failure(
                QStringLiteral("%1 does not read back correctly.  Do not rely on it.")
                    .arg(archivePath));
        }
    }
    return Result::success();
}

// Journals left beside the files being replaced are dead once their exclusive locks are held
// (a hot one has been rolled back by then), but one beside an empty file would be played back
// into the restored copy by the next station to open it.
Result removeDeadJournals(const QString& dir, const Archive& archive) {
    for (const FileImage& file : archive.files) {
        const QString journal = QDir(dir).filePath(journalName(file.name));
        if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
            return Result::failure(QStringLiteral("Cannot remove %1.").arg(journalName(file.name)));
        }
    }
    return Result::success();
}

Result stageFiles(const QString& dir, const QString& staging, const Archive& archive, int total,
                  Progress& progress) {
    int done = 0;
    for (const FileImage& file : archive.files) {
        progress.step(done++, total, QStringLiteral("Unpacking %1").arg(file.name));
        const QString staged = QDir(staging).filePath(file.name);
        const Result written = writeDurably(staged, file.bytes);
        if (!written.ok) {
            return written;
        }
        // Keep the access the folder's owner gave the file, for the other stations.
        const QString live = QDir(dir).filePath(file.name);
        if (QFileInfo::exists(live)) {
            QFile::setPermissions(staged, QFile::permissions(live));
        }
    }
    if (!syncToDisk(staging)) {
        return Result::failure(QStringLiteral("Cannot write to %1.").arg(staging));
    }
    return Result::success();
}

Result nothingRestored(const Result& failed) {
    return Result::failure(thenSay(failed.error, QStringLiteral("Nothing was restored.")));
}

}  // namespace

Result backupDataFiles(const QString& dir, const QString& archivePath, int waitMs,
                       Progress& progress, QString* summary) {
    if (clobbersDataFile(dir, archivePath)) {
        return Result::failure(
            QStringLiteral("%1 is one of the data files.  Choose another name for the backup.")
                .arg(archivePath));
    }
    DirectoryClaim claim(dir);
    Result result = claim.claim(waitMs, false, progress);
    if (!result.ok) {
        return result;
    }
    const QStringList names = presentDataFiles(dir);
    if (names.isEmpty()) {
        return Result::failure(
            QStringLiteral("There are no data files in %1.  Nothing was backed up.").arg(dir));
    }
    const int total = int(names.size()) + 2;
    Archive archive;
    archive.made = QDateTime::currentDateTimeUtc();
    result = readSnapshot(dir, names, waitMs, total, progress, &archive);
    if (!result.ok) {
        return Result::failure(thenSay(result.error, QStringLiteral("Nothing was backed up.")));
    }
    progress.step(total - 2, total, QStringLiteral("Writing %1").arg(archivePath));
    result = writeArchive(archivePath, encodeArchive(archive));
    if (!result.ok) {
        return result;
    }
    progress.step(total - 1, total, QStringLiteral("Checking %1").arg(archivePath));
    result = checkWritten(archivePath, archive);
    if (!result.ok) {
        return result;
    }
    *summary = QStringLiteral("Backed up %1 to %2.").arg(fileCount(names.size()), archivePath);
    return Result::success();
}

Result readBackup(const QString& archivePath, Archive* archive, Progress& progress) {
    progress.step(0, 1, QStringLiteral("Checking %1").arg(archivePath));
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly)) {
        return nothingRestored(Result::failure(
            QStringLiteral("Cannot open %1: %2").arg(archivePath, in.errorString())));
    }
    // Any file may have been picked; one that is not ours need not be read whole.
    const Result decoded =
        looksLikeArchive(in.peek(8))
            ? decodeArchive(in.readAll(), archive)
            : Result::failure(QStringLiteral("The file is not a Velmora backup."));
    if (!decoded.ok) {
        return nothingRestored(decoded);
    }
    if (archive->files.empty()) {
        return Result::failure(
            QStringLiteral("%1 holds no data files.  Nothing was restored.").arg(archivePath));
    }
    progress.step(1, 1, QStringLiteral("The backup is complete and undamaged."));
    return Result::success();
}

void restorePlan(const QString& dir, const Archive& archive, QStringList* replaced,
                 QStringList* added) {
    for (const FileImage& file : archive.files) {
        (QFileInfo::exists(QDir(dir).filePath(file.name)) ? replaced : added)->append(file.name);
    }
}

Result restoreDataFiles(const QString& dir, const Archive& archive, const QString& archivePath,
                        int waitMs, Progress& progress, QString* summary) {
    DirectoryClaim claim(dir);
    Result result = claim.claim(waitMs, true, progress);
    if (!result.ok) {
        return nothingRestored(result);
    }
    QStringList names;
    for (const FileImage& file : archive.files) {
        names << file.name;
    }
    QStringList replaced;
    QStringList added;
    restorePlan(dir, archive, &replaced, &added);
    const int total = int(names.size()) + 1;

    LockedFiles inUse;
    if (!replaced.isEmpty()) {
        result = inUse.open(dir, replaced);
        if (result.ok) {
            result = inUse.lockExclusive(waitMs);
        }
        if (!result.ok) {
            return nothingRestored(result);
        }
    }
    // Staged on the same file system, so that each file moves into place in one rename.
    QTemporaryDir staging(QDir(dir).filePath(QString::fromLatin1(StagingPrefix) + "XXXXXX"));
    if (!staging.isValid()) {
        return nothingRestored(
            Result::failure(QStringLiteral("Cannot make a temporary folder in %1: %2")
                                .arg(dir, staging.errorString())));
    }
    result = stageFiles(dir, staging.path(), archive, total, progress);
    if (result.ok) {
        result = removeDeadJournals(dir, archive);
    }
    if (!result.ok) {
        return nothingRestored(result);
    }
    progress.step(total - 1, total, QStringLiteral("Replacing the data files"));
    result = swapInFiles(dir, staging.path(), names);
    inUse.release();
    if (!result.ok) {
        return result;
    }
    *summary = QStringLiteral("Restored %1 from %2.").arg(fileCount(names.size()), archivePath);
    return Result::success();
}

}  // namespace arcsafe
