#include "file_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "data/restore_marker.h"
#include "data_files.h"
#include "durable_file.h"

namespace arcsafe {
namespace {

// The name is shared with the program, which refuses the data files while it exists.
constexpr const char* MarkerName = velmora::data::RestoreMarkerName;
// The marker of a swap that is complete, kept while its leftovers (the old files under their
// kept names, the staging folder) are removed, so that a run cut short there is tidied later.
constexpr char DoneName[] = ".arcsafe-restore-done";
constexpr char MarkerHeading[] = "arcsafe-restore 2";
constexpr char FolderWord[] = "folder";
constexpr char StagingWord[] = "staging";
constexpr char ReplaceWord[] = "replace";
constexpr char AddWord[] = "add";
constexpr qint64 LargestMarker = 64 * 1024;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// What tells one file from another: its device and inode, and its size.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
};

// The identity of a regular file, never through a link; false for anything else.
bool regularFile(const QString& path, Identity* identity) {
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    *identity = {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
    return true;
}

bool folderIdentity(const QString& path, Identity* identity) {
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    *identity = {quint64(st.st_dev), quint64(st.st_ino), 0};
    return true;
}

// Anything at all of that name, a dangling link included.
bool present(const QString& path) {
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

bool removeName(const QString& path) {
    return ::unlink(encoded(path).constData()) == 0 || errno == ENOENT;
}

struct SwapStep {
    QString name;
    bool replaces = false;  // a file of that name was there before
    quint64 oldInode = 0;   // the file that was there, kept as NAME.old meanwhile
    quint64 newInode = 0;   // the staged copy that takes its place
    qint64 newSize = 0;
};

// Everything the marker says: the folder, where the copies were staged and each file's step.
// The staging folder is named within the data folder, so that the note still holds when the
// folder is renamed or reached by another path; a note written before that named it by its
// full path, of which only the last part counts now.
struct SwapNote {
    Identity folder;
    QString staging;
    std::vector<SwapStep> steps;
};

QString stagingPath(const QString& dir, const SwapNote& note) {
    return QDir(dir).filePath(QFileInfo(note.staging).fileName());
}

// Only a staging folder directly in the data folder is ever acted on.
bool stagedInFolder(const SwapNote& note) {
    return QDir::isAbsolutePath(note.staging) || !note.staging.contains('/');
}

QByteArray noteText(const SwapNote& note) {
    QByteArray text = QByteArray(MarkerHeading) + '\n';
    text += QByteArray(FolderWord) + ' ' + QByteArray::number(note.folder.device) + ' ' +
            QByteArray::number(note.folder.inode) + '\n';
    text += QByteArray(StagingWord) + ' ' + note.staging.toUtf8() + '\n';
    for (const SwapStep& step : note.steps) {
        text += QByteArray(step.replaces ? ReplaceWord : AddWord) + ' ' + step.name.toUtf8() + ' ' +
                QByteArray::number(step.oldInode) + ' ' + QByteArray::number(step.newInode) + ' ' +
                QByteArray::number(step.newSize) + '\n';
    }
    return text;
}

bool parseNote(const QByteArray& text, SwapNote* note) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || lines.takeLast() != QByteArray() || lines[0] != MarkerHeading) {
        return false;
    }
    const QList<QByteArray> folder = lines[1].split(' ');
    bool deviceOk = false;
    bool inodeOk = false;
    if (folder.size() != 3 || folder[0] != FolderWord) {
        return false;
    }
    note->folder.device = folder[1].toULongLong(&deviceOk);
    note->folder.inode = folder[2].toULongLong(&inodeOk);
    const QByteArray stagingStart = QByteArray(StagingWord) + ' ';
    if (!deviceOk || !inodeOk || !lines[2].startsWith(stagingStart)) {
        return false;
    }
    note->staging = QString::fromUtf8(lines[2].mid(stagingStart.size()));
    QStringList seen;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() != 5 || (words[0] != ReplaceWord && words[0] != AddWord)) {
            return false;
        }
        SwapStep step;
        bool oldOk = false;
        bool newOk = false;
        bool sizeOk = false;
        step.name = QString::fromUtf8(words[1]);
        step.replaces = words[0] == ReplaceWord;
        step.oldInode = words[2].toULongLong(&oldOk);
        step.newInode = words[3].toULongLong(&newOk);
        step.newSize = words[4].toLongLong(&sizeOk);
        if (!oldOk || !newOk || !sizeOk || !isDataFileName(step.name) || seen.contains(step.name) ||
            step.newInode == 0 || (step.replaces && step.oldInode == 0)) {
            return false;
        }
        seen << step.name;
        note->steps.push_back(step);
    }
    return !note->steps.empty();
}

