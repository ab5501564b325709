#include "data/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "data/codepage.h"
#include "data/file_checks.h"
#include "data/folder_guard.h"
#include "data/folder_vfs.h"
#include "data/key_rebuild.h"
#include "data/server_store.h"
#include "data/store_cursor.h"
#include "data/store_folder.h"
#include "data/store_kept_files.h"
#include "data/store_own_tables.h"
#include "data/store_photo_table.h"
#include "data/store_schema.h"
#include "data/store_totals.h"
#include "data/store_words.h"
#include "data/word_filter.h"

namespace velmora::data {
namespace {

// How long an ordinary read or write waits for another station's lock.
constexpr int DefaultBusyMs = 5000;
// How long an open waits before it reports the file locked.
constexpr int OpenBusyMs = 2000;
// How long removing the placeholders of ended programs waits for another station's lock.
constexpr int SweepBusyMs = 200;

std::string& configuredDirectory() {
    static std::string dir = ".";
    return dir;
}

std::optional<ServerHome>& configuredServer() {
    static std::optional<ServerHome> server;
    return server;
}

// The text of a statement of one file and shape, built once: the reads run per record, and
// building the SQL again each time would cost more than running it.
enum Shape : int {
    ByRowid = 1,
    Insert,
    Update,
    UpdateWatched,
    Delete,
    DeleteWatched,
    Count,
    NextRevision,
    RaiseRevision,
    MarkPlaceholder,
    ForgetPlaceholder,
    ForgetAllPlaceholders,
    ListPlaceholders,
    RemovePlaceholder,
    MatchWords,
    Touch,
    TouchWatched,
    DataVersion,
    EqualKey = 100,
    Duplicate = 200,
    Seek = 1000
};

template <typename Build>
const std::string& sqlText(const FileDef& def, int shape, Build build) {
    static std::unordered_map<int64_t, std::string> texts;
    int64_t key = (static_cast<int64_t>(def.id) << 32) | shape;
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.emplace(key, build(schemaName(def))).first;
    return it->second;
}

// Moves a finished file to `path` unless something is there already (then 90, "File Already
// Exists").  A file system without an exclusive rename gets a hard link and an unlink.
int putInPlace(const std::string& from, const std::string& path) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return NoError;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP) {
        if (::link(from.c_str(), path.c_str()) == 0) {
            ::unlink(from.c_str());
            return NoError;
        }
        err = errno;
    }
    setOsError(err);
    return FileSystemErr;
}

// A file switched to write-ahead logging by some other tool is switched back: a commit over
// two files is atomic only with rollback journals, and only they work on a shared folder.
int keepRollbackJournal(sqlite3* db, const std::string& schema) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "PRAGMA " + schema + ".journal_mode";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return storeError(db, sqlite3_extended_errcode(db));
    int rc = sqlite3_step(stmt);
    bool wal =
        rc == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
    if (rc != SQLITE_ROW)
        rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return storeError(db, rc);
    if (!wal)
        return NoError;
    sql = "PRAGMA " + schema + ".journal_mode = DELETE";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return storeError(db, sqlite3_extended_errcode(db));
    rc = sqlite3_step(stmt);
    bool switched =
        rc == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "delete";
    int ext = sqlite3_extended_errcode(db);
    sqlite3_finalize(stmt);
    if (switched)
        return NoError;
    // Another program still works on it that way.
    return rc == SQLITE_ROW ? refuse(IsLockedErr) : storeError(db, ext);
}

