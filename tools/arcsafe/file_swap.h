#pragma once
// Replaces a set of data files by staged copies so that the directory ends up holding either
// the whole new set or the whole old one, even across a crash or power cut.
//
// Before the first change a marker file lists what is about to happen; the old files are kept
// beside the new ones as "NAME.old" until every new file is in place, and only then is the
// marker removed.  A run that finds the marker knows the swap never completed and puts the old
// set back.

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

QString swapMarkerPath(const QString& dir);
QString keptName(const QString& name);  // "ROSTER.vdb.old"

// Moves stagedDir/NAME over dir/NAME for every name.  On failure every file is as it was and
// the error says so; if even that fails the marker stays for recoverInterruptedSwap().
Result swapInFiles(const QString& dir, const QString& stagedDir, const QStringList& names,
                   const SwapOperations& operations = realSwapOperations());

// Puts back the old set when a swap was interrupted; `undone` tells whether there was one.
Result recoverInterruptedSwap(const QString& dir, bool* undone,
                              const SwapOperations& operations = realSwapOperations());

}  // namespace arcsafe
