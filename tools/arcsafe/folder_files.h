#pragma once
// What lies in the data folder under the names the archiver and the program use there.  Only
// plain files are ever opened under them: a pipe would never end a read, a device may do
// something on being opened, and a link leads out of the folder.

#include <QString>
#include <QStringList>

#include "result.h"

namespace arcsafe {

// Nothing of that name (a dangling link is something), a plain file, or what else is there:
// "a pipe", "a folder", "a link", "a device".
struct FolderEntry {
    bool exists = false;
    bool plain = false;
    QString kind;
};
FolderEntry entryOf(const QString& path);

// Whether `name` is one that the program or the archiver keeps in a data folder: the data
// files and their journals and kept copies, velmora.main and its journals, the presence file,
// the archiver's notes and staging folders.  No backup is ever written under such a name there.
bool isFolderOwnName(const QString& name);

// A data file that a backup leaves out, and why ("it is a pipe, not a plain file").
struct LeftOut {
    QString name;
    QString why;
};
QString listed(const QList<LeftOut>& files);  // "ROSTER.vdb (why), RRCAT.vdb (why)"

// The data files of `dir` that a backup can read, in the order of dataFileNames(); those that
// are there under their name but are not plain files, or whose journal is not, go to `leftOut`.
QStringList backupSources(const QString& dir, QList<LeftOut>* leftOut);

// Refused, naming it, when a file that a restore of `names` would replace, or its journal, is
// there but is not a plain file.
Result checkRestoreTargets(const QString& dir, const QStringList& names);

}  // namespace arcsafe
