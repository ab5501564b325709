#pragma once
// Writing that survives a power cut: data and directory entries are on the disk before the
// next step relies on them.

#include <QByteArray>
#include <QString>

#include "result.h"

namespace arcsafe {

// fsync of a file or a directory; false when it could not be opened or synced.
bool syncToDisk(const QString& path);
// Creates (or truncates) `path` with `bytes` and syncs it, not its directory.
Result writeDurably(const QString& path, const QByteArray& bytes);
// rename(2): replaces `to` in one step when it exists (QFile::rename refuses to).
bool renameOver(const QString& from, const QString& to);

}  // namespace arcsafe
