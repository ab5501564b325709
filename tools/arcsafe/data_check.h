#pragma once
// Whether the bytes of a data file are a sound Velmora data file of its label: an SQLite
// database with a rollback journal (never a write-ahead log, which a copy of the file alone
// would not hold), the program's layout note naming that very file, its records table, and no
// damage SQLite's quick check can find.  Run on what a backup reads and on what a restore would
// put in place, so that nothing unusable is ever restored.

#include <QByteArray>
#include <QString>

#include "result.h"

namespace arcsafe {

// `name` is the data file's name ("ROSTER.vdb").  The failure says what is wrong, without the
// name.
Result checkDataFile(const QString& name, const QByteArray& bytes);

}  // namespace arcsafe
