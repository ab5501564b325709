/*
 * Reads and changes the photos kept beside a roster's records, passing the call on to a server
 * function when the store has a server. Local reads go through readPhotos, which prepares the SQL
 * of one builder, binds its number and hands the rows to a callback. A write goes from
 * writePhotos, which first sees that the photo table exists, to writeChanges, which settles the
 * final order with photoOrderAfter before it touches a row. It then deletes, sets the kept places
 * aside and gives out places anew, in that order, because the table holds (model, place) unique.
 */
#include "data/store_photos.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <set>

#include "data/server_photos.h"
#include "data/store_photo_table.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

// A statement of one call, finalized when the call ends.
class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // A failed prepare leaves the pointer null, which the bool operator reports to the caller.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    ~Statement() { sqlite3_finalize(stmt_); }
    // Two copies would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // The store code of the connection's last failure.
    int failed() const { return storeError(db_, sqlite3_extended_errcode(db_)); }
    // Runs a statement without results.
    int run() {
        const int rc = sqlite3_step(stmt_);
        // The reset readies the statement for the next round of a loop. After a failed step it
        // reports that step's error again, so failed() still finds it.
        sqlite3_reset(stmt_);
        return rc == SQLITE_DONE ? int{NoError} : failed();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string textColumn(sqlite3_stmt* stmt, int col) {
    // The text is fetched before its length, because the fetch may convert the value and
    // sqlite3_column_bytes then measures the converted form. NULL becomes an empty string.
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, col))
             : std::string();
}

std::string blobColumn(sqlite3_stmt* stmt, int col) {
    // SQLite gives a null pointer for a blob of no bytes too, so an empty blob and NULL both come
    // back as an empty string.
    const void* b = sqlite3_column_blob(stmt, col);
    return b ? std::string(static_cast<const char*>(b), sqlite3_column_bytes(stmt, col))
             : std::string();
}

// A read of the photos: `step` sees every row of the statement, which is prepared from `sql`
// with the schema's name.  A file of the earlier version opened where it cannot be written
// has no photo table yet, and so no photos.
template <typename Bind, typename Step>
int readPhotos(DataFile& roster, std::string (*sql)(const std::string&), Bind bind, Step step) {
    if (roster.isOpen() && !keepsPhotos(roster)) {
        clearError();
        return NoError;
    }
    return roster.readBeside([&](sqlite3* db, const std::string& schema) {
        Statement stmt(db, sql(schema));
        if (!stmt)
            return hasPhotoTable(db, roster.def(), schema) ? stmt.failed() : int{NoError};
        bind(stmt.get());
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) step(stmt.get());
        // Rows may have reached `step` before a failure ends the loop, which is why listPhotos and
        // firstPhoto clear what they gathered when the code is not NoError.
        return rc == SQLITE_DONE ? int{NoError} : stmt.failed();
    });
}

// Columns of a PhotoInfo, for infoOf.
constexpr const char* InfoColumns = "id, place, format, width, height, length(photo), note";

// The column numbers follow InfoColumns, so the two change together. photoSql puts the photo
// itself behind them, as column 7.
PhotoInfo infoOf(sqlite3_stmt* stmt) {
    PhotoInfo p;
    p.id = sqlite3_column_int64(stmt, 0);
    p.place = sqlite3_column_int(stmt, 1);
    p.format = textColumn(stmt, 2);
    p.width = sqlite3_column_int(stmt, 3);
    p.height = sqlite3_column_int(stmt, 4);
    p.bytes = sqlite3_column_int64(stmt, 5);
    p.note = textColumn(stmt, 6);
    return p;
}

std::string listSql(const std::string& schema) {
    return std::string("SELECT ") + InfoColumns + " FROM " + schema +
           ".x_photos WHERE model = ? ORDER BY place";
}

// Both conditions name ?1, so the one number bound by bindNumber serves the count and the row. A
// model without photos gives no row at all, not a row with a count of 0.
std::string firstSql(const std::string& schema) {
    return "SELECT id, thumbnail, (SELECT count(*) FROM " + schema +
           ".x_photos WHERE model = ?1) FROM " + schema +
           ".x_photos WHERE model = ?1 ORDER BY place LIMIT 1";
}

std::string thumbnailSql(const std::string& schema) {
    return "SELECT thumbnail FROM " + schema + ".x_photos WHERE id = ?";
}

std::string photoSql(const std::string& schema) {
    return std::string("SELECT ") + InfoColumns + ", photo FROM " + schema +
           ".x_photos WHERE id = ?";
}

