#include "data_check.h"

#include <sqlite3.h>

namespace arcsafe {
namespace {

const QByteArray Header("SQLite format 3\0", 16);
constexpr int HeaderSize = 100;
constexpr char RollbackJournal = 1;

// The label a data file's layout note begins with: "ROSTER" for ROSTER.vdb.
QByteArray labelOf(const QString& name) {
    return name.section('.', 0, 0).toUtf8();
}

// The first column of the first row of `sql`, empty when there is none.
QByteArray firstValue(sqlite3* db, const char* sql, bool* ran) {
    sqlite3_stmt* statement = nullptr;
    QByteArray value;
    *ran = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    if (*ran) {
        const int rc = sqlite3_step(statement);
        *ran = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (rc == SQLITE_ROW) {
            value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    return value;
}

}  // namespace

Result checkDataFile(const QString& name, const QByteArray& bytes) {
    if (bytes.size() < HeaderSize || !bytes.startsWith(Header)) {
        return Result::failure(QStringLiteral("it is not a Velmora data file"));
    }
    if (bytes[18] != RollbackJournal || bytes[19] != RollbackJournal) {
        return Result::failure(QStringLiteral("it uses a write-ahead log"));
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return Result::failure(QStringLiteral("there is not enough memory to check it"));
    }
    // Read in place: nothing is copied, and the read-only flag keeps SQLite from writing.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    Result result = Result::success();
    if (sqlite3_deserialize(db, "main", data, bytes.size(), bytes.size(),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        result = Result::failure(QStringLiteral("it cannot be read"));
    }
    bool ran = false;
    if (result.ok) {
        const QByteArray layout = firstValue(db, "SELECT layout FROM velmora_meta", &ran);
        if (!ran || !layout.startsWith(labelOf(name) + ' ')) {
            result = Result::failure(
                ran && !layout.isEmpty()
                    ? QStringLiteral("it holds the file %1")
                          .arg(QString::fromUtf8(layout.left(layout.indexOf(' ')).left(20)))
                    : QStringLiteral("it is not a Velmora data file"));
        }
    }
    if (result.ok &&
        firstValue(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'records'",
                   &ran) != "records") {
        result = Result::failure(QStringLiteral("its records are missing"));
    }
    if (result.ok && firstValue(db, "PRAGMA quick_check(1)", &ran) != "ok") {
        result = Result::failure(QStringLiteral("it is damaged"));
    }
    sqlite3_close(db);
    return result;
}

}  // namespace arcsafe