bool fileExists(const std::string& path, int* err) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return true;
    *err = errno;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Store::Impl {
    explicit Impl(const std::string& folder) : vfs(folder) {}
    // Declared first, so that it is left last: the connection works through it to the end.
    FolderVfs vfs;
    MainDatabase main;
    sqlite3* db = nullptr;
    std::map<FileId, int> attached;  // instances open per file (per-thread files have several)
    // Prepared statements by the address of their text, which sqlText() keeps for good.
    std::unordered_map<const std::string*, std::pair<FileId, sqlite3_stmt*>> statements;
    std::map<FileId, bool> detachPending;
    // Files no instance has open, left attached (store_kept_files.h).
    std::map<FileId, KeptFile> kept;
    // Files whose open could not add everything the store keeps beside the records (another
    // station held the lock, the user stopped the word index): their next open tries again.
    std::set<FileId> unfinished;
    // Files on which a read or write met damaged pages: their next open checks them.
    std::set<FileId> suspect;
    // What the files that wrote inside the transaction knew of their current record before
    // their first write: a roll-back takes the writes back, so it takes this back too.
    std::map<DataFile*, DataFile::CurrentRecord> undo;
    // Read bursts: reads share one read transaction, given up every so many reads.
    int burstDepth = 0;
    bool readTransaction = false;
    int readsInTransaction = 0;
    bool writeTransaction = false;
    // Runs of reads stepping a statement inside the read transaction.
    LiveReads live;
    IndexProgress indexProgress;
    // Keeps the archiver from restoring the folder under us, and us from an unfinished restore.
    FolderGuard guard;

    static constexpr int ReadsPerLock = 256;

    void beforeRead() {
        if (burstDepth == 0 || writeTransaction || readTransaction)
            return;
        readTransaction = execKept(beginRead, "BEGIN DEFERRED") == SQLITE_OK;
        readsInTransaction = 0;
    }
    void afterRead() {
        if (readTransaction && ++readsInTransaction >= ReadsPerLock)
            endRead();  // let other stations' writers in
    }
    // Before a write, an attach or a detach: none of them may sit inside the read.
    void endRead() {
        live.endAll();
        if (!readTransaction)
            return;
        execKept(commitRead, "COMMIT");
        readTransaction = false;
    }

    ~Impl() {
        for (auto& [key, entry] : statements) sqlite3_finalize(entry.second);
        sqlite3_finalize(beginRead);
        sqlite3_finalize(commitRead);
        sqlite3_finalize(savepoint);
        sqlite3_finalize(release);
        sqlite3_finalize(rollbackTo);
        if (db)
            sqlite3_close_v2(db);
    }

    // A cached statement of a file; reset and cleared before it is handed out.
    sqlite3_stmt* prepare(FileId file, const std::string& sql) {
        auto it = statements.find(&sql);
        if (it != statements.end()) {
            sqlite3_reset(it->second.second);
            sqlite3_clear_bindings(it->second.second);
            return it->second.second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
            return nullptr;
        }
        statements.emplace(&sql, std::make_pair(file, stmt));
        return stmt;
    }

    void forget(FileId file) {
        for (auto it = statements.begin(); it != statements.end();) {
            if (it->second.first == file) {
                sqlite3_finalize(it->second.second);
                it = statements.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Runs one statement without results; returns the SQLite code.
    int exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // The read transaction's begin and end run for every event of a list: kept prepared.
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* commitRead = nullptr;
    // So do the savepoint around every write and its revision.
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* rollbackTo = nullptr;
    int execKept(sqlite3_stmt*& stmt, const char* sql) {
        if (!stmt && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
                         SQLITE_OK) {
            return sqlite3_errcode(db);
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    void busy(int ms) { sqlite3_busy_timeout(db, ms); }

    int detach(const FileDef& def) {
        forget(def.id);
        return exec("DETACH DATABASE " + schemaName(def));
    }

    sqlite3_stmt* dataVersionOf(const FileDef& def) {
        return prepare(def.id, sqlText(def, DataVersion, dataVersionSql));
    }

    // Leaves a file that its last instance closed attached; false when it could not be told
    // later whether it was touched meanwhile, or its open left something to do.
    bool keep(const FileDef& def, const std::string& path, bool internalIndexes) {
        KeptFile file;
        file.internalIndexes = internalIndexes;
        if (suspect.count(def.id) || unfinished.count(def.id) ||
            readDataVersion(db, dataVersionOf(def), &file.dataVersion) != SQLITE_ROW ||
            !stampFile(path, &file.stamp)) {
            return false;
        }
        kept[def.id] = file;
        return true;
    }

    // Takes up a kept file again when nothing has touched it since it was closed (NoError), or
    // finds it locked by another station as an open would (32); otherwise detaches it for an
    // open afresh (nullopt).
    std::optional<int> takeKept(const FileDef& def, const std::string& path,
                                bool* internalIndexes) {
        auto it = kept.find(def.id);
        if (it == kept.end())
            return std::nullopt;
        const KeptFile file = it->second;
        kept.erase(it);
        FileStamp now;
        int64_t version = 0;
        // Inside a transaction even the look would make the file part of it.
        if (!writeTransaction && !suspect.count(def.id) && stampFile(path, &now) &&
            now == file.stamp) {
            const int rc = readDataVersion(db, dataVersionOf(def), &version);
            if (rc == SQLITE_ROW && version == file.dataVersion) {
                *internalIndexes = file.internalIndexes;
                return NoError;
            }
            if ((rc & 0xFF) == SQLITE_BUSY) {
                detach(def);
                return refuse(IsLockedErr);
            }
        }
        detach(def);
        return std::nullopt;
    }

    // For what needs the file's schema name free, or the file let go.
    void dropKept(FileId id) {
        if (kept.erase(id))
            detach(fileDef(id));
    }
    void dropAllKept() {
        for (const auto& [id, file] : kept) detach(fileDef(id));
        kept.clear();
    }
};

Store& Store::instance() {
    static std::unique_ptr<Store> store = configuredServer()
                                              ? std::make_unique<Store>(*configuredServer())
                                              : std::make_unique<Store>(configuredDirectory());
    return *store;
}

void Store::setDirectory(std::string directory) {
    configuredDirectory() = std::move(directory);
}

void Store::setServer(ServerHome home) {
    configuredServer() = std::move(home);
}

const ServerHome* Store::configuredServerHome() {
    return configuredServer() ? &*configuredServer() : nullptr;
}

Store::Store(const ServerHome& home)
    : directory_(normalisedFolder(".")),
      impl_(new Impl(directory_)),
      server_(std::make_unique<ServerStore>(home)) {
    clearError();
}

int Store::changeSocket() const {
    return server_ ? server_->changeSocket() : -1;
}

std::vector<FileId> Store::takeChangedFiles() {
    return server_ ? server_->takeChangedFiles() : std::vector<FileId>{};
}

const ServerHome* Store::serverHome() const {
    return server_ ? &server_->home() : nullptr;
}

std::string Store::homeName() const {
    return server_ ? server_->describe() : directory_;
}

Store::Store(std::string directory)
    : directory_(normalisedFolder(directory)), impl_(new Impl(directory_)) {
    impl_->main = openMainDatabase(directory_, impl_->vfs.name());
    impl_->db = impl_->main.db;
    sqlite3_extended_result_codes(impl_->db, 1);
    registerWordFunctions(impl_->db);
    impl_->busy(DefaultBusyMs);
    clearError();
}

Store::~Store() = default;

bool Store::mainUsable() const {
    return server_ || impl_->main.usable;
}

const ErrorState& Store::mainProblem() const {
    return impl_->main.problem;
}

std::string Store::mainFileName() {
    return std::string(MainFileName);
}

std::string Store::pathOf(const FileDef& def) const {
    return directory_ + "/" + std::string(def.baseName) + std::string(DataFileExtension);
}

int Store::beginTransaction(int timeoutSeconds, std::initializer_list<DataFile*> files) {
    if (server_)
        return server_->begin(timeoutSeconds, files);
    impl_->endRead();
    if (impl_->writeTransaction)
        return refuse(LogTransactionErr);
    for (DataFile* f : files) {
        if (!f->isOpen())
            return refuse(FileNotOpenErr);
    }
    if (impl_->exec("BEGIN DEFERRED") != SQLITE_OK) {
        storeError(impl_->db, sqlite3_extended_errcode(impl_->db));
        setError(LogTransactionErr);
        return LogTransactionErr;
    }
    // Take each file's write lock now, so that the transaction either has all its files or
    // does not start.
    impl_->busy(timeoutSeconds * 1000);
    for (DataFile* f : files) {
        std::string schema = schemaName(f->def());
        int rc = impl_->exec("UPDATE " + schema + ".velmora_meta SET layout = layout WHERE 0");
        if (rc != SQLITE_OK) {
            // Only a lock held elsewhere is "Unable To Log Transaction"; a file that cannot
            // be written at all says why (access denied, a read-only disk, ...).
            rc = sqlite3_extended_errcode(impl_->db);
            bool locked = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
            if (!locked)
                storeError(impl_->db, rc);
            ErrorState failure = lastError();
            impl_->exec("ROLLBACK");
            impl_->busy(DefaultBusyMs);
            if (locked)
                return refuse(LogTransactionErr);
            setErrorState(failure);
            return failure.code;
        }
    }
    impl_->busy(DefaultBusyMs);
    impl_->writeTransaction = true;
    return ok();
}

int Store::commit() {
    if (server_)
        return server_->commit();
    if (!impl_->writeTransaction)
        return ok();
    if (impl_->exec("COMMIT") != SQLITE_OK) {
        int code = storeError(impl_->db, sqlite3_extended_errcode(impl_->db));
        impl_->exec("ROLLBACK");  // a commit that failed must not stay half open
        endTransaction(/*rolledBack=*/true);
        if (code == IsLockedErr)
            setError(LogTransactionErr);
        return errorCode();
    }
    endTransaction(/*rolledBack=*/false);
    return ok();
}

int Store::rollback() {
    if (server_)
        return server_->rollback();
    if (!impl_->writeTransaction)
        return ok();
    int rc = impl_->exec("ROLLBACK");
    endTransaction(/*rolledBack=*/true);
    if (rc != SQLITE_OK)
        return refuse(RollbackErr);
    return ok();
}

bool Store::inTransaction() const {
    if (server_)
        return server_->inTransaction();
    return impl_->writeTransaction;
}

bool Store::releaseFolder() {
    if (impl_->writeTransaction)
        return false;
    for (const auto& [id, users] : impl_->attached) {
        if (users > 0)
            return false;
    }
    impl_->endRead();
    impl_->dropAllKept();
    impl_->guard.release();
    return true;
}

void Store::endTransaction(bool rolledBack) {
    impl_->writeTransaction = false;
    if (rolledBack) {
        for (auto& [file, before] : impl_->undo) file->restoreCurrentRecord(before);
    }
    impl_->undo.clear();
    for (auto& [id, pending] : impl_->detachPending) {
        if (pending)
            impl_->detach(fileDef(id));
    }
    impl_->detachPending.clear();
}

// ---------------------------------------------------------------------------------------------

DataFile::DataFile(FileId id, Store& store)
    : def_(&fileDef(id)), store_(&store), record_(*def_), cursor_(new Cursor) {
    if (store.server())
        server_ = std::make_unique<ServerFile>(*this, *store.server());
}

DataFile::~DataFile() {
    close();
}

std::string DataFile::name() const {
    return std::string(def_->baseName);
}

int DataFile::send(std::string_view setting) {
    constexpr std::string_view recover = "Recover=";
    if (setting.substr(0, recover.size()) == recover) {
        int seconds = 0;
        auto rest = setting.substr(recover.size());
        std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
        recoverSeconds_ = seconds > 0 ? seconds : 0;
    }
    return ok();
}

int DataFile::open() {
    if (server_)
        return server_->open(store_->impl().indexProgress);
    store_->impl().endRead();
    if (isOpen())
        return refuse(IsOpenErr);
    if (def_->storage != Storage::Indexed)
        return refuse(InvalidDataFileErr);
    auto& impl = store_->impl();
    int& users = impl.attached[id()];
    if (users == 0 && impl.detachPending[id()]) {
        impl.detachPending[id()] = false;  // closed and reopened inside one transaction
        users = 1;
        attached_ = true;
        record_.setMemo("");
        return ok();
    }
    if (users > 0) {
        ++users;
        attached_ = true;
        record_.setMemo("");
        return ok();
    }
    if (int code = impl.guard.admit(store_->directory()))
        return code;
    std::string path = store_->pathOf(*def_);
    if (int refused = refuseUnsafeOpen(path))
        return refused;
    int err = 0;
    if (!fileExists(path, &err)) {
        if (err == ENOENT)
            return refuse(FileNotFoundErr);
        setOsError(err);
        return FileSystemErr;
    }
    std::string schema = schemaName(*def_);
    int waitMs = recoverSeconds_ > 0 ? recoverSeconds_ * 1000 : OpenBusyMs;
    recoverSeconds_ = 0;
    impl.busy(waitMs);
    if (std::optional<int> kept = impl.takeKept(*def_, path, &internalIndexes_)) {
        impl.busy(DefaultBusyMs);
        if (*kept != NoError)
            return *kept;
        users = 1;
        attached_ = true;
        record_.setMemo("");
        return ok();
    }
    int code = attachSchema(impl.db, path, schema, /*create=*/false, impl.main.readOnlyFolder);
    // Keys of a large roster are read here and there; keep a fair part of them at hand.
    if (code == NoError)
        impl.exec("PRAGMA " + schema + ".cache_size = -" + std::to_string(StoreCacheKiB));
    if (code == NoError && !impl.main.readOnlyFolder)
        code = keepRollbackJournal(impl.db, schema);
    if (code == NoError) {
        code = checkStoredFile(
            impl.db, *def_, schema,
            impl.suspect.count(id()) ? StoredFileCheck::Pages : StoredFileCheck::Layout);
    }
    if (code == NoError)
        impl.suspect.erase(id());
    // A file made before an internal index was declared gets it now.  Reads are right without
    // it, only slower, so a station that cannot make it at the moment goes on.
    // The same for the store's own tables; a write makes them when they are still missing then.
    // Another station's lock, which the first met, is not waited for twice.
    bool finished = true;
    if (code == NoError && !impl.main.readOnlyFolder) {
        const int indexes = ensureInternalIndexes(impl.db, *def_, schema);
        const int own = indexes == IsLockedErr ? indexes : ensureOwnTables(impl.db, schema);
        finished = indexes == NoError && own == NoError;
    }
    // And its word index, which a search without it reports missing.
    // (The user may stop its making, which leaves the file as it was.)
    if (code == NoError && !impl.main.readOnlyFolder) {
        (void)ensureWordIndex(impl.db, *def_, schema, impl.indexProgress);
        finished = hasWordIndex(impl.db, *def_, schema) && finished;
    }
    // And its photo table, which a photo write makes when it is still missing then.
    if (code == NoError && !impl.main.readOnlyFolder)
        finished = ensurePhotoTable(impl.db, *def_, schema) == NoError && finished;
    if (finished)
        impl.unfinished.erase(id());
    else
        impl.unfinished.insert(id());
    internalIndexes_ = code == NoError && hasInternalIndexes(impl.db, *def_, schema);
    impl.busy(DefaultBusyMs);
    if (code != NoError) {
        // SQLite's own calls leave the error state alone, so the reason survives the detach.
        impl.forget(id());
        impl.exec("DETACH DATABASE " + schema);
        return code;
    }
    users = 1;
    attached_ = true;
    record_.setMemo("");
    return ok();
}

void Store::setIndexProgress(IndexProgress progress) {
    impl_->indexProgress = std::move(progress);
}

int DataFile::create() {
    if (server_)
        return server_->create();
    store_->impl().endRead();
    if (!def_->create)
        return refuse(NoCreateErr);
    if (isOpen() || store_->impl().attached[id()] > 0)
        return refuse(IsOpenErr);
    store_->impl().dropKept(id());
    std::string path = store_->pathOf(*def_);
    if (int refused = refuseUnsafeOpen(path))
        return refused;
    int err = 0;
    if (fileExists(path, &err)) {
        setOsError(EEXIST);
        return FileSystemErr;
    }
    // The file is made whole under a name of its own, then put in its place in one step that
    // fails when another station's file got there first.  Nobody ever opens a half-made file,
    // and the station that loses removes only what it made itself.
    auto& impl = store_->impl();
    static int made = 0;
    std::string fresh = store_->directory() + "/." + std::string(def_->baseName) +
                        std::string(DataFileExtension) + ".new-" + std::to_string(::getpid()) +
                        "-" + std::to_string(++made);
    std::string schema = schemaName(*def_);
    int code = attachSchema(impl.db, fresh, schema, /*create=*/true);
    if (code == NoError)
        code = createSchema(impl.db, *def_, schema);
    impl.forget(id());
    impl.exec("DETACH DATABASE " + schema);
    if (code == NoError)
        code = putInPlace(fresh, path);
    if (code != NoError) {
        ::unlink(fresh.c_str());
        ::unlink((fresh + "-journal").c_str());
        return code;
    }
    return ok();
}

int DataFile::refuseUnsafeOpen(const std::string& path) {
    if (!store_->mainUsable()) {
        setErrorState(store_->mainProblem());
        return errorCode();
    }
    if (int refused = refuseUnlessPlainFile(path))
        return refused;
    // Its journal is read before the file whenever one is there.
    return refuseUnlessPlainFile(path + "-journal");
}

void DataFile::beforeWrite() {
    auto& impl = store_->impl();
    impl.endRead();
    if (store_->inTransaction())
        impl.undo.emplace(this, currentRecord());  // the first write of the transaction counts
}

void DataFile::close() {
    if (server_)
        return server_->close();
    store_->impl().endRead();
    store_->impl().undo.erase(this);
    if (!isOpen())
        return;
    attached_ = false;
    current_ = 0;
    watched_ = watchNext_ = false;
    cursor_->finalize();
    cursor_->place(Cursor::Order::None, -1, Cursor::Anchor::Start);
    auto& impl = store_->impl();
    int& users = impl.attached[id()];
    if (--users > 0)
        return;
    users = 0;
    if (store_->inTransaction()) {
        impl.detachPending[id()] = true;  // SQLite cannot detach inside a transaction
        return;
    }
    if (!impl.keep(*def_, store_->pathOf(*def_), internalIndexes_))
        impl.detach(*def_);
}

int DataFile::rebuildKeys() {
    if (server_)
        return server_->rebuildKeys();
    store_->impl().endRead();
    if (isOpen() || store_->impl().attached[id()] > 0)
        return refuse(IsOpenErr);
    auto& impl = store_->impl();
    impl.dropKept(id());
    if (int code = impl.guard.admit(store_->directory()))
        return code;
    std::string path = store_->pathOf(*def_);
    if (int refused = refuseUnsafeOpen(path))
        return refused;
    int err = 0;
    if (!fileExists(path, &err))
        return refuse(FileNotFoundErr);
    std::string schema = schemaName(*def_);
    int code = attachSchema(impl.db, path, schema, false);
    if (code == NoError)
        code = checkLayout(impl.db, *def_, schema);
    if (code == NoError)
        code = rebuildKeysOf(impl.db, *def_, schema, path);
    if (code == NoError)
        impl.suspect.erase(id());
    impl.forget(id());
    impl.exec("DETACH DATABASE " + schema);
    return code == NoError ? ok() : code;
}

int DataFile::failed() {
    auto& impl = store_->impl();
    int code = storeError(impl.db, sqlite3_extended_errcode(impl.db));
    if (code == InvalidDataFileErr)
        impl.suspect.insert(id());
    return code;
}

// --- reading ---------------------------------------------------------------------------------

void DataFile::setOrder(int key) {
    if (server_)
        return server_->setOrder(key);
    cursor_->place(Cursor::Order::Key, key, Cursor::Anchor::Start);
}

void DataFile::setOrderAtValue(int key) {
    if (server_)
        return server_->setOrderAtValue(key);
    cursor_->place(Cursor::Order::Key, key, Cursor::Anchor::AtValue, keyTuple(*def_, key, record_));
}

bool DataFile::rangeSeekable(int key, int field) const {
    if (server_)
        return server_->rangeSeekable(key, field);
    if (!data::rangeSeekable(*def_, key, field) || def_->fields[field].type != FieldType::String)
        return false;
    // Beyond the key's first component the store's own index is needed, which a file in a
    // read-only folder may lack.
    return def_->keys[key].components.front() == field || internalIndexes_;
}

bool DataFile::setRange(int key, int field, std::string_view value, bool notBlank) {
    if (server_)
        return server_->setRange(key, field, value, notBlank);
    if (!rangeSeekable(key, field)) {
        cursor_->restrict(-1, {});
        return false;
    }
    ReadRange range;
    range.kind = notBlank ? ReadRange::Kind::NotBlank : ReadRange::Kind::Equal;
    range.field = field;
    if (!notBlank) {
        std::string_view trimmed = value;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
        range.value = cp1252ToUtf8(trimmed);
    }
    cursor_->restrict(key, std::move(range));
    return true;
}

void DataFile::clearRange() {
    if (server_)
        return server_->clearRange();
    cursor_->restrict(-1, {});
}

void DataFile::setPhysicalOrder() {
    if (server_)
        return server_->setPhysicalOrder();
    cursor_->place(Cursor::Order::Physical, -1, Cursor::Anchor::Start);
}

int DataFile::next() {
    return readRelative(true);
}
int DataFile::previous() {
    return readRelative(false);
}

int DataFile::readRelative(bool forward, const std::function<void(const StoredRow&)>* stored) {
    if (server_)
        return server_->read(forward, stored);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    if (cursor_->order == Cursor::Order::None)
        return refuse(NoRecordErr);
    auto& impl = store_->impl();
    impl.beforeRead();
    RowRead row;
    int rc = stored
                 ? cursor_->read(
                       {impl.db, &impl.live, impl.readTransaction}, *def_, forward,
                       [&](sqlite3_stmt* stmt) { (*stored)(StoredRow(*def_, stmt)); }, &row)
                 : cursor_->read(
                       {impl.db, &impl.live, impl.readTransaction}, *def_, forward,
                       [&](sqlite3_stmt* stmt) { readRow(stmt, *def_, record_, cursor_->fields); },
                       &row);
    int code = rc == SQLITE_ROW ? NoError : rc == SQLITE_DONE ? refuse(NoRecordErr) : failed();
    if (code == NoError)
        took(row);
    impl.afterRead();
    return code == NoError ? ok() : code;
}

int DataFile::nextStored(const std::function<void(const StoredRow&)>& use) {
    return readRelative(true, &use);
}

void DataFile::took(const RowRead& row) {
    current_ = row.rowid;
    watched_ = watchNext_;
    watchedRevision_ = row.revision;
    watchNext_ = false;
}

int DataFile::readRecord(int64_t rowid) {
    auto& impl = store_->impl();
    sqlite3_stmt* stmt = impl.prepare(id(), sqlText(*def_, ByRowid, [&](const std::string& sc) {
                                          return byRowidSql(*def_, sc);
                                      }));
    if (!stmt)
        return failed();
    sqlite3_bind_int64(stmt, 1, rowid);
    return fetch(stmt, RecordNotFoundErr);
}

int DataFile::fetch(sqlite3_stmt* stmt, int whenNone) {
    auto& impl = store_->impl();
    impl.beforeRead();
    int rc = sqlite3_step(stmt);
    int code = rc == SQLITE_ROW ? NoError : rc == SQLITE_DONE ? refuse(whenNone) : failed();
    if (code == NoError)
        took(readRow(stmt, *def_, record_));
    sqlite3_reset(stmt);  // outside a burst, no read lock is kept between two reads
    impl.afterRead();
    return code == NoError ? ok() : code;
}

int DataFile::get(int key) {
    if (server_)
        return server_->get(key);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    KeyTuple tuple = keyTuple(*def_, key, record_);
    const KeyDef& k = def_->keys[key];
    if (k.opt && tupleIsBlank(tuple))
        return refuse(RecordNotFoundErr);
    auto& impl = store_->impl();
    sqlite3_stmt* stmt = impl.prepare(
        id(), sqlText(*def_, EqualKey + key,
                      [&](const std::string& sc) { return equalKeySql(*def_, sc, key); }));
    if (!stmt)
        return failed();
    bindTuple(stmt, 1, tuple);
    return fetch(stmt, RecordNotFoundErr);
}

int DataFile::getByNumber(int64_t recordNumber) {
    if (server_)
        return server_->getByNumber(recordNumber);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    if (recordNumber == 0) {
        current_ = 0;
        watched_ = watchNext_ = false;
        return ok();
    }
    return readRecord(recordNumber);
}

void DataFile::watch() {
    watchNext_ = true;
}

int DataFile::reget(std::string_view position) {
    if (server_)
        return server_->reget(position);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto pos = decodePosition(*def_, position);
    if (!pos)
        return refuse(RecordNotFoundErr);
    return readRecord(pos->rowid);
}

std::string DataFile::position(int key) const {
    if (current_ == 0)
        return {};
    return encodePosition(*def_, key, current_, record_);
}

std::string DataFile::position(int key, int64_t recordNumber, const Record& record) const {
    return encodePosition(*def_, key, recordNumber, record);
}

int DataFile::reset(std::string_view position) {
    if (server_)
        return server_->reset(position);
    auto pos = decodePosition(*def_, position);
    if (!pos)
        return refuse(RecordNotFoundErr);
    cursor_->place(pos->key >= 0 ? Cursor::Order::Key : Cursor::Order::Physical, pos->key,
                   Cursor::Anchor::AtPosition, std::move(pos->tuple), pos->rowid);
    return ok();
}

// --- writing ---------------------------------------------------------------------------------

int DataFile::add() {
    return addRecord(false);
}

int DataFile::addPlaceholder() {
    return addRecord(true);
}

int DataFile::addRecord(bool placeholder) {
    if (server_)
        return server_->add(placeholder);
    beforeWrite();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    int64_t added = 0;
    int code = inSavepoint([&] {
        int64_t revision = 0;
        if (int taken = takeRevision(&revision))
            return taken;
        sqlite3_stmt* stmt = impl.prepare(id(), sqlText(*def_, Insert, [&](const std::string& sc) {
                                              return insertSql(*def_, sc);
                                          }));
        if (!stmt)
            return failed();
        sqlite3_bind_int64(stmt, bindRecord(stmt, *def_, record_), revision);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            return failed();
        added = sqlite3_last_insert_rowid(impl.db);
        if (!placeholder)
            return int{NoError};
        const ProgramIdentity me = thisProgram(impl.guard.presence().slot());
        sqlite3_stmt* mark = ownStatement(MarkPlaceholder, markPlaceholderSql);
        if (!mark)
            return failed();
        sqlite3_bind_int64(mark, 1, added);
        sqlite3_bind_text(mark, 2, me.host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(mark, 3, me.pid);
        sqlite3_bind_text(mark, 4, me.token.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(mark, 5, me.slot);
        return runOwn(mark);
    });
    if (code != NoError)
        return code;
    current_ = added;
    watched_ = watchNext_ = false;
    return ok();
}

// A record's revision comes from the file's counter, never from the record itself: a record
// added where a deleted one was must not take up that one's revisions again.  The counter and
// the write go together in one savepoint (with the placeholder's mark, where there is one), so
// that no other station takes the same revision in between, and a write that fails gives its
// revision back.
int DataFile::inSavepoint(const std::function<int()>& write) {
    auto& impl = store_->impl();
    if (impl.execKept(impl.savepoint, "SAVEPOINT x_write") != SQLITE_OK)
        return failed();
    int code = write();
    if (code != NoError) {
        const ErrorState failure = lastError();
        impl.execKept(impl.rollbackTo, "ROLLBACK TO x_write");
        impl.execKept(impl.release, "RELEASE x_write");
        setErrorState(failure);
        return code;
    }
    if (impl.execKept(impl.release, "RELEASE x_write") != SQLITE_OK) {
        // Outside a transaction the release is the commit: one that failed must not stay open.
        code = failed();
        const ErrorState failure = lastError();
        impl.exec("ROLLBACK");
        setErrorState(failure);
        return code;
    }
    return NoError;
}

sqlite3_stmt* DataFile::ownStatement(int shape, std::string (*build)(const std::string&)) {
    auto& impl = store_->impl();
    const std::string& sql = sqlText(*def_, shape, build);
    if (sqlite3_stmt* stmt = impl.prepare(id(), sql))
        return stmt;
    if (ensureOwnTables(impl.db, schemaName(*def_)) != NoError)
        return nullptr;
    return impl.prepare(id(), sql);
}

int DataFile::runOwn(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? int{NoError} : failed();
}

int DataFile::forgetPlaceholder(int64_t recordNumber) {
    sqlite3_stmt* stmt = ownStatement(ForgetPlaceholder, forgetPlaceholderSql);
    if (!stmt)
        return failed();
    sqlite3_bind_int64(stmt, 1, recordNumber);
    return runOwn(stmt);
}

int DataFile::takeRevision(int64_t* revision) {
    auto& impl = store_->impl();
    const std::string& sql = sqlText(*def_, NextRevision, nextRevisionSql);
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* stmt = impl.prepare(id(), sql);
        bool taken = false;
        int rc = SQLITE_DONE;
        if (stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                *revision = sqlite3_column_int64(stmt, 0);
                taken = true;
            }
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE)
                return failed();
        }
        if (taken)
            return NoError;
        // A file made before the counter was kept (or whose counter is gone) gets it now.
        if (attempt > 0)
            return stmt ? refuse(InvalidDataFileErr) : failed();
        if (int code = ensureOwnTables(impl.db, schemaName(*def_)))
            return code;
    }
}

int DataFile::refuseWithoutCurrent() {
    if (!isOpen())
        return refuse(FileNotOpenErr);
    if (current_ == 0)
        return refuse(NoRecordErr);
    return NoError;
}

int DataFile::writeCurrent(const std::string& sql, bool withFields, int64_t revision) {
    beforeWrite();
    if (int refused = refuseWithoutCurrent())
        return refused;
    auto& impl = store_->impl();
    sqlite3_stmt* stmt = impl.prepare(id(), sql);
    if (!stmt)
        return failed();
    int n = withFields ? bindRecord(stmt, *def_, record_) : 1;
    if (revision > 0)
        sqlite3_bind_int64(stmt, n++, revision);
    sqlite3_bind_int64(stmt, n++, current_);
    if (watched_)
        sqlite3_bind_int64(stmt, n++, watchedRevision_);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return failed();
    // Nothing matched: the record is gone, or (under watch) another station rewrote it.
    if (sqlite3_changes(impl.db) == 0)
        return refuse(watched_ ? RecordChangedErr : RecordNotFoundErr);
    return ok();
}

int DataFile::put() {
    if (server_)
        return server_->put();
    beforeWrite();  // a read burst's lock ends before the write's savepoint begins
    if (int refused = refuseWithoutCurrent())
        return refused;
    bool watched = watched_;
    const std::string& sql =
        sqlText(*def_, watched ? UpdateWatched : Update,
                [&](const std::string& sc) { return updateSql(*def_, sc, watched); });
    int64_t written = 0;
    // A placeholder written is a record like any other from now on.
    int code = inSavepoint([&] {
        int taken = takeRevision(&written);
        if (taken == NoError)
            taken = writeCurrent(sql, true, written);
        return taken == NoError ? forgetPlaceholder(current_) : taken;
    });
    if (code == NoError)
        watchedRevision_ = written;  // our own write is not someone else's change
    return code;
}

int DataFile::writeBeside(const std::function<int(sqlite3*, const std::string&)>& write) {
    beforeWrite();
    if (int refused = refuseWithoutCurrent())
        return refused;
    const bool watched = watched_;
    const std::string& sql =
        sqlText(*def_, watched ? TouchWatched : Touch, [&](const std::string& sc) {
            return "UPDATE " + sc + ".records SET rev = ? WHERE rowid = ?" +
                   (watched ? " AND rev = ?" : "");
        });
    int64_t written = 0;
    int code = inSavepoint([&] {
        int taken = takeRevision(&written);
        if (taken == NoError)
            taken = writeCurrent(sql, false, written);
        return taken == NoError ? write(store_->impl().db, schemaName(*def_)) : taken;
    });
    if (code == NoError)
        watchedRevision_ = written;  // our own write is not someone else's change
    return code == NoError ? ok() : code;
}

int DataFile::writeBesideOnServer(const std::function<int()>& write) {
    return server_ ? server_->writeBeside(write) : refuse(UnsupportedFunctionErr);
}

int DataFile::remove() {
    if (server_)
        return server_->remove();
    beforeWrite();
    if (int refused = refuseWithoutCurrent())
        return refused;
    bool watched = watched_;
    const std::string& sql = sqlText(*def_, watched ? DeleteWatched : Delete,
                                     [&](const std::string& sc) { return deleteSql(sc, watched); });
    // Its mark goes with it: no record added later in its place is taken for a placeholder.
    const int64_t removed = current_;
    int code = inSavepoint([&] {
        const int deleted = writeCurrent(sql, false);
        return deleted == NoError ? forgetPlaceholder(removed) : deleted;
    });
    if (code == NoError) {
        current_ = 0;
        watched_ = false;
    }
    return code;
}

int DataFile::empty() {
    if (server_)
        return server_->empty();
    beforeWrite();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    int code = inSavepoint([&] {
        if (impl.exec("DELETE FROM " + schemaName(*def_) + ".records") != SQLITE_OK)
            return failed();
        sqlite3_stmt* forget = ownStatement(ForgetAllPlaceholders, forgetAllPlaceholdersSql);
        return forget ? runOwn(forget) : failed();
    });
    if (code != NoError)
        return code;
    current_ = 0;
    watched_ = false;
    return ok();
}

int DataFile::addBulk(const std::function<bool(Record&)>& produce) {
    if (server_)
        return server_->addBulk(produce);
    store_->impl().endRead();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    // Inside the caller's transaction the load is part of it, and so is its failure: the
    // caller rolls back.  Otherwise it is a transaction of its own.
    const bool own = !store_->inTransaction();
    if (own && store_->beginTransaction(DefaultBusyMs / 1000, {this}) != NoError)
        return errorCode();
    beforeWrite();
    auto& impl = store_->impl();
    std::string schema = schemaName(*def_);
    // Loading without the keys and building them afterwards is many times faster than
    // keeping every index up to date row by row.
    int code = dropIndexes(impl.db, *def_, schema);
    sqlite3_stmt* stmt =
        code == NoError
            ? impl.prepare(id(),
                           sqlText(*def_, Insert,
                                   [&](const std::string& sc) { return insertSql(*def_, sc); }))
            : nullptr;
    if (code == NoError && !stmt)
        code = failed();
    // The load is one transaction: its records take the revisions after the counter's, and the
    // counter is raised once at the end.
    int64_t revision = 0;
    if (code == NoError)
        code = takeRevision(&revision);
    int64_t last = revision;
    while (code == NoError && produce(record_)) {
        sqlite3_bind_int64(stmt, bindRecord(stmt, *def_, record_), last++);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            code = failed();
    }
    if (code == NoError && last > revision + 1) {
        sqlite3_stmt* raise = impl.prepare(id(), sqlText(*def_, RaiseRevision, raiseRevisionSql));
        if (!raise)
            code = failed();
        if (raise) {
            sqlite3_bind_int64(raise, 1, last - 1);
            int rc = sqlite3_step(raise);
            sqlite3_reset(raise);
            if (rc != SQLITE_DONE)
                code = failed();
        }
    }
    // Building the keys is mostly sorting, which SQLite can spread over worker threads.
    impl.exec("PRAGMA threads = 4");
    if (code == NoError)
        code = createIndexes(impl.db, *def_, schema);
    impl.exec("PRAGMA threads = 0");
    impl.forget(id());  // the indexes' statements may refer to dropped objects
    if (own && code == NoError)
        code = store_->commit();
    if (own && code != NoError) {
        ErrorState failure = lastError();
        store_->rollback();
        setErrorState(failure);
    }
    if (code != NoError)
        return code;
    current_ = 0;
    return ok();
}

// --- placeholders ----------------------------------------------------------------------------

int DataFile::placeholders(std::vector<Placeholder>* out) {
    if (server_)
        return server_->placeholders(out);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    impl.endRead();
    sqlite3_stmt* stmt = ownStatement(ListPlaceholders, placeholdersSql);
    if (!stmt)
        return impl.main.readOnlyFolder ? ok() : failed();  // a file nobody has written since
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Placeholder p;
        p.recordNumber = sqlite3_column_int64(stmt, 0);
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        p.holder = {text(1), sqlite3_column_int64(stmt, 2), text(3),
                    static_cast<int>(sqlite3_column_int64(stmt, 4))};
        out->push_back(std::move(p));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return failed();
    const int ownSlot = impl.guard.presence().slot();
    for (Placeholder& p : *out)
        p.holderEnded = programEnded(p.holder, store_->directory(), ownSlot);
    return ok();
}

int DataFile::removeAbandonedPlaceholders(int* removed) {
    if (server_)
        return server_->removeAbandonedPlaceholders(removed);
    if (removed)
        *removed = 0;
    std::vector<Placeholder> found;
    if (int code = placeholders(&found))
        return code;
    std::erase_if(found, [](const Placeholder& p) { return !p.holderEnded; });
    if (found.empty())
        return ok();
    beforeWrite();
    auto& impl = store_->impl();
    int count = 0;
    // Nobody waits for this: a file another station is writing keeps them for a later open.
    impl.busy(SweepBusyMs);
    int code = inSavepoint([&] {
        for (const Placeholder& p : found) {
            sqlite3_stmt* stmt = ownStatement(RemovePlaceholder, removePlaceholderSql);
            if (!stmt)
                return failed();
            sqlite3_bind_int64(stmt, 1, p.recordNumber);
            sqlite3_bind_text(stmt, 2, p.holder.host.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 3, p.holder.pid);
            if (int failure = runOwn(stmt))
                return failure;
            count += sqlite3_changes(impl.db);
            if (current_ == p.recordNumber)
                current_ = 0;
            if (int failure = forgetPlaceholder(p.recordNumber))
                return failure;
        }
        return int{NoError};
    });
    impl.busy(DefaultBusyMs);
    if (code != NoError)
        return code;
    if (removed)
        *removed = count;
    return ok();
}

// --- questions -------------------------------------------------------------------------------

int DataFile::matchWords(const WordSearch& search, std::vector<int64_t>* numbers) {
    if (server_)
        return server_->matchWords(search, numbers);
    numbers->clear();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    if (!hasWordIndex(impl.db, *def_, schemaName(*def_)))
        return refuse(BadKeyErr);  // a rebuild of the keys makes it
    sqlite3_stmt* stmt = impl.prepare(id(), sqlText(*def_, MatchWords, wordMatchSql));
    if (!stmt)
        return failed();
    sqlite3_bind_text(stmt, 1, search.expression.data(), static_cast<int>(search.expression.size()),
                      SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        numbers->push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        numbers->clear();
        return failed();
    }
    return ok();
}

int DataFile::readBeside(const std::function<int(sqlite3*, const std::string&)>& read) {
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    impl.beforeRead();
    const int code = read(impl.db, schemaName(*def_));
    impl.afterRead();
    return code == NoError ? ok() : code;
}

int DataFile::checkWords(std::string* detail) {
    if (server_)
        return server_->checkWords(detail);
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    impl.beforeRead();
    const int code = checkWordIndex(impl.db, *def_, schemaName(*def_), detail);
    impl.afterRead();
    return code == NoError ? ok() : code;
}

int DataFile::prepareWords(WordFilter& filter, const WordSearch& search) {
    if (server_)
        return server_->prepareWords(filter, search);
    filter.keepNone();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    auto& impl = store_->impl();
    if (!hasWordIndex(impl.db, *def_, schemaName(*def_)))
        return refuse(BadKeyErr);  // a rebuild of the keys makes it
    impl.beforeRead();
    const int code = filter.prepare(impl.db, *def_, schemaName(*def_), search);
    impl.afterRead();
    return code == NoError ? ok() : code;
}

void DataFile::readFields(const std::vector<bool>* wanted) {
    if (server_)
        return;  // a server's row comes whole
    cursor_->fields = wanted;
}

void DataFile::keepWords(const WordFilter* filter) {
    if (server_)
        return server_->keepWords(filter);
    cursor_->keepWords(filter && filter->plan() != WordFilter::Plan::All ? filter : nullptr);
}

bool DataFile::changeMark(ChangeMark* mark) {
    if (server_ || !isOpen())
        return false;
    auto& impl = store_->impl();
    // SQLite's data version moves with every other connection's commit to the file, never with
    // this connection's own: those the connection's count of changed rows follows.
    sqlite3_stmt* stmt = impl.prepare(id(), sqlText(*def_, DataVersion, [](const std::string& sc) {
                                          return "PRAGMA " + sc + ".data_version";
                                      }));
    if (!stmt)
        return false;
    impl.beforeRead();
    const bool read = sqlite3_step(stmt) == SQLITE_ROW;
    if (read)
        mark->others = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    impl.afterRead();
    mark->ours = sqlite3_total_changes64(impl.db);
    return read;
}

int64_t DataFile::records() {
    if (server_)
        return server_->records();
    if (!isOpen()) {
        setError(FileNotOpenErr);
        return 0;
    }
    auto& impl = store_->impl();
    std::string schema = schemaName(*def_);
    sqlite3_stmt* stmt = impl.prepare(id(), sqlText(*def_, Count, [](const std::string& sc) {
                                          return "SELECT count(*) FROM " + sc + ".records";
                                      }));
    if (!stmt) {
        failed();
        return 0;
    }
    int64_t n = 0;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        n = sqlite3_column_int64(stmt, 0);
        ok();
    } else {
        failed();
    }
    sqlite3_reset(stmt);
    return n;
}

int DataFile::totalsBy(int field, std::span<const int> summed, std::vector<GroupTotals>& groups) {
    if (server_)
        return server_->totalsBy(field, summed, groups);
    groups.clear();
    if (!isOpen())
        return refuse(FileNotOpenErr);
    if (!totalsFieldsFit(*def_, field, summed))
        return refuse(InvalidDataFileErr);
    auto& impl = store_->impl();
    // One statement, stepped to its end here: its read lock is gone before this returns.
    const std::string sql = groupTotalsSql(*def_, schemaName(*def_), field, summed);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(impl.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return failed();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        groups.push_back(readGroupTotals(stmt, *def_, field, summed));
    if (rc != SQLITE_DONE) {
        const int code = failed();
        sqlite3_finalize(stmt);
        groups.clear();
        return code;
    }
    sqlite3_finalize(stmt);
    return ok();
}

bool DataFile::duplicate(int key) {
    if (server_)
        return server_->duplicate(key);
    if (!isOpen() || !def_->keys[key].unique)
        return false;
    KeyTuple tuple = keyTuple(*def_, key, record_);
    if (def_->keys[key].opt && tupleIsBlank(tuple))
        return false;
    auto& impl = store_->impl();
    std::string schema = schemaName(*def_);
    sqlite3_stmt* stmt = impl.prepare(
        id(), sqlText(*def_, Duplicate + key,
                      [&](const std::string& sc) { return duplicateSql(*def_, sc, key); }));
    if (!stmt)
        return false;
    int n = bindTuple(stmt, 1, tuple);
    sqlite3_bind_int64(stmt, n, current_);
    bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_reset(stmt);
    return found;
}

}  // namespace velmora::data

namespace velmora::data {

ReadBurst::ReadBurst(Store& store) : store_(store) {
    ++store_.impl().burstDepth;
    if (store_.server())
        store_.server()->beginBurst();
}

ReadBurst::~ReadBurst() {
    if (store_.server())
        store_.server()->endBurst();
    if (--store_.impl().burstDepth == 0)
        store_.impl().endRead();
}

}  // namespace velmora::data
