/*
 * Classifies directory entries with lstat() and builds on that the name and type rules that
 * backups and restores apply to a data folder. backupSources() and checkRestoreTargets() both
 * judge a data file together with its journal, but the first sets a bad pair aside and goes on,
 * while the second fails at the first bad entry. isFolderOwnName() compares names alone and does
 * not look at the disk. The answers hold for the moment of the call, as no lock is taken here.
 */
#include "folder_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "data/presence_protocol.h"
#include "data/restore_marker.h"
#include "data_files.h"
#include "file_swap.h"

namespace arcsafe {
namespace {

constexpr char MainName[] = "velmora.main";

QString notPlain(const QString& name, const FolderEntry& entry) {
    return QStringLiteral("%1 is %2, not a plain file").arg(name, entry.kind);
}

}  // namespace

FolderEntry entryOf(const QString& path) {
    struct stat st;
    FolderEntry entry;
    // lstat() does not follow links, so a link to a regular file is reported as a link and not as
    // plain. Every failure of the call, not just a missing entry, comes back as "does not exist".
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return entry;
    }
    entry.exists = true;
    entry.plain = S_ISREG(st.st_mode);
    if (!entry.plain) {
        entry.kind = QString::fromLatin1(velmora::data::presence::kindOf(st.st_mode));
    }
    return entry;
}

// Data file and presence names must match exactly, case included, while the others are prefixes:
// velmora.main-journal is taken, and so is velmora.main2.
bool isFolderOwnName(const QString& name) {
    for (const QString& file : dataFileNames()) {
        if (name == file || name == journalName(file) || name == keptName(file)) {
            return true;
        }
    }
    // velmora.main, its journal and the super-journals of commits over two files beside it.
    return name.startsWith(QLatin1String(MainName)) ||
           name == QLatin1String(velmora::data::presence::FileName) ||
           name.startsWith(QLatin1String(velmora::data::RestoreMarkerName)) ||
           name.startsWith(QLatin1String(StagingPrefix));
}

QString listed(const QList<LeftOut>& files) {
    QStringList parts;
    for (const LeftOut& file : files) {
        parts << QStringLiteral("%1 (%2)").arg(file.name, file.why);
    }
    return parts.join(QStringLiteral(", "));
}

QStringList backupSources(const QString& dir, QList<LeftOut>* leftOut) {
    QStringList sources;
    for (const QString& name : dataFileNames()) {
        const FolderEntry file = entryOf(QDir(dir).filePath(name));
        const FolderEntry journal = entryOf(QDir(dir).filePath(journalName(name)));
        // A journal whose data file is missing is passed over: the name goes neither to the
        // sources nor to `leftOut`.
        if (!file.exists) {
            continue;
        }
        if (!file.plain) {
            leftOut->append({name, QStringLiteral("it is %1, not a plain file").arg(file.kind)});
        } else if (journal.exists && !journal.plain) {
            leftOut->append(
                {name, QStringLiteral("its journal %1").arg(notPlain(journalName(name), journal))});
        } else {
            sources << name;
        }
    }
    return sources;
}

Result checkRestoreTargets(const QString& dir, const QStringList& names) {
    for (const QString& name : names) {
        for (const QString& target : {name, journalName(name)}) {
            const FolderEntry entry = entryOf(QDir(dir).filePath(target));
            if (entry.exists && !entry.plain) {
                return Result::failure(notPlain(target, entry) +
                                       QStringLiteral(".  Remove it, then try again."));
            }
        }
    }
    return Result::success();
}

}  // namespace arcsafe
