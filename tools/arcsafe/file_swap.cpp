#include "file_swap.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "data_files.h"
#include "durable_file.h"

namespace arcsafe {
namespace {

constexpr char MarkerName[] = ".arcsafe-restore";
constexpr char ReplaceWord[] = "replace";
constexpr char AddWord[] = "add";

struct SwapStep {
    QString name;
    bool replaces;  // a file of that name was there before
};

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

QByteArray markerText(const std::vector<SwapStep>& steps) {
    QByteArray text;
    for (const SwapStep& step : steps) {
        text += (step.replaces ? ReplaceWord : AddWord);
        text += ' ' + step.name.toUtf8() + '\n';
    }
    return text;
}

bool parseMarker(const QByteArray& text, std::vector<SwapStep>* steps) {
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype blank = line.indexOf(' ');
        const QByteArray word = line.left(blank);
        const QString name = QString::fromUtf8(line.mid(blank + 1));
        if (blank < 0 || (word != ReplaceWord && word != AddWord) || !isDataFileName(name)) {
            return false;
        }
        steps->push_back({name, word == ReplaceWord});
    }
    return true;
}

// Puts one file back as it was before the swap began; true when it is.
bool undoStep(const QString& dir, const SwapStep& step, const SwapOperations& operations) {
    const QString live = QDir(dir).filePath(step.name);
    const QString kept = QDir(dir).filePath(keptName(step.name));
    if (!step.replaces) {
        return !exists(live) || QFile::remove(live);
    }
    if (exists(kept)) {
        if (!operations.rename(kept, live)) {
            return false;
        }
        // Renaming one link of a file over another link of the same file changes nothing.
        if (exists(kept) && !QFile::remove(kept)) {
            return false;
        }
    }
    return exists(live);
}

// Undoes every step; the marker goes only when all of them are undone.
Result undoSwap(const QString& dir, const std::vector<SwapStep>& steps,
                const SwapOperations& operations, const QString& why) {
    bool allUndone = true;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        allUndone = undoStep(dir, *step, operations) && allUndone;
    }
    syncToDisk(dir);
    if (allUndone && QFile::remove(swapMarkerPath(dir))) {
        syncToDisk(dir);
        return Result::failure(why + QStringLiteral("  Nothing was changed."));
    }
    QStringList kept;
    for (const SwapStep& step : steps) {
        if (exists(QDir(dir).filePath(keptName(step.name)))) {
            kept << keptName(step.name);
        }
    }
    const QString where =
        kept.isEmpty() ? QString() : QStringLiteral(" (they are kept as %1)").arg(kept.join(", "));
    return Result::failure(why + QStringLiteral("  The previous files could not all be put back "
                                                "yet%1; that is done the next time arcsafe runs.  "
                                                "Do not use the data files before then.")
                                     .arg(where));
}

}  // namespace

SwapOperations realSwapOperations() {
    return SwapOperations{renameOver, [](const QString& from, const QString& to) {
                              return ::link(QFile::encodeName(from).constData(),
                                            QFile::encodeName(to).constData()) == 0;
                          }};
}

QString swapMarkerPath(const QString& dir) {
    return QDir(dir).filePath(MarkerName);
}

QString keptName(const QString& name) {
    return name + ".old";
}

Result swapInFiles(const QString& dir, const QString& stagedDir, const QStringList& names,
                   const SwapOperations& operations) {
    const QDir data(dir);
    const QString marker = swapMarkerPath(dir);
    if (exists(marker)) {
        return Result::failure(QStringLiteral("An earlier restore was not finished."));
    }
    std::vector<SwapStep> steps;
    for (const QString& name : names) {
        // A kept copy from an earlier restore whose clean-up failed would otherwise be taken
        // for one of ours when this swap is undone.
        const QString kept = data.filePath(keptName(name));
        if (exists(kept) && !QFile::remove(kept)) {
            return Result::failure(QStringLiteral("Cannot remove the old %1.  Nothing was changed.")
                                       .arg(keptName(name)));
        }
        steps.push_back({name, exists(data.filePath(name))});
    }
    Result noted = writeDurably(marker, markerText(steps));
    if (noted.ok && !syncToDisk(dir)) {
        noted = Result::failure(QStringLiteral("Cannot write to %1.").arg(dir));
    }
    if (!noted.ok) {
        QFile::remove(marker);
        return Result::failure(thenSay(noted.error, QStringLiteral("Nothing was changed.")));
    }
    // Keep the old files under a second name.  A hard link leaves the file in place for anyone
    // who opens it meanwhile; where links are not supported it moves aside for a moment.
    for (const SwapStep& step : steps) {
        if (!step.replaces) {
            continue;
        }
        const QString live = data.filePath(step.name);
        const QString kept = data.filePath(keptName(step.name));
        if (!operations.link(live, kept) && !operations.rename(live, kept)) {
            return undoSwap(dir, steps, operations,
                            QStringLiteral("Cannot keep a copy of %1.").arg(step.name));
        }
    }
    if (!syncToDisk(dir)) {
        return undoSwap(dir, steps, operations, QStringLiteral("Cannot write to %1.").arg(dir));
    }
    for (const SwapStep& step : steps) {
        const QString staged = QDir(stagedDir).filePath(step.name);
        if (!operations.rename(staged, data.filePath(step.name))) {
            return undoSwap(dir, steps, operations,
                            QStringLiteral("Cannot put the restored %1 in place.").arg(step.name));
        }
    }
    if (!syncToDisk(dir)) {
        return undoSwap(dir, steps, operations, QStringLiteral("Cannot write to %1.").arg(dir));
    }
    // From here on the new set counts: the marker is the only thing that says otherwise.
    if (!QFile::remove(marker)) {
        return undoSwap(dir, steps, operations,
                        QStringLiteral("Cannot finish the restore in %1.").arg(dir));
    }
    syncToDisk(dir);
    for (const SwapStep& step : steps) {
        QFile::remove(data.filePath(keptName(step.name)));
    }
    syncToDisk(dir);
    return Result::success();
}

Result recoverInterruptedSwap(const QString& dir, bool* undone, const SwapOperations& operations) {
    *undone = false;
    const QString marker = swapMarkerPath(dir);
    if (!exists(marker)) {
        return Result::success();
    }
    QFile file(marker);
    std::vector<SwapStep> steps;
    if (!file.open(QIODevice::ReadOnly) || !parseMarker(file.readAll(), &steps)) {
        return Result::failure(
            QStringLiteral("A restore in %1 was not finished, and its note %2 cannot be read.  "
                           "Check the data files by hand before using them.")
                .arg(dir, QString::fromLatin1(MarkerName)));
    }
    file.close();
    bool allUndone = true;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        allUndone = undoStep(dir, *step, operations) && allUndone;
    }
    syncToDisk(dir);
    if (!allUndone || !QFile::remove(marker)) {
        return Result::failure(
            QStringLiteral("A restore in %1 was not finished, and the previous data files "
                           "cannot be put back.")
                .arg(dir));
    }
    syncToDisk(dir);
    *undone = true;
    return Result::success();
}

}  // namespace arcsafe
