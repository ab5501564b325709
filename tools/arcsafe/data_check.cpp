/*
 * Decides whether a byte array can stand as the data file of a given name. Cheap tests of the
 * header bytes and the name come first; then the bytes are opened as a read-only SQLite database
 * in memory and handed to the program's own checks. faultOf() turns their error codes into words
 * for the user, and otherLabel() helps it tell when one data file lies under another's name.
 */
#include "data_check.h"

#include <sqlite3.h>

#include "data/dictionary.h"
#include "data/errors.h"
#include "data/file_checks.h"
#include "data/store.h"

namespace arcsafe {
namespace {

using velmora::data::StoredFileCheck;

// The length is given because the sixteenth byte is a NUL, where a plain C string would end.
const QByteArray Header("SQLite format 3\0", 16);
// Testing for this size first also ensures that bytes 18 and 19 exist before they are read.
constexpr int HeaderSize = 100;
constexpr char RollbackJournal = 1;

const velmora::data::FileDef* fileDefNamed(const QString& name) {
    for (const velmora::data::FileDef* def : velmora::data::dataFiles()) {
        if (name.toStdString() ==
            std::string(def->baseName) + std::string(velmora::data::DataFileExtension)) {
            return def;
        }
    }
    return nullptr;
}

// The label a data file's layout note begins with, when it names another data file: "SCALES"
// for the payload of SCALES.vdb under the name ROSTER.vdb.
QString otherLabel(sqlite3* db, const velmora::data::FileDef& def) {
    sqlite3_stmt* statement = nullptr;
    QString label;
    if (sqlite3_prepare_v2(db, "SELECT layout FROM velmora_meta", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const QByteArray layout(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const QByteArray first = layout.left(layout.indexOf(' '));
        for (const velmora::data::FileDef* other : velmora::data::dataFiles()) {
            if (other != &def && first == QByteArray(other->label.data(), other->label.size())) {
                label = QString::fromUtf8(first);
            }
        }
    }
    // The column's text belongs to the statement, so it was copied into layout before this. After
    // a failed prepare the statement is null, and finalizing it does nothing.
    sqlite3_finalize(statement);
    return label;
}

// What the program's own check of a file found, in the words of a backup's or restore's note.
QString faultOf(sqlite3* db, const velmora::data::FileDef& def) {
    // The contents are checked only once the layout has passed, and any fault found there is
    // reported as damage.
    int code = checkStoredFile(db, def, "main", StoredFileCheck::Layout);
    if (code == velmora::data::NoError) {
        code = checkStoredFile(db, def, "main", StoredFileCheck::Contents);
        return code == velmora::data::NoError ? QString() : QStringLiteral("it is damaged");
    }
    if (code == velmora::data::BadRecErr) {
        const QString other = otherLabel(db, def);
        return other.isEmpty() ? QStringLiteral("its layout is not the program's")
                               : QStringLiteral("it holds the file %1").arg(other);
    }
    if (code == velmora::data::BadKeyErr) {
        return QStringLiteral("its keys are not the program's");
    }
    return QStringLiteral("it is not a Velmora data file");
}

}  // namespace

Result checkDataFile(const QString& name, const QByteArray& bytes) {
    if (bytes.size() < HeaderSize || !bytes.startsWith(Header)) {
        return Result::failure(QStringLiteral("it is not a Velmora data file"));
    }
    if (bytes[18] != RollbackJournal || bytes[19] != RollbackJournal) {
        return Result::failure(QStringLiteral("it uses a write-ahead log"));
    }
    const velmora::data::FileDef* def = fileDefNamed(name);
    if (!def) {
        return Result::failure(QStringLiteral("it is not a Velmora data file"));
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return Result::failure(QStringLiteral("there is not enough memory to check it"));
    }
    // Read in place: nothing is copied, and the read-only flag keeps SQLite from writing.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    Result result = Result::success();
    // SQLite is not told to free the buffer, so it stays the caller's and must outlive db. Both
    // sizes are the same, which leaves no room to grow.
    if (sqlite3_deserialize(db, "main", data, bytes.size(), bytes.size(),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        result = Result::failure(QStringLiteral("it cannot be read"));
    } else if (const QString fault = faultOf(db, *def); !fault.isEmpty()) {
        result = Result::failure(fault);
    }
    // Closed before returning, while the caller's bytes are still there.
    sqlite3_close(db);
    velmora::data::clearError();
    return result;
}

}  // namespace arcsafe
