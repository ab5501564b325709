#pragma once
// Replaces a set of data files by staged copies so that the directory ends up holding either
// the whole new set or the whole old one, even across a crash or power cut.
//
// Before the first change a marker file lists what is about to happen, with the identity of
// every file involved; the old files are kept beside the new ones as "NAME.old" until every
// new file is in place, and only then is the marker removed.  A marker that is still there
// means the swap never completed: the program refuses the data files while it exists, and only
// the user's explicit choice finishes the swap or undoes it.  Nothing else ever acts on it, and
// an undo or finish acts only on the very files the marker's swap wrote or kept.

#include <QString>
#include <QStringList>

#include <functional>

#include "result.h"

namespace arcsafe {

// The two file-system steps of a swap; tests replace them to fail at a chosen moment.
struct SwapOperations {
    // Moves `from` over `to` in one step.
    std::function<bool(const QString& from, const QString& to)> rename;
    // Gives the file `from` the second name `to`; may fail where hard links are not supported.
    std::function<bool(const QString& from, const QString& to)> link;
};
SwapOperations realSwapOperations();

// Folders in the data folder in which a restore stages its copies: ".arcsafe-staging-XXXXXX".
inline constexpr char StagingPrefix[] = ".arcsafe-staging-";

QString swapMarkerPath(const QString& dir);
QString keptName(const QString& name);  // "ROSTER.vdb.old"

// Whether an interrupted swap's marker (or anything else of its name) is in `dir`.
bool swapPending(const QString& dir);

// What the user says to do about an interrupted swap.
enum class Resolution {
    Finish,  // put the rest of the staged copies in place: the new set
    Undo,    // put the kept files back: the old set
};

// Moves stagedDir/NAME over dir/NAME for every name.  On failure every file is as it was and
// the error says so; if even that fails the marker stays for resolveInterruptedSwap().
Result swapInFiles(const QString& dir, const QString& stagedDir, const QStringList& names,
                   const SwapOperations& operations = realSwapOperations());

// Finishes or undoes the swap that `dir`'s marker describes; `found` tells whether there was
// one.  A marker that does not describe files of this folder that a swap wrote or kept (one put
// there by hand, or copied along with the folder) is refused, and nothing is touched.
Result resolveInterruptedSwap(const QString& dir, Resolution resolution, bool* found,
                              const SwapOperations& operations = realSwapOperations());

// Removes what a swap that completed but was cut short while tidying up left behind: the old
// files under their kept names and the staging folder, each only when it is the very file that
// swap kept or made.  A note of such a swap that is not ours is left alone.
void tidyCompletedSwap(const QString& dir);

// How the user finishes or undoes an interrupted restore; every message about one says it.
QString howToResolve();

}  // namespace arcsafe
