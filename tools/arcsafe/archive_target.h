#pragma once
// Where a backup writes its archive.  The archive is always a new file, made beside the name
// it is to have and given that name only once it has been read back and found right, so that
// nothing is ever written through a link or into an existing file.  Whatever name it is given,
// it never takes the place of one of the data folder's own files: those are recognised by
// their identity on the disk (device and inode), so a link or a second name of one is refused
// as surely as the name itself.

#include <QByteArray>
#include <QString>

#include <functional>

#include "result.h"

namespace arcsafe {

// Refused, saying why, when `archivePath` is in the data folder `dir` under one of the
// folder's own names, is a link or anything but a plain file, or is another name of one of the
// folder's own files.  An ordinary old archive is fine: it is replaced as a name.
Result checkArchiveTarget(const QString& dir, const QString& archivePath);

// Writes `bytes` as a new file beside `archivePath`, hands what is on the disk to `check`, and
// only then puts it in place under that name (checked again just before).  On any failure
// nothing of it is left and nothing under the name has changed.
Result writeNewArchive(const QString& dir, const QString& archivePath, const QByteArray& bytes,
                       const std::function<Result(const QByteArray& onDisk)>& check);

}  // namespace arcsafe