// The marker of `dir`, when it is one that a swap of this very folder wrote: a plain file of
// ours (not a link, not made by another user) describing this folder.
enum class NoteState { None, Trusted, Untrusted };

NoteState readNote(const QString& dir, SwapNote* note, const char* name = MarkerName) {
    const QString marker = QDir(dir).filePath(QString::fromLatin1(name));
    if (!present(marker)) {
        return NoteState::None;
    }
    const QByteArray text = readOwnNote(marker, LargestMarker);
    Identity folder;
    if (text.isEmpty() || !parseNote(text, note) || !folderIdentity(dir, &folder) ||
        folder.device != note->folder.device || folder.inode != note->folder.inode) {
        return NoteState::Untrusted;
    }
    return NoteState::Trusted;
}

bool isStagedCopy(const QString& path, const SwapStep& step) {
    Identity file;
    return regularFile(path, &file) && file.inode == step.newInode && file.size == step.newSize;
}

bool isKeptOriginal(const QString& path, const SwapStep& step) {
    Identity file;
    return step.replaces && regularFile(path, &file) && file.inode == step.oldInode;
}

// Puts one file back as it was before the swap began; true when it is.  Touches only the
// files the step names, and those only when they are the ones it wrote or kept.
bool undoStep(const QString& dir, const SwapStep& step, const SwapOperations& operations) {
    const QString live = QDir(dir).filePath(step.name);
    const QString kept = QDir(dir).filePath(keptName(step.name));
    if (!step.replaces) {
        if (!present(live)) {
            return true;
        }
        return isStagedCopy(live, step) && removeName(live);
    }
    if (!present(kept)) {
        return isKeptOriginal(live, step);  // never moved: the old file is still in place
    }
    if (!isKeptOriginal(kept, step)) {
        return false;
    }
    if (present(live) && !isKeptOriginal(live, step) && !isStagedCopy(live, step)) {
        return false;  // not a file this swap knows
    }
    if (!operations.rename(kept, live)) {
        return false;
    }
    // Renaming one link of a file over another link of the same file changes nothing.
    if (present(kept) && !removeName(kept)) {
        return false;
    }
    return isKeptOriginal(live, step);
}

// Puts one staged copy in place; true when it is there.
bool finishStep(const QString& dir, const QString& staging, const SwapStep& step,
                const SwapOperations& operations) {
    const QString live = QDir(dir).filePath(step.name);
    if (isStagedCopy(live, step)) {
        return true;
    }
    if (present(live) && !isKeptOriginal(live, step)) {
        return false;
    }
    const QString staged = QDir(staging).filePath(step.name);
    return isStagedCopy(staged, step) && operations.rename(staged, live);
}

// The staging folder, when it is one of this folder's own.
bool stagingInFolder(const QString& dir, const SwapNote& note) {
    const QFileInfo staging(stagingPath(dir, note));
    return stagedInFolder(note) && staging.fileName().startsWith(QLatin1String(StagingPrefix)) &&
           staging.isDir() && !staging.isSymLink() && QFileInfo(dir).isDir();
}

// Removes the copies that are still staged, then the staging folder when that is empty.
void removeStaging(const QString& dir, const SwapNote& note) {
    if (!stagingInFolder(dir, note)) {
        return;
    }
    const QString staging = stagingPath(dir, note);
    for (const SwapStep& step : note.steps) {
        const QString staged = QDir(staging).filePath(step.name);
        if (isStagedCopy(staged, step)) {
            removeName(staged);
        }
    }
    ::rmdir(encoded(staging).constData());
}