std::string modelsSql(const std::string& schema) {
    return "SELECT DISTINCT model FROM " + schema + ".x_photos ORDER BY model";
}

auto bindNumber(int64_t n) {
    return [n](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 1, n); };
}

}  // namespace

// With current {11, 12, 13}, removed {12}, one photo added and no order, the result is {11, 13,
// -1}. An order of {-1, 13, 11} is then accepted and returned as given, while {11, -1} is refused
// because it leaves out 13.
std::optional<std::vector<int64_t>> photoOrderAfter(const std::vector<int64_t>& current,
                                                    const PhotoChanges& changes) {
    const std::set<int64_t> held(current.begin(), current.end());
    const std::set<int64_t> removed(changes.removed.begin(), changes.removed.end());
    // A set smaller than its list shows an id removed twice. std::includes needs sorted ranges,
    // which the sets provide.
    if (removed.size() != changes.removed.size() ||
        !std::includes(held.begin(), held.end(), removed.begin(), removed.end()))
        return std::nullopt;
    std::vector<int64_t> kept;
    for (int64_t id : current) {
        if (!removed.count(id))
            kept.push_back(id);
    }
    std::vector<int64_t> expected = kept;
    for (size_t i = 0; i < changes.added.size(); ++i) expected.push_back(addedPhotoRef(i));
    if (changes.order.empty())
        return expected;
    // Sorted copies are compared, so a missing, repeated or foreign entry makes them differ; the
    // caller's own sequence stays untouched for the return.
    std::vector<int64_t> given = changes.order;
    std::sort(given.begin(), given.end());
    std::sort(expected.begin(), expected.end());
    if (given != expected)
        return std::nullopt;
    return changes.order;
}

