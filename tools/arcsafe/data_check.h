#pragma once
// Whether the bytes of a data file are a sound Velmora data file of its label: an SQLite
// database with a rollback journal (never a write-ahead log, which a copy of the file alone
// would not hold) that passes the program's own check of a stored file: the layout note of
// that very file, the records table with the program's columns, the keys as the program
// defines them, and SQLite's full check (every key's content against the records, the unique
// keys).  Run on what a backup reads and on what a restore would put in place, so that nothing
// the program could not use, or would read wrongly, is ever restored.

#include <QByteArray>
#include <QString>

#include "result.h"

namespace arcsafe {

// `name` is the data file's name ("ROSTER.vdb").  The failure says what is wrong, without the
// name.
Result checkDataFile(const QString& name, const QByteArray& bytes);

}  // namespace arcsafe