void removeKeptOriginals(const QString& dir, const SwapNote& note) {
    for (const SwapStep& step : note.steps) {
        const QString kept = QDir(dir).filePath(keptName(step.name));
        if (isKeptOriginal(kept, step)) {
            removeName(kept);
        }
    }
}

// Removes what a complete swap left: the old files kept under their second names and the
// staging folder, then the note that described them.
void tidyAfterSwap(const QString& dir, const SwapNote& note) {
    removeKeptOriginals(dir, note);
    removeStaging(dir, note);
    syncToDisk(dir);
    removeName(QDir(dir).filePath(QString::fromLatin1(DoneName)));
    syncToDisk(dir);
}

// The swap is complete: the marker becomes the note of a finished swap, in one step.
bool markComplete(const QString& dir, const SwapOperations& operations) {
    return operations.rename(swapMarkerPath(dir),
                             QDir(dir).filePath(QString::fromLatin1(DoneName)));
}

// Undoes every step of a swap that failed in this run; the marker goes only when all of them
// are undone.
Result undoSwap(const QString& dir, const SwapNote& note, const SwapOperations& operations,
                const QString& why) {
    bool allUndone = true;
    for (auto step = note.steps.rbegin(); step != note.steps.rend(); ++step) {
        allUndone = undoStep(dir, *step, operations) && allUndone;
    }
    syncToDisk(dir);
    if (allUndone && removeName(swapMarkerPath(dir))) {
        syncToDisk(dir);
        return Result::failure(why + QStringLiteral("  Nothing was changed."));
    }
    return Result::failure(
        why +
        QStringLiteral("  The previous files could not all be put back, so the data files "
                       "stay closed to the program until the restore is finished or "
                       "undone.  ") +
        howToResolve());
}

}  // namespace

SwapOperations realSwapOperations() {
    return SwapOperations{renameOver, [](const QString& from, const QString& to) {
                              return ::link(encoded(from).constData(), encoded(to).constData()) ==
                                     0;
                          }};
}

QString swapMarkerPath(const QString& dir) {
    return QDir(dir).filePath(MarkerName);
}

QString keptName(const QString& name) {
    return name + ".old";
}

bool swapPending(const QString& dir) {
    return present(swapMarkerPath(dir));
}

QString howToResolve() {
    return QStringLiteral(
        "Finish it with \"arcsafe.exe -r --finish\" (the files from the backup) or undo it with "
        "\"arcsafe.exe -r --undo\" (the files as they were before), run in the data folder.");
}

