#pragma once
// Starting the backup and restore archiver "arcsafe.exe": with no argument it backs up the
// data files of its working folder, with "-r" it restores them.  It is started detached and
// not waited for; every start is another instance.
//
// The archiver is looked up on the search path alone, never in the data folder or any folder
// below it, whatever path (a link, a bind mount, a relative entry) leads there: the data folder
// may be shared with other stations, and a program that someone put there must not run here.
//
//     startArchiver({});                  // backup
//     startArchiver({ArchiverRestore});   // restore

#include <QString>
#include <QStringList>

class QProcess;

namespace velmora::exchange {

inline constexpr char ArchiverProgram[] = "arcsafe.exe";
inline constexpr char ArchiverRestore[] = "-r";

// The archiver's absolute path: the first runnable ArchiverProgram in an absolute folder of
// `searchPath` (folders separated as in PATH) that is neither `dataFolder` nor any folder below
// it, nor one of `alsoRefused`, folders being compared by device and inode.  Empty when there
// is none.
QString findArchiver(const QString& searchPath, const QString& dataFolder,
                     const QStringList& alsoRefused = {});

// Starts the archiver found on PATH (the data folder and the current folder refused) with
// `arguments`, in the data folder.  False when there is none or it could not be started.
bool startArchiver(const QStringList& arguments);

// The same, run by `process`, whose end tells when the archiver is done, in `folder` (empty:
// the data folder; the search refuses it too).  False when there is none; a start that fails
// later is the process's errorOccurred.
bool startArchiver(QProcess& process, const QStringList& arguments, const QString& folder = {});

// Whether startArchiver() would find an archiver to start.
bool archiverAvailable();

}  // namespace velmora::exchange
