#include "operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "archive_target.h"
#include "data_check.h"
#include "data_files.h"
#include "durable_file.h"
#include "file_swap.h"
#include "folder_files.h"
#include "folder_locks.h"
#include "staging_dir.h"

namespace arcsafe {
namespace {

QString fileCount(qsizetype count) {
    return count == 1 ? QStringLiteral("1 data file") : QStringLiteral("%1 data files").arg(count);
}

// A restore cut short leaves a mix of two sets; only the user may say which one to keep.
Result refuseWhileUnfinished(const QString& dir, const QString& nothingDone) {
    return Result::failure(QStringLiteral("A restore of the data files in %1 was not finished, "
                                          "so they may be a mix of two sets.  ")
                               .arg(dir) +
                           howToResolve() + QStringLiteral("  ") + nothingDone);
}

Result notARegularFile(const QString& path) {
    return Result::failure(QStringLiteral("%1 is not a regular file.").arg(path));
}

// Reads every file in one consistent state; `damaged` lists those that are not sound, which
// are backed up all the same: a damaged file may still hold what a repair can save.
Result readSnapshot(const QString& dir, const QStringList& names, int waitMs, int total,
                    Progress& progress, Archive* archive, QStringList* damaged) {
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
    // The full check of a large roster takes a second or so; other stations need not wait
    // for it.
    files.release();
    for (FileImage& image : archive->files) {
        const Result sound = result.ok ? checkDataFile(image.name, image.bytes) : Result::success();
        image.damaged = !sound.ok;
        if (!sound.ok) {
            damaged->append(QStringLiteral("%1 (%2)").arg(image.name, sound.error));
            progress.note(QStringLiteral("%1 is damaged: %2.  It is backed up as it is.")
                              .arg(image.name, sound.error));
        }
    }
    return result;
}

Result checkWritten(const QByteArray& onDisk, const Archive& written) {
    Archive reread;
    bool same = decodeArchive(onDisk, &reread).ok && reread.files.size() == written.files.size();
    for (size_t i = 0; same && i < written.files.size(); ++i) {
        same = reread.files[i].name == written.files[i].name &&
               reread.files[i].bytes == written.files[i].bytes &&
               reread.files[i].damaged == written.files[i].damaged;
    }
    return same ? Result::success()
                : Result::failure(QStringLiteral("The backup does not read back correctly."));
}

Result nothingBackedUp(const Result& failed) {
    return Result::failure(thenSay(failed.error, QStringLiteral("Nothing was backed up.")));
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

Result stageFiles(const QString& dir, StagingDir& staging, const Archive& archive, int total,
                  Progress& progress) {
    int done = 0;
    for (const FileImage& file : archive.files) {
        progress.step(done++, total, QStringLiteral("Unpacking %1").arg(file.name));
        const Result written = staging.write(file.name, file.bytes);
        if (!written.ok) {
            return written;
        }
        // Keep the access the folder's owner gave the file, for the other stations.
        const QString live = QDir(dir).filePath(file.name);
        if (QFileInfo(live).isFile() && !QFileInfo(live).isSymLink()) {
            QFile::setPermissions(QDir(staging.path()).filePath(file.name),
                                  QFile::permissions(live));
        }
    }
    return staging.sync();
}

Result nothingRestored(const Result& failed) {
    return Result::failure(thenSay(failed.error, QStringLiteral("Nothing was restored.")));
}

}  // namespace

Result backupDataFiles(const QString& dir, const QString& archivePath, int waitMs,
                       Progress& progress, QString* summary, bool* complete) {
    Result result = checkArchiveTarget(dir, archivePath);
    if (!result.ok) {
        return nothingBackedUp(result);
    }
    FolderLocks locks;
    result = locks.claimJob(dir, waitMs, false);
    if (!result.ok) {
        return result;
    }
    if (swapPending(dir)) {
        return refuseWhileUnfinished(dir, QStringLiteral("Nothing was backed up."));
    }
    QList<LeftOut> leftOut;
    const QStringList names = backupSources(dir, &leftOut);
    if (names.isEmpty()) {
        return Result::failure(
            leftOut.isEmpty()
                ? QStringLiteral("There are no data files in %1.  Nothing was backed up.").arg(dir)
                : QStringLiteral("None of the data files in %1 can be backed up: %2.  Nothing "
                                 "was backed up.")
                      .arg(dir, listed(leftOut)));
    }
    const int total = int(names.size()) + 2;
    Archive archive;
    archive.made = QDateTime::currentDateTimeUtc();
    QStringList damaged;
    result = readSnapshot(dir, names, waitMs, total, progress, &archive, &damaged);
    if (!result.ok) {
        return nothingBackedUp(result);
    }
    progress.step(total - 2, total, QStringLiteral("Writing %1").arg(archivePath));
    result =
        writeNewArchive(dir, archivePath, encodeArchive(archive), [&](const QByteArray& onDisk) {
            progress.step(total - 1, total, QStringLiteral("Checking %1").arg(archivePath));
            return checkWritten(onDisk, archive);
        });
    if (!result.ok) {
        return nothingBackedUp(result);
    }
    *summary = QStringLiteral("Backed up %1 to %2.").arg(fileCount(names.size()), archivePath);
    if (!damaged.isEmpty()) {
        *summary += QStringLiteral(
                        "  Damaged, and backed up as they are: %1.  Such a file "
                        "cannot be restored; repair it first "
                        "(velmora-data check, velmora-data rebuild-keys).")
                        .arg(damaged.join(QStringLiteral(", ")));
    }
    if (!leftOut.isEmpty()) {
        *summary += QStringLiteral("  Left out: %1.").arg(listed(leftOut));
    }
    *complete = leftOut.isEmpty();
    return Result::success();
}

Result readBackup(const QString& archivePath, Archive* archive, Progress& progress) {
    progress.step(0, 1, QStringLiteral("Checking %1").arg(archivePath));
    // Not blocking: a pipe in the archive's place would otherwise wait for a writer for ever.
    const int fd =
        ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        return nothingRestored(
            Result::failure(QStringLiteral("Cannot open %1: %2")
                                .arg(archivePath, QString::fromLocal8Bit(std::strerror(errno)))));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nothingRestored(notARegularFile(archivePath));
    }
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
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
    // A file the program cannot use would stop it at its next start; better none at all.
    for (const FileImage& file : archive->files) {
        Result sound = checkDataFile(file.name, file.bytes);
        if (file.damaged) {
            sound = Result::failure(
                sound.ok
                    ? QStringLiteral("it was damaged when it was backed up")
                    : QStringLiteral("it was damaged when it was backed up (%1)").arg(sound.error));
        }
        if (!sound.ok) {
            // The message names the file: made before the files (and `file` with them) go.
            Result refused = Result::failure(QStringLiteral("%1 in the backup cannot be "
                                                            "restored: %2.  Nothing was restored.")
                                                 .arg(file.name, sound.error));
            archive->files.clear();
            return refused;
        }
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
    FolderLocks locks;
    Result result = locks.claimJob(dir, waitMs, true);
    if (!result.ok) {
        return nothingRestored(result);
    }
    if (swapPending(dir)) {
        return refuseWhileUnfinished(dir, QStringLiteral("Nothing was restored."));
    }
    // From here until the end no program opens the files; none may have them open now.
    result = locks.shutOutPrograms();
    if (!result.ok) {
        return nothingRestored(result);
    }
    tidyCompletedSwap(dir);
    result = removeLeftoverStaging(dir);
    QStringList names;
    for (const FileImage& file : archive.files) {
        names << file.name;
    }
    if (result.ok) {
        result = checkRestoreTargets(dir, names);
    }
    if (!result.ok) {
        return nothingRestored(result);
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
    StagingDir staging;
    result = staging.make(dir);
    if (result.ok) {
        result = stageFiles(dir, staging, archive, total, progress);
    }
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
        if (swapPending(dir)) {
            staging.keep();
        }
        return result;
    }
    *summary = QStringLiteral("Restored %1 from %2.").arg(fileCount(names.size()), archivePath);
    return Result::success();
}

Result resolveRestore(const QString& dir, Resolution resolution, int waitMs, QString* summary) {
    FolderLocks locks;
    Result result = locks.claimJob(dir, waitMs, true);
    if (result.ok) {
        result = locks.shutOutPrograms();
    }
    if (result.ok) {
        tidyCompletedSwap(dir);
    }
    bool found = false;
    if (result.ok) {
        result = resolveInterruptedSwap(dir, resolution, &found);
    }
    if (!result.ok) {
        return result;
    }
    // Once no restore is unfinished, what one killed while unpacking left is nobody's.
    removeLeftoverStaging(dir);
    if (!found) {
        *summary = QStringLiteral("There is no unfinished restore in %1.").arg(dir);
    } else if (resolution == Resolution::Finish) {
        *summary = QStringLiteral(
                       "The unfinished restore in %1 is finished: the data files are "
                       "those of the backup.")
                       .arg(dir);
    } else {
        *summary = QStringLiteral(
                       "The unfinished restore in %1 is undone: the data files are "
                       "back as they were before it.")
                       .arg(dir);
    }
    return Result::success();
}

}  // namespace arcsafe