Result swapInFiles(const QString& dir, const QString& stagedDir, const QStringList& names,
                   const SwapOperations& operations) {
    const QDir data(dir);
    const QString marker = swapMarkerPath(dir);
    if (swapPending(dir)) {
        return Result::failure(QStringLiteral("An earlier restore was not finished.  ") +
                               howToResolve());
    }
    SwapNote note;
    note.staging = QDir(dir).relativeFilePath(QFileInfo(stagedDir).absoluteFilePath());
    if (!folderIdentity(dir, &note.folder)) {
        return Result::failure(
            QStringLiteral("Cannot read the folder %1.  Nothing was changed.").arg(dir));
    }
    for (const QString& name : names) {
        // The name the old file is kept under must be free: whatever has it is not ours to
        // remove, and would be taken for the kept file if this swap were undone.
        const QString kept = data.filePath(keptName(name));
        if (present(kept)) {
            return Result::failure(QStringLiteral("%1 is in the way of the restore; move it "
                                                  "elsewhere first.  Nothing was changed.")
                                       .arg(keptName(name)));
        }
        SwapStep step;
        step.name = name;
        Identity live;
        Identity staged;
        if (regularFile(data.filePath(name), &live)) {
            step.replaces = true;
            step.oldInode = live.inode;
        } else if (present(data.filePath(name))) {
            return Result::failure(
                QStringLiteral("%1 is not a regular file.  Nothing was changed.").arg(name));
        }
        if (!regularFile(QDir(stagedDir).filePath(name), &staged)) {
            return Result::failure(
                QStringLiteral("The restored %1 is missing.  Nothing was changed.").arg(name));
        }
        step.newInode = staged.inode;
        step.newSize = staged.size;
        note.steps.push_back(step);
    }
    Result noted = writeDurably(marker, noteText(note));
    if (noted.ok && !syncToDisk(dir)) {
        removeName(marker);
        noted = Result::failure(QStringLiteral("Cannot write to %1.").arg(dir));
    }
    if (!noted.ok) {
        return Result::failure(thenSay(noted.error, QStringLiteral("Nothing was changed.")));
    }
    // Keep the old files under a second name.  A hard link leaves the file in place for anyone
    // who opens it meanwhile; where links are not supported it moves aside for a moment.
    for (const SwapStep& step : note.steps) {
        if (!step.replaces) {
            continue;
        }
        const QString live = data.filePath(step.name);
        const QString kept = data.filePath(keptName(step.name));
        if (!operations.link(live, kept) && !operations.rename(live, kept)) {
            return undoSwap(dir, note, operations,
                            QStringLiteral("Cannot keep a copy of %1.").arg(step.name));
        }
    }
    if (!syncToDisk(dir)) {
        return undoSwap(dir, note, operations, QStringLiteral("Cannot write to %1.").arg(dir));
    }
    for (const SwapStep& step : note.steps) {
        const QString staged = QDir(stagedDir).filePath(step.name);
        if (!operations.rename(staged, data.filePath(step.name))) {
            return undoSwap(dir, note, operations,
                            QStringLiteral("Cannot put the restored %1 in place.").arg(step.name));
        }
    }
    if (!syncToDisk(dir)) {
        return undoSwap(dir, note, operations, QStringLiteral("Cannot write to %1.").arg(dir));
    }
    // From here on the new set counts: the marker is the only thing that says otherwise.
    if (!markComplete(dir, operations)) {
        return undoSwap(dir, note, operations,
                        QStringLiteral("Cannot finish the restore in %1.").arg(dir));
    }
    syncToDisk(dir);
    tidyAfterSwap(dir, note);
    return Result::success();
}

Result resolveInterruptedSwap(const QString& dir, Resolution resolution, bool* found,
                              const SwapOperations& operations) {
    SwapNote note;
    const NoteState state = readNote(dir, &note);
    *found = state != NoteState::None;
    if (state == NoteState::None) {
        return Result::success();
    }
    if (state == NoteState::Untrusted) {
        return Result::failure(
            QStringLiteral("The note %1 in %2 does not describe a restore that arcsafe made of "
                           "the files there, so no data file was touched.  Check the data files, "
                           "then delete the note by hand.")
                .arg(QString::fromLatin1(MarkerName), dir));
    }
    const bool finish = resolution == Resolution::Finish;
    if (finish && !stagingInFolder(dir, note)) {
        return Result::failure(
            QStringLiteral("The restored copies of the unfinished restore in %1 are not there "
                           "any more, so it cannot be finished; it can still be undone.")
                .arg(dir));
    }
    bool allDone = true;
    if (finish) {
        for (const SwapStep& step : note.steps) {
            allDone = finishStep(dir, stagingPath(dir, note), step, operations) && allDone;
        }
    } else {
        for (auto step = note.steps.rbegin(); step != note.steps.rend(); ++step) {
            allDone = undoStep(dir, *step, operations) && allDone;
        }
    }
    syncToDisk(dir);
    if (!allDone || !(finish ? markComplete(dir, operations) : removeName(swapMarkerPath(dir)))) {
        return Result::failure(
            QStringLiteral("The unfinished restore in %1 cannot be %2: some data files are not "
                           "as it left them.  Check the data files by hand.")
                .arg(dir, finish ? QStringLiteral("finished") : QStringLiteral("undone")));
    }
    syncToDisk(dir);
    if (finish) {
        tidyAfterSwap(dir, note);
    } else {
        removeStaging(dir, note);
        syncToDisk(dir);
    }
    return Result::success();
}

void tidyCompletedSwap(const QString& dir) {
    SwapNote note;
    if (readNote(dir, &note, DoneName) == NoteState::Trusted) {
        tidyAfterSwap(dir, note);
    }
}

}  // namespace arcsafe
