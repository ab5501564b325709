#pragma once
// Writing that survives a power cut: data and directory entries are on the disk before the
// next step relies on them.

#include <QByteArray>
#include <QString>

#include "result.h"

namespace arcsafe {

// fsync of a directory; false when it could not be opened or synced.
bool syncToDisk(const QString& path);
// Creates `path` with `bytes` and syncs it, not its directory.  Fails when anything of that
// name exists already, a symbolic link included.
Result writeDurably(const QString& path, const QByteArray& bytes);
// The whole of a note the archiver wrote: a plain file of this user's, not a link, of at most
// `largest` bytes.  Empty for anything else, which is never waited on (a pipe) or followed.
QByteArray readOwnNote(const QString& path, qint64 largest);
// rename(2): replaces `to` in one step when it exists (QFile::rename refuses to).
bool renameOver(const QString& from, const QString& to);

}  // namespace arcsafe