namespace {

int writeChanges(sqlite3* db, const std::string& schema, int64_t model,
                 const PhotoChanges& changes) {
    std::vector<int64_t> current;
    {
        Statement list(db, "SELECT id FROM " + schema + ".x_photos WHERE model = ? ORDER BY place");
        if (!list)
            return list.failed();
        sqlite3_bind_int64(list.get(), 1, model);
        int rc;
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
            current.push_back(sqlite3_column_int64(list.get(), 0));
        if (rc != SQLITE_DONE)
            return list.failed();
    }
    // The whole change is checked before the first write, so a refusal leaves the rows as they
    // were.
    const std::optional<std::vector<int64_t>> after = photoOrderAfter(current, changes);
    if (!after)
        return refuse(RecordNotFoundErr);
    const std::vector<int64_t>& order = *after;

    Statement remove(db, "DELETE FROM " + schema + ".x_photos WHERE id = ?");
    // The places of the photos kept are set aside first: the order is unique at every step.
    Statement setAside(db, "UPDATE " + schema + ".x_photos SET place = -place WHERE model = ?");
    Statement add(db, "INSERT INTO " + schema +
                          ".x_photos (model, place, format, width, height, note, thumbnail, "
                          "photo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement place(db, "UPDATE " + schema + ".x_photos SET place = ? WHERE id = ?");
    if (!remove || !setAside || !add || !place)
        return remove.failed();
    // The ids are deleted without naming the model: photoOrderAfter has already found each of them
    // among this model's photos.
    for (int64_t id : changes.removed) {
        sqlite3_bind_int64(remove.get(), 1, id);
        if (int code = remove.run())
            return code;
    }
    // Kept photos 11 and 13 at places 1 and 3 go to -1 and -3. If 13 is now to be first, it can
    // take place 1 without meeting 11 there.
    sqlite3_bind_int64(setAside.get(), 1, model);
    if (int code = setAside.run())
        return code;
    for (size_t at = 0; at < order.size(); ++at) {
        // Places are numbered anew from 1, so a removal leaves no gap.
        const int64_t placed = static_cast<int64_t>(at) + 1;
        if (order[at] > 0) {
            sqlite3_bind_int64(place.get(), 1, placed);
            sqlite3_bind_int64(place.get(), 2, order[at]);
            if (int code = place.run())
                return code;
            continue;
        }
        // This undoes addedPhotoRef: -1 gives index 0 and -3 gives index 2. The index is in range
        // because photoOrderAfter matched the references against `added`.
        const NewPhoto& p = changes.added[static_cast<size_t>(-1 - order[at])];
        sqlite3_stmt* s = add.get();
        sqlite3_bind_int64(s, 1, model);
        sqlite3_bind_int64(s, 2, placed);
        // SQLITE_STATIC makes SQLite read the caller's memory without a copy, so `changes` must
        // stay unchanged until the statement has run.
        sqlite3_bind_text(s, 3, p.format.data(), static_cast<int>(p.format.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 4, p.width);
        sqlite3_bind_int(s, 5, p.height);
        sqlite3_bind_text(s, 6, p.note.data(), static_cast<int>(p.note.size()), SQLITE_STATIC);
        sqlite3_bind_blob64(s, 7, p.thumbnail.data(), p.thumbnail.size(), SQLITE_STATIC);
        sqlite3_bind_blob64(s, 8, p.bytes.data(), p.bytes.size(), SQLITE_STATIC);
        const int code = add.run();
        // The pointers into this photo are let go before the next one is bound.
        sqlite3_clear_bindings(s);
        if (code != NoError)
            return code;
    }
    return NoError;
}

}  // namespace

bool keepsPhotos(DataFile& roster) {
    // A local roster answers yes without a look at its file: a missing photo table reads as no
    // photos and is made on the first write.
    return roster.store().server() == nullptr || serverKeepsPhotos(roster);
}

int listPhotos(DataFile& roster, int64_t model, std::vector<PhotoInfo>* photos) {
    if (roster.store().server())
        return serverListPhotos(roster, model, photos);
    photos->clear();
    const int code = readPhotos(roster, listSql, bindNumber(model),
                                [&](sqlite3_stmt* stmt) { photos->push_back(infoOf(stmt)); });
    if (code != NoError)
        photos->clear();
    return code;
}

int firstPhoto(DataFile& roster, int64_t model, FirstPhoto* first) {
    if (roster.store().server())
        return serverFirstPhoto(roster, model, first);
    *first = {};
    const int code = readPhotos(roster, firstSql, bindNumber(model), [&](sqlite3_stmt* stmt) {
        first->id = sqlite3_column_int64(stmt, 0);
        first->thumbnail = blobColumn(stmt, 1);
        first->count = sqlite3_column_int(stmt, 2);
    });
    if (code != NoError)
        *first = {};
    return code;
}

int readPhotoThumbnail(DataFile& roster, int64_t photo, std::string* thumbnail) {
    if (roster.store().server())
        return serverReadPhotoThumbnail(roster, photo, thumbnail);
    // SQLite does not count a read without rows as a failure, so the flag tells a missing photo
    // from one whose thumbnail is empty.
    bool found = false;
    thumbnail->clear();
    int code = readPhotos(roster, thumbnailSql, bindNumber(photo), [&](sqlite3_stmt* stmt) {
        *thumbnail = blobColumn(stmt, 0);
        found = true;
    });
    return code == NoError && !found ? refuse(RecordNotFoundErr) : code;
}

int readPhoto(DataFile& roster, int64_t photo, std::string* bytes, PhotoInfo* info) {
    if (roster.store().server())
        return serverReadPhoto(roster, photo, bytes, info);
    bool found = false;
    bytes->clear();
    int code = readPhotos(roster, photoSql, bindNumber(photo), [&](sqlite3_stmt* stmt) {
        // The details are optional, but the query fetches them either way, which keeps the photo
        // at column 7.
        if (info)
            *info = infoOf(stmt);
        *bytes = blobColumn(stmt, 7);
        found = true;
    });
    return code == NoError && !found ? refuse(RecordNotFoundErr) : code;
}

int modelsWithPhotos(DataFile& roster, std::vector<int64_t>* models) {
    if (roster.store().server())
        return serverModelsWithPhotos(roster, models);
    models->clear();
    // modelsSql has no parameter, so the binding step does nothing.
    return readPhotos(
        roster, modelsSql, [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* stmt) { models->push_back(sqlite3_column_int64(stmt, 0)); });
}

int writePhotos(DataFile& roster, const PhotoChanges& changes) {
    // The open check comes before the empty one: even an empty change is refused on a closed
    // roster.
    if (!roster.isOpen())
        return refuse(FileNotOpenErr);
    if (changes.empty()) {
        clearError();
        return NoError;
    }
    if (roster.store().server())
        return serverWritePhotos(roster, changes);
    const int64_t model = roster.recordNumber();
    return roster.writeBeside([&](sqlite3* db, const std::string& schema) {
        // The table must exist before writeChanges prepares statements that name it.
        if (int code = ensurePhotoTable(db, roster.def(), schema))
            return code;
        return writeChanges(db, schema, model, changes);
    });
}

}  // namespace velmora::data
