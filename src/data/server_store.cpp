/*
 * Runs the store's files on a PostgreSQL server: ServerStore owns the session, its transactions
 * and its change counters, and ServerFile carries out one DataFile's calls through it. File calls
 * build SQL and parameters and pass through the store's run(), runScript() or copyIn(), which also
 * notice a lost connection. Reading keeps a place (order, key, anchor, row) and a page of rows
 * fetched from it; read() moves a cursor over that page and fetches another when it runs out. A
 * page counts only while its file's generation() stands, which writes here, notifications and
 * transaction ends move on. An order is set first, then a range or word filter, since place()
 * clears both.
 */
#include "data/server_store.h"

#include <algorithm>
#include <random>
#include <tuple>

#include "data/codepage.h"
#include "data/server_photos.h"
#include "data/server_tables.h"
#include "data/server_words.h"
#include "data/store_words.h"
#include "data/word_filter.h"

namespace velmora::data {
namespace {

// How long an ordinary write waits for another station's lock, as in the folder.
constexpr int DefaultLockSeconds = 5;
// How long removing the placeholders of ended programs waits for another station's lock.
constexpr const char* SweepLockTimeout = "200ms";
// The first page of a run of reads is a list's page and a little more; a run that goes on
// (a report, an export) reads larger pages, up to the last size.
constexpr int FirstPageRows = 32;
constexpr int LastPageRows = 1024;

// Builds the error state by hand, with an operating system code beneath the store's own, because
// the server reported no error here: create() merely found the table in place.
int alreadyThere() {
    setErrorState(
        {FileSystemErr, errorText(FileSystemErr), OsErrorBase + 80, osErrorText(OsErrorBase + 80)});
    return FileSystemErr;
}

// Two draws of the device seed the generator with 64 bits. The shift by one clears the sign bit
// and a zero is drawn again, so the key lies between 1 and 2^63 - 1 and fits PostgreSQL's bigint
// advisory locks.
int64_t randomHolderKey() {
    std::random_device device;
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    int64_t key = 0;
    while (key == 0) key = static_cast<int64_t>(bits() >> 1);
    return key;
}

}  // namespace

// --- the store ------------------------------------------------------------------------------

ServerStore::ServerStore(ServerHome home)
    : home_(std::move(home)), link_(home_.conninfo), holderKey_(randomHolderKey()) {
    // A constructor has no code to return, so a bad schema name is remembered here;
    // otherPrograms(), open(), create() and rebuildKeys() refuse with it before they send
    // anything.
    if (!validSchemaName(home_.schema)) {
        usable_ = false;
        problem_ = {InvalidFilenameErr, errorText(InvalidFilenameErr), 0, ""};
    }
    // Every session: ordinary writes wait as long as the folder's; this program's changes are
    // heard about; its placeholders are marked by a lock that ends with the session.
    link_.onConnect = "SET lock_timeout = '" + std::to_string(DefaultLockSeconds) +
                      "s'; LISTEN \"" + serverChannel(home_.schema) +
                      "\"; SELECT pg_advisory_lock(" + std::to_string(holderKey_) + ")";
    // And its presence on the roster, which a restore waits to see gone from other stations.
    if (usable_)
        link_.onConnect +=
            "; SELECT pg_advisory_lock_shared(" + serverPresenceKey(home_.schema) + ")";
}

// Asks the live connection first and falls back on the connection string. A host that is blank or
// a socket directory is shown as local: "/run/postgresql" without a dbname gives "server local,
// database (default)". A string libpq cannot parse gives the same, as both names stay blank.
std::string ServerStore::describe() {
    std::string host, database;
    if (link_.connected()) {
        host = link_.host();
        database = link_.database();
    } else if (PQconninfoOption* options = PQconninfoParse(home_.conninfo.c_str(), nullptr)) {
        // Not connected (yet, or the server is out of reach): what the connection names.
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            if (o->val && std::string_view(o->keyword) == "host")
                host = o->val;
            if (o->val && std::string_view(o->keyword) == "dbname")
                database = o->val;
        }
        PQconninfoFree(options);
    }
    if (host.empty() || host.front() == '/')
        host = "local";
    return "server " + host + ", database " + (database.empty() ? "(default)" : database);
}

int ServerStore::otherPrograms(int* count) {
    *count = 0;
    if (!usable_)
        return refuse(problem_.code);
    ServerResult rows;
    if (int code = run(serverOtherPresenceSql(home_.schema), &rows))
        return code;
    *count = static_cast<int>(rows.number(0, 0));
    return ok();
}

// takeLost() answers true once per loss, so the counters and the transaction are settled a single
// time however many callers ask. Raising global_ makes the pages of all files stale at once.
void ServerStore::noticeLost() {
    if (!link_.takeLost())
        return;
    ++global_;  // notifications may have been missed while the connection was down
    snapshot_ = false;
    if (transaction_)
        endTransaction(/*rolledBack=*/true);  // the server rolled it back
}

void ServerStore::reconnectIfEnded() {
    // Inside a transaction the statement must fail with the connection: on a new one it would
    // run outside the transaction the server has rolled back.
    if (transaction_)
        return;
    // The order matters: dropIfEnded() only records the loss, and noticeLost() must act on it
    // before the next statement connects again, or pages read over the old connection would still
    // pass as current.
    link_.dropIfEnded();
    noticeLost();
}

int ServerStore::run(const std::string& sql, const ServerParams& params, ServerResult* rows,
                     bool binary) {
    reconnectIfEnded();
    const int code = link_.run(sql, params, rows, binary);
    if (code != NoError) {
        // noticeLost() may end the transaction and restore records, so the statement's own error
        // is put aside first and put back afterwards; the caller then sees why its statement
        // failed.
        const ErrorState failure = lastError();
        noticeLost();
        setErrorState(failure);
    }
    return code;
}

int ServerStore::runScript(const std::string& sql) {
    reconnectIfEnded();
    // A script is often the first thing sent, BEGIN for instance, so the connection is made here
    // before the link is given the text.
    int code = link_.connect();
    if (code == NoError)
        code = link_.runScript(sql);
    if (code != NoError) {
        const ErrorState failure = lastError();
        noticeLost();
        setErrorState(failure);
    }
    return code;
}

int ServerStore::copyIn(const std::string& sql, const std::string& rows) {
    reconnectIfEnded();
    const int code = link_.copyIn(sql, rows);
    if (code != NoError) {
        const ErrorState failure = lastError();
        noticeLost();
        setErrorState(failure);
    }
    return code;
}

int ServerStore::begin(int timeoutSeconds, std::initializer_list<DataFile*> files) {
    // Transactions do not nest, and a snapshot is a read-only transaction of the same session, so
    // either one refuses a new begin. At least one file is needed: LOCK TABLE without a name is a
    // syntax error.
    if (transaction_ || snapshot_)
        return refuse(LogTransactionErr);
    std::vector<const FileDef*> tables;
    for (DataFile* f : files) {
        if (!f->isOpen())
            return refuse(FileNotOpenErr);
        tables.push_back(&f->def());
    }
    // Always in the dictionary's order, so that two stations never wait for each other.
    std::sort(tables.begin(), tables.end(),
              [](const FileDef* a, const FileDef* b) { return a->id < b->id; });
    // unique() drops only neighbours that are equal, so it relies on the sort just above; a file
    // named twice is then locked once.
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    std::string names;
    for (const FileDef* def : tables)
        names += (names.empty() ? "" : ", ") + serverTable(schema(), *def);
    // Other stations read on; their writes wait until the commit, as with the folder's files.
    const std::string sql = "BEGIN; SET LOCAL lock_timeout = '" +
                            std::to_string(std::max(timeoutSeconds, 0) * 1000) +
                            "ms'; LOCK TABLE " + names + " IN SHARE ROW EXCLUSIVE MODE";
    int code = runScript(sql);
    if (code != NoError) {
        // The ROLLBACK goes straight to the link, not through runScript() of this class, which
        // might connect anew. With the connection gone there is nothing left to roll back. Without
        // it the session would stay in a failed transaction that refuses every further statement.
        const ErrorState failure = lastError();
        if (link_.connected())
            (void)link_.runScript("ROLLBACK");
        // Only a lock held elsewhere is "Unable To Log Transaction"; a table that cannot be
        // written at all, or a server out of reach, says why.
        if (failure.code == IsLockedErr)
            return refuse(LogTransactionErr);
        setErrorState(failure);
        return failure.code;
    }
    // Set only once the locks are held, so a failed begin leaves the store as it was. Raising
    // global_ drops pages read before the locks, when another station could still write.
    transaction_ = true;
    ++global_;
    return ok();
}

int ServerStore::beginSnapshot() {
    if (transaction_ || snapshot_)
        return refuse(LogTransactionErr);
    // Under REPEATABLE READ all the statements up to the end see the data of one moment.
    // transaction_ stays false, so commit() and rollback() do nothing to a snapshot; endSnapshot()
    // or a lost connection ends it.
    if (int code = runScript("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"))
        return code;
    snapshot_ = true;
    ++global_;  // pages read before are of another moment
    return ok();
}

void ServerStore::endSnapshot() {
    if (!snapshot_)
        return;
    // The error state is kept across the COMMIT, so this can be called on the way out of a failed
    // read without hiding its cause. Nothing was written, so the outcome of the COMMIT does not
    // matter.
    const ErrorState kept = lastError();
    if (link_.connected())
        (void)link_.runScript("COMMIT");
    noticeLost();
    snapshot_ = false;
    ++global_;
    setErrorState(kept);
}

int ServerStore::commit() {
    if (!transaction_)
        return ok();
    // PostgreSQL answers the COMMIT of a failed transaction without an error but with the tag
    // "ROLLBACK"; only the tag tells that the work is gone.
    std::string tag;
    int code = link_.connect();
    if (code == NoError)
        code = link_.runScript("COMMIT", &tag);
    // A transaction in which a statement failed is rolled back by its COMMIT: nothing was kept.
    if (code == NoError && tag != "COMMIT")
        code = refuse(LogTransactionErr);
    if (code != NoError) {
        const ErrorState failure = lastError();
        noticeLost();
        // noticeLost() has already ended the transaction when the connection went down, so this is
        // asked again to keep endTransaction() from running twice.
        if (transaction_) {
            if (link_.connected())
                (void)link_.runScript("ROLLBACK");
            endTransaction(/*rolledBack=*/true);
        }
        setErrorState(failure);
        return failure.code;
    }
    endTransaction(/*rolledBack=*/false);
    return ok();
}

int ServerStore::rollback() {
    if (!transaction_)
        return ok();
    // Without a connection the server has dropped the transaction by itself, which counts as
    // success. Whatever the answer, the files' records are put back before the code is returned,
    // so a RollbackErr still leaves the store outside a transaction.
    int code = link_.connected() ? link_.runScript("ROLLBACK") : int{NoError};
    noticeLost();
    if (transaction_)
        endTransaction(/*rolledBack=*/true);
    return code == NoError ? ok() : refuse(RollbackErr);
}

// Both ends of a transaction come here. Pages are dropped either way; after a rollback each file
// also gets back the current record it had before its first write, since the rows it has written
// or added since then are not as the program left them.
void ServerStore::endTransaction(bool rolledBack) {
    transaction_ = false;
    ++global_;
    if (rolledBack) {
        for (auto& [file, before] : undo_) file->restoreCurrentRecord(before);
    }
    undo_.clear();
}

// A notification carries a table's name; one the dictionary does not know is passed over. Two
// records are kept of each: the counter that makes pages stale, and heard_, which waits for
// takeChangedFiles().
void ServerStore::hear() {
    for (const std::string& table : link_.notifications()) {
        if (const FileDef* def = findFile(table)) {
            ++files_[def->id];
            heard_.insert(def->id);
        }
    }
}

// Notifications are taken in first, so a page is compared with the latest news. global_ fills the
// upper half and the file's counter the lower: global_ 2 and counter 3 give 2 * 4294967296 + 3 =
// 8589934595. A step of either changes the sum.
uint64_t ServerStore::generation(FileId file) {
    hear();
    return (global_ << 32) + files_[file];
}

// The socket belongs to the present connection, so whoever waits on it must ask again after a
// reconnect.
int ServerStore::changeSocket() const {
    return link_.socket();
}

// Each file is named once however many notifications came for it. Those already taken in by
// generation() during reading are still in heard_, so none is missed here.
std::vector<FileId> ServerStore::takeChangedFiles() {
    hear();
    std::vector<FileId> out(heard_.begin(), heard_.end());
    heard_.clear();
    return out;
}

// Must run before every write. The counter moves even if the write then fails, which costs no more
// than a page read again; the link leaves out this connection's own notifications, so nothing else
// would make its pages stale. emplace() keeps the entry from the first write of the transaction,
// the state a rollback returns to.
void ServerStore::beforeWrite(DataFile& file) {
    ++files_[file.id()];
    if (transaction_)
        undo_.emplace(&file, file.currentRecord());
}

// A closed file must not stay in undo_, or a rollback would restore a record into it through the
// kept pointer.
void ServerStore::forget(DataFile& file) {
    undo_.erase(&file);
}

// --- a file: opening ------------------------------------------------------------------------

int ServerFile::open(const IndexProgress& progress) {
    // The checks go from the table itself to its layout, its indexes and its photos, and the
    // file's own state is changed only after the last of them, so a refused open leaves it closed.
    DataFile& f = file_;
    if (f.isOpen())
        return refuse(IsOpenErr);
    if (f.def().storage != Storage::Indexed)
        return refuse(InvalidDataFileErr);
    if (!store_.usable()) {
        setErrorState(store_.problem());
        return errorCode();
    }
    const std::string& schema = store_.schema();
    // to_regclass() gives null for a name that does not exist instead of an error, so one round
    // trip answers all three questions. The answers come in text format, where a boolean is "t" or
    // "f".
    ServerResult found;
    if (int code = store_.run(
            "SELECT to_regclass($1) IS NOT NULL, to_regclass($2) IS NOT NULL, to_regclass($3) "
            "IS NOT NULL",
            ServerParams()
                .text(serverTable(schema, f.def()))
                .text("\"" + schema + "\".x_layout")
                .text("\"" + schema + "\".x_photos"),
            &found)) {
        return code;
    }
    if (found.text(0, 0) != "t")
        return refuse(FileNotFoundErr);
    if (found.text(0, 1) != "t")
        return refuse(BadRecErr);  // a table of that name, but not one this program made
    ServerResult layout;
    if (int code =
            store_.run("SELECT layout, version FROM \"" + schema + "\".x_layout WHERE file = $1",
                       ServerParams().text(label()), &layout)) {
        return code;
    }
    // A table without its layout row, with other fields than the dictionary's, or made by a newer
    // program is refused. An older version number passes.
    if (layout.rows() != 1 || layout.text(0, 0) != layoutSignature(f.def()) ||
        layout.number(0, 1) > ServerLayoutVersion) {
        return refuse(BadRecErr);
    }
    ServerResult indexes;
    if (int code =
            store_.run("SELECT indexname FROM pg_indexes WHERE schemaname = $1 AND tablename = $2",
                       ServerParams().text(schema).text(label()), &indexes)) {
        return code;
    }
    // A missing key index refuses the open with BadKeyErr, which rebuildKeys() mends; it works on
    // a closed file for this reason. Missing internal indexes are treated more mildly below.
    for (const auto& [name, create] : serverIndexStatements(schema, f.def())) {
        bool there = false;
        for (int i = 0; i < indexes.rows() && !there; ++i) there = indexes.text(i, 0) == name;
        if (!there)
            return refuse(BadKeyErr);
    }
    if (f.id() == FileId::Roster && openServerPhotos(store_, found.text(0, 2) == "t") != NoError)
        return errorCode();
    internalIndexes_ = ensureInternalIndexes(indexes);
    // A roster made before the server kept its words gets them now; a station that may not
    // make them reads on, and its writes of models are refused until they are made.
    (void)ensureServerWords(store_, f.def(), progress, &wordsKept_);
    f.attached_ = true;
    f.current_ = 0;
    f.watched_ = f.watchNext_ = false;
    f.record_.setMemo("");
    // Order::None makes read() refuse with NoRecordErr until the program sets an order or a
    // position.
    place(Order::None, -1, Anchor::Start);
    return ok();
}

// Returns whether all the internal indexes stand. With false the file still opens, but
// rangeSeekable() then admits only ranges over the first component of a key.
bool ServerFile::ensureInternalIndexes(const ServerResult& indexes) {
    std::string missing;
    for (const auto& [name, create] : serverInternalIndexStatements(store_.schema(), file_.def())) {
        bool there = false;
        for (int i = 0; i < indexes.rows() && !there; ++i) there = indexes.text(i, 0) == name;
        if (!there)
            missing += create + ";";
    }
    // Inside a transaction nothing is made: a CREATE the role may not run would fail and, with it,
    // PostgreSQL would refuse the rest of the caller's work.
    if (missing.empty() || store_.inTransaction())
        return missing.empty();
    // A table made before the index was: made now, once.  A role that may not (a read-only
    // one) reads on without it, seeking less.
    const bool made = store_.runScript(missing) == NoError;
    // A failure here is no failure of the open, so its error must not be left for the caller to
    // find.
    clearError();
    return made;
}

int ServerFile::create() {
    DataFile& f = file_;
    if (!f.def().create)
        return refuse(NoCreateErr);
    if (f.isOpen())
        return refuse(IsOpenErr);
    if (!store_.usable()) {
        setErrorState(store_.problem());
        return errorCode();
    }
    // The BEGIN and COMMIT below are its own; inside the caller's transaction they would end that
    // one early.
    if (store_.inTransaction())
        return refuse(LogTransactionErr);
    const std::string& schema = store_.schema();
    // Every refusal after BEGIN goes through here: the ROLLBACK gives up the advisory lock and
    // undoes a half-made schema, and the first error is the one reported.
    const auto fail = [&](int code) {
        const ErrorState failure = lastError();
        (void)store_.runScript("ROLLBACK");
        setErrorState(failure);
        return code;
    };
    if (int code = store_.runScript("BEGIN"))
        return code;
    // Stations making the schema's tables at the same moment take turns; the second then finds
    // the table made.
    if (int code = store_.run("SELECT pg_advisory_xact_lock(hashtext($1))",
                              ServerParams().text("velmora create " + schema)))
        return fail(code);
    // Asked only after the lock is held, so the answers cannot be overtaken by another station's
    // create. They are, in order, the schema, the layout table, the placeholder table, the
    // notifying function and this file's table.
    ServerResult there;
    if (int code =
            store_.run("SELECT to_regnamespace($1) IS NOT NULL, to_regclass($2) IS NOT NULL, "
                       "to_regclass($3) IS NOT NULL, to_regprocedure($4) IS NOT NULL, "
                       "to_regclass($5) IS NOT NULL",
                       ServerParams()
                           .text("\"" + schema + "\"")
                           .text("\"" + schema + "\".x_layout")
                           .text("\"" + schema + "\".x_placeholders")
                           .text("\"" + schema + "\".x_changed()")
                           .text(serverTable(schema, f.def())),
                       &there)) {
        return fail(code);
    }
    if (there.text(0, 4) == "t") {
        (void)store_.runScript("ROLLBACK");
        return alreadyThere();
    }
    // What the schema shares is made by the first file made, and only what is missing: the
    // roles that edit a roster may make nothing there.
    const bool shared = there.text(0, 0) == "t" && there.text(0, 1) == "t" &&
                        there.text(0, 2) == "t" && there.text(0, 3) == "t";
    if (!shared) {
        if (int code = store_.runScript(serverSharedTablesSql(schema)))
            return fail(code);
    }
    // The roster's photo table and the word tables are made in the same transaction as the file,
    // so a created file has all its parts or none.
    if (int code = store_.runScript(serverCreateFileSql(schema, f.def()) +
                                    (f.id() == FileId::Roster ? serverPhotoTableSql(schema) : "") +
                                    serverWordsSql(schema, f.def())))
        return fail(code);
    // open() refuses a table without this row, so it is written before the COMMIT makes the table
    // visible to others. The file is left closed; open() comes next.
    if (int code = store_.run(
            "INSERT INTO \"" + schema + "\".x_layout (file, layout, version) VALUES ($1, $2, $3)",
            ServerParams()
                .text(label())
                .text(layoutSignature(f.def()))
                .number(ServerLayoutVersion)))
        return fail(code);
    if (int code = store_.runScript("COMMIT"))
        return code;
    return ok();
}

void ServerFile::close() {
    DataFile& f = file_;
    store_.forget(f);
    if (!f.isOpen())
        return;
    f.attached_ = false;
    f.current_ = 0;
    f.watched_ = f.watchNext_ = false;
    place(Order::None, -1, Anchor::Start);
}

int ServerFile::rebuildKeys() {
    if (file_.isOpen())
        return refuse(IsOpenErr);
    if (!store_.usable()) {
        setErrorState(store_.problem());
        return errorCode();
    }
    // All drops and creates run in one transaction, and PostgreSQL rolls back index changes like
    // any others: if one create fails, say on duplicate values in a unique key, the old indexes
    // remain.
    std::string sql = "BEGIN";
    for (const auto& [name, create] : serverIndexStatements(store_.schema(), file_.def()))
        sql += "; DROP INDEX IF EXISTS \"" + store_.schema() + "\".\"" + name + "\"; " + create;
    for (const auto& [name, create] : serverInternalIndexStatements(store_.schema(), file_.def()))
        sql += "; DROP INDEX IF EXISTS \"" + store_.schema() + "\".\"" + name + "\"; " + create;
    if (int code = store_.runScript(sql)) {
        const ErrorState failure = lastError();
        (void)store_.runScript("ROLLBACK");
        setErrorState(failure);
        return code;
    }
    // The words are rebuilt after the commit and only if it succeeded. A failure there is
    // reported, but the new key indexes stay.
    if (store_.runScript("COMMIT") != NoError || rebuildServerWords(store_, file_.def()) != NoError)
        return errorCode();
    return ok();
}

// --- reading --------------------------------------------------------------------------------

void ServerFile::place(Order order, int key, Anchor anchor, KeyTuple tuple, int64_t rowid) {
    // Every change of order passes here and starts afresh: range, word filter and page growth are
    // dropped. setRange() and keepWords() therefore have to follow setOrder() or reset(), not
    // precede them. The page itself is kept, as a read burst may still find the new place in it.
    order_ = order;
    key_ = order == Order::Key ? key : -1;
    anchor_ = anchor;
    tuple_ = std::move(tuple);
    rowid_ = rowid;
    rangeKey_ = -1;
    range_ = {};
    placed_ = true;
    words_ = nullptr;
    pageSize_ = 0;
}

void ServerFile::setOrder(int key) {
    place(Order::Key, key, Anchor::Start);
}

// The key's values are taken from the record now; changes to the record before the first read do
// not move the place.
void ServerFile::setOrderAtValue(int key) {
    place(Order::Key, key, Anchor::AtValue, keyTuple(file_.def(), key, file_.record_));
}

void ServerFile::setPhysicalOrder() {
    place(Order::Physical, -1, Anchor::Start);
}

// Tells whether the server can seek this range by an index. Only string fields qualify, and the
// field must be the key's first component unless the internal indexes are there to serve a later
// one.
bool ServerFile::rangeSeekable(int key, int field) const {
    const FileDef& def = file_.def();
    if (key < 0 || key >= static_cast<int>(def.keys.size()) || field < 0 ||
        field >= static_cast<int>(def.fields.size()) || def.fields[field].type != FieldType::String)
        return false;
    return def.keys[key].components.front() == field ||
           (internalIndexes_ && data::rangeSeekable(def, key, field));
}

// On false no range is in force and reads return the whole order, so the caller has to pick the
// rows itself. The value is trimmed and turned into UTF-8, the form it is compared in.
bool ServerFile::setRange(int key, int field, std::string_view value, bool notBlank) {
    placed_ = true;
    if (!rangeSeekable(key, field)) {
        rangeKey_ = -1;
        range_ = {};
        return false;
    }
    ReadRange range;
    range.kind = notBlank ? ReadRange::Kind::NotBlank : ReadRange::Kind::Equal;
    range.field = field;
    if (!notBlank)
        range.value = cp1252ToUtf8(trimRight(value));
    rangeKey_ = key;
    range_ = std::move(range);
    return true;
}

void ServerFile::clearRange() {
    placed_ = true;
    rangeKey_ = -1;
    range_ = {};
}

// A range counts only while its own key is the order being read. Set for another key, it stays
// stored but reads as no range.
const ReadRange& ServerFile::activeRange() const {
    static const ReadRange none;
    return order_ == Order::Key && key_ >= 0 && key_ == rangeKey_ ? range_ : none;
}

// Reads one page from the present place and leaves cursor_ just beside the row the caller takes
// next: one step in the reading direction lands on it.
int ServerFile::fetchPage(bool forward) {
    const FileDef& def = file_.def();
    ReadPart part = ReadPart::All;
    // take() leaves Anchor::After, so the following page begins beyond the last row handed out;
    // reset() leaves Anchor::AtPosition, so that row itself is included.
    switch (anchor_) {
        case Anchor::Start:
            part = ReadPart::All;
            break;
        case Anchor::AtValue:
            part = ReadPart::FromValue;
            break;
        case Anchor::After:
            part = ReadPart::AfterRow;
            break;
        case Anchor::AtPosition:
            part = ReadPart::FromRow;
            break;
    }
    // A list placed on a value fills its page from there, or from before it where the order
    // ends too soon: both sides come in one round trip.
    const bool window = part == ReadPart::FromValue && forward && key_ >= 0;
    // A new order (or the same one changed meanwhile) has its ends looked for next; read from
    // its start, only its last row is not on the page.
    const bool ends = (window || (part == ReadPart::All && forward && key_ >= 0)) && !pageCurrent();
    const bool marked = window || ends;
    const ReadRange& range = activeRange();
    // A range over a later component of the key is sought in the internal index, where the
    // components before it follow it: held equal, it is left out of the comparison with the
    // place, which must then lie within the range.  So is a range over the key's first
    // component: the server seeks a comparison of the whole key only from the range's edge.
    int held = -1;
    if (key_ >= 0 && part != ReadPart::All) {
        // With a key of two components, a place (m, x) and a range holding the second at x, the
        // position is 1 and the comparison is made on (m) alone. A key of one component is never
        // held, as nothing would be left to compare. A place outside the range keeps the whole
        // tuple.
        const KeyDef& k = def.keys[key_];
        const int at = rangeComponent(k, range);
        if ((at > 0 || (at == 0 && k.components.size() > 1)) &&
            static_cast<size_t>(at) < tuple_.size() && tuple_[at].isText &&
            compareNocase(trimRight(tuple_[at].text), range.value) == 0)
            held = at;
    }
    // The SQL builders number their parameters in this order: range value, place, record number,
    // rows before a window, page size, then the words. A change here needs the same change there.
    ServerParams params;
    if (range.kind == ReadRange::Kind::Equal)
        params.text(range.value);
    if (key_ >= 0 && part != ReadPart::All) {
        const KeyDef& k = def.keys[key_];
        KeyTuple bound = tuple_;
        if (held >= 0)
            bound.erase(bound.begin() + held);
        // A key that is not unique also binds the record number, which tells rows of equal key
        // apart; without it a page ending among them would skip some or repeat them. A start from
        // a value has no such row yet.
        bindServerTuple(params, bound, k.components.size() - (held >= 0 ? 1 : 0));
        if (part != ReadPart::FromValue && !k.unique)
            params.number(rowid_);
    } else if (key_ < 0 && part != ReadPart::All) {
        params.number(rowid_);
    }
    // Pages grow as a run goes on: 32, 128, 512, then 1024, where 4 * 512 = 2048 is cut. read()
    // sets the size back to 0 when it does not simply read on.
    pageSize_ = pageSize_ == 0 ? FirstPageRows : std::min(pageSize_ * 4, LastPageRows);
    if (window)
        params.number(FirstPageRows);
    params.number(pageSize_);
    // A search's text differs with its words: made for each page.
    const std::string words =
        words_ ? serverWordsCondition(store_.schema(), *words_, params) : std::string();
    // The text is the same for every page of an order: built once.
    static std::map<std::tuple<std::string, int, int, int, bool, int, int, bool, int, bool>,
                    std::string>
        texts;
    // The tuple must hold everything that alters the text. A new input to the builders that is
    // left out here would hand one order the statement of another.
    const auto shape =
        std::make_tuple(store_.schema(), static_cast<int>(def.id), key_, static_cast<int>(part),
                        forward, static_cast<int>(range.kind), range.field, window, held, ends);
    auto it = texts.find(shape);
    if (it == texts.end() && words.empty()) {
        it = texts
                 .emplace(
                     shape,
                     window ? serverWindowSql(store_.schema(), def, key_, range, held, {}, ends)
                     : ends ? serverStartSql(store_.schema(), def, key_, range)
                            : serverReadSql(store_.schema(), def, key_, part, forward, range, held))
                 .first;
    }
    page_ = Page();
    placed_ = false;
    // Noted before the statement is sent: a change heard while it runs makes the page stale, where
    // noting it afterwards could pass old rows as current.
    page_.generation = store_.generation(def.id);
    page_.burst = store_.burst();
    page_.order = order_;
    page_.key = key_;
    page_.range = range;
    page_.words = words_;
    const std::string searched =
        words.empty() ? std::string()
        : window      ? serverWindowSql(store_.schema(), def, key_, range, held, words, ends)
        : ends        ? serverStartSql(store_.schema(), def, key_, range, words)
               : serverReadSql(store_.schema(), def, key_, part, forward, range, held, words);
    // it is used only without a search, when the block above has made sure it points at a text;
    // with a search it may be the map's end.
    if (int code = store_.run(words.empty() ? it->second : searched, params, &page_.rows)) {
        page_ = Page();
        return code;
    }
    page_.count = page_.rows.rows();
    pageForward_ = forward;
    if (marked) {
        // The last column tells the parts, which come in their order.
        const int marker = 2 + static_cast<int>(def.fields.size()) + (def.hasMemo() ? 1 : 0);
        const auto is = [&](int row, WindowPart part) {
            return page_.rows.text(row, marker) == std::to_string(static_cast<int>(part));
        };
        // The order's first and last rows may come along outside the run. Take 66 rows: first, 32
        // before the value, 32 from it, last. firstRow becomes 0 and lead 1, lastRow becomes 65,
        // and count ends at 64, the run alone.
        if (page_.count > 0 && is(0, WindowPart::First)) {
            page_.firstRow = 0;
            page_.lead = 1;
            --page_.count;
        }
        if (page_.count > 0 && is(page_.lead + page_.count - 1, WindowPart::Last)) {
            page_.lastRow = page_.lead + page_.count - 1;
            --page_.count;
        }
        int before = 0;
        while (before < page_.count && is(page_.row(before), WindowPart::Before)) ++before;
        // Fewer rows than asked for means the order ended there. In the example above before is
        // 32, so neither end is reached, and cursor_ 31 puts the next forward read on the first
        // row from the value. Read from the start there are no rows before: atStart holds and
        // cursor_ is -1.
        page_.atStart = before < FirstPageRows;
        page_.atEnd = page_.count - before < pageSize_;
        cursor_ = before - 1;
        return NoError;
    }
    // A page of 20 rows where 32 were asked for has met the end of the order. With exactly 32 left
    // the end is not yet known, and the next fetch finds no rows.
    const bool short_ = page_.count < pageSize_;
    page_.descending = !forward;
    page_.atEnd = forward ? short_ : part == ReadPart::All;
    page_.atStart = forward ? part == ReadPart::All : short_;
    // A backward page is walked from count downwards, so its first step takes index count - 1;
    // descending records that its rows arrived in reverse.
    cursor_ = forward ? -1 : page_.count;
    return NoError;
}

// The page serves only the same order, key, filter and range, with nothing changed since. The
// range is compared by its contents, so setting the same one again keeps the page.
bool ServerFile::pageCurrent() {
    if (page_.order != order_ || page_.key != key_ || page_.words != words_ ||
        page_.generation != store_.generation(file_.id()))
        return false;
    const ReadRange& range = activeRange();
    return page_.range.kind == range.kind && page_.range.field == range.field &&
           page_.range.value == range.value;
}

bool ServerFile::pageShared() const {
    return store_.inBurst() && page_.burst == store_.burst();
}

// Tries to meet a new place with the rows at hand. The start needs a page that reaches that end of
// the order; a position needs its row on the page. A place on a value always returns false and is
// fetched.
bool ServerFile::placeInPage(bool forward) {
    if (anchor_ == Anchor::Start) {
        if (!(forward ? page_.atStart : page_.atEnd))
            return false;
        cursor_ = forward ? -1 : page_.count;
        return true;
    }
    if (anchor_ != Anchor::AtPosition)
        return false;
    for (int i = 0; i < page_.count; ++i) {
        const int row = page_.row(i);
        if (page_.rows.number(row, 0) != rowid_)
            continue;
        if (key_ >= 0) {
            // The record is where the position says only with the key it had there.
            if (!scratch_)
                scratch_ = std::make_unique<Record>(file_.def());
            readServerRow(page_.rows, row, file_.def(), *scratch_);
            if (keyTuple(file_.def(), key_, *scratch_) != tuple_)
                return false;
        }
        cursor_ = forward ? i - 1 : i + 1;
        return true;
    }
    return false;
}

// Without `stored` the row goes into the file's own record; with it the row goes into the scratch
// record and the callback, and the program's fields stay as they are. The end of the order is
// NoRecordErr.
int ServerFile::read(bool forward, const std::function<void(const StoredRow&)>* stored) {
    DataFile& f = file_;
    if (!f.isOpen())
        return refuse(FileNotOpenErr);
    if (order_ == Order::None)
        return refuse(NoRecordErr);
    // Reading on in the page's direction takes what it holds; a new place, or turning back,
    // only within the read burst that read it.
    bool inPage = false;
    if (pageCurrent()) {
        if (placed_ && pageShared() && endInPage(forward, stored))
            return ok();
        inPage = placed_ ? pageShared() && placeInPage(forward)
                         : pageForward_ == forward || pageShared();
    }
    if (!inPage) {
        // A fetch for a new place or a turn starts again with a small page; only the fetch further
        // down, which reads on, lets the size grow.
        pageSize_ = 0;
        if (int code = fetchPage(forward))
            return code;
    }
    placed_ = false;
    int next = cursor_ + (forward ? 1 : -1);
    if (next < 0 || next >= page_.count) {
        // A page that already knows it holds the end answers without asking the server.
        if (forward ? page_.atEnd : page_.atStart)
            return refuse(NoRecordErr);
        if (int code = fetchPage(forward))
            return code;
        // fetchPage() has set cursor_ anew, so the index is worked out again. No row now means the
        // previous page ended exactly at the end of the order.
        next = cursor_ + (forward ? 1 : -1);
        if (next < 0 || next >= page_.count)
            return refuse(NoRecordErr);
    }
    cursor_ = next;
    take(page_.row(next), stored);
    return ok();
}

// Answers a jump to the first or last row from the extra row that came with a page. It applies
// only when that row lies outside the run; otherwise placeInPage() finds it there. Since take()
// leaves Anchor::After and placed_ stays set, the next read fetches from that row.
bool ServerFile::endInPage(bool forward, const std::function<void(const StoredRow&)>* stored) {
    const int end = forward ? page_.firstRow : page_.lastRow;
    if (anchor_ != Anchor::Start || end < 0 || (forward ? page_.atStart : page_.atEnd))
        return false;
    take(end, stored);
    return true;  // still placed: the cursor is not on a row of the run
}

// Moves the place onto the row just read: its number, and its key values when reading by key. The
// callback runs last, when the place is already set.
void ServerFile::take(int row, const std::function<void(const StoredRow&)>* stored) {
    DataFile& f = file_;
    if (stored && !scratch_)
        scratch_ = std::make_unique<Record>(f.def());
    Record& into = stored ? *scratch_ : f.record_;
    const RowRead read = readServerRow(page_.rows, row, f.def(), into);
    f.took(read);
    anchor_ = Anchor::After;
    rowid_ = read.rowid;
    if (key_ >= 0)
        tuple_ = keyTuple(f.def(), key_, into);
    if (stored)
        (*stored)(StoredRow(f.def(), into, read.rowid));
}

// Reads a single record without touching order, place or page, so a lookup between two reads does
// not disturb the sequence. No row gives the code the caller chose.
int ServerFile::fetchOne(const std::string& sql, const ServerParams& params, int whenNone) {
    ServerResult rows;
    if (int code = store_.run(sql, params, &rows))
        return code;
    if (rows.rows() == 0)
        return refuse(whenNone);
    file_.took(readServerRow(rows, 0, file_.def(), file_.record_));
    return ok();
}

int ServerFile::get(int key) {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    const KeyDef& k = file_.def().keys[key];
    // An optional key leaves out records whose components are all blank, so a blank value cannot
    // be found through it and the server is not asked.
    KeyTuple tuple = keyTuple(file_.def(), key, file_.record_);
    if (k.opt && tupleIsBlank(tuple))
        return refuse(RecordNotFoundErr);
    ServerParams params;
    bindServerTuple(params, tuple, tuple.size());
    return fetchOne(serverEqualKeySql(store_.schema(), file_.def(), key), params,
                    RecordNotFoundErr);
}

int ServerFile::getByNumber(int64_t recordNumber) {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    // Number 0 means no record: the current one is let go without a statement, and the record's
    // fields are left alone.
    if (recordNumber == 0) {
        file_.current_ = 0;
        file_.watched_ = file_.watchNext_ = false;
        return ok();
    }
    return fetchOne(serverByRowidSql(store_.schema(), file_.def()),
                    ServerParams().number(recordNumber), RecordNotFoundErr);
}

// Only the record number in the position is used, so the record is found even if its key has
// changed since, and the reading place does not move.
int ServerFile::reget(std::string_view position) {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    auto pos = decodePosition(file_.def(), position);
    if (!pos)
        return refuse(RecordNotFoundErr);
    return getByNumber(pos->rowid);
}

// Sets the place and reads nothing; the next read does. A position without a key leads back to the
// physical order.
int ServerFile::reset(std::string_view position) {
    auto pos = decodePosition(file_.def(), position);
    if (!pos)
        return refuse(RecordNotFoundErr);
    place(pos->key >= 0 ? Order::Key : Order::Physical, pos->key, Anchor::AtPosition,
          std::move(pos->tuple), pos->rowid);
    return ok();
}

// --- writing --------------------------------------------------------------------------------

int ServerFile::refuseWithoutCurrent() {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    if (file_.current_ == 0)
        return refuse(NoRecordErr);
    return NoError;
}

int ServerFile::add(bool placeholder) {
    DataFile& f = file_;
    if (!f.isOpen())
        return refuse(FileNotOpenErr);
    if (!wordsKept_)
        return refuse(BadKeyErr);  // its words could not be kept
    store_.beforeWrite(f);
    // Parameters go in as the insert numbers them: the record, then the placeholder's file and
    // holder key, then the words. The holder key is the one the session keeps locked, which is how
    // others see whether the program still runs.
    ServerParams params;
    bindServerRecord(params, f.def(), f.record_);
    if (placeholder)
        params.text(label()).number(store_.holderKey());
    if (int code = bindServerWords(params, f.def(), f.record_))
        return code;
    // The words' parameters begin right after the insert's own: if those were 12, the first would
    // be $13. The words go in with the record's own statement, so neither is stored without the
    // other.
    const std::string words = serverWordsWriteSql(store_.schema(), f.def(), "added",
                                                  serverInsertParams(f.def(), placeholder) + 1,
                                                  /*replace=*/false);
    ServerResult added;
    if (int code = store_.run(serverInsertSql(store_.schema(), f.def(), placeholder, words), params,
                              &added))
        return code;
    f.current_ = added.number(0, 0);
    f.watched_ = f.watchNext_ = false;
    return ok();
}

int ServerFile::put() {
    DataFile& f = file_;
    if (int refused = refuseWithoutCurrent())
        return refused;
    if (!wordsKept_)
        return refuse(BadKeyErr);  // its words could not be kept
    store_.beforeWrite(f);
    const bool watched = f.watched_;
    // Under watch the revision last seen is bound after the record number and the update matches
    // only that revision, so another station's rewrite leaves it with no row instead of being
    // overwritten.
    ServerParams params;
    bindServerRecord(params, f.def(), f.record_);
    params.number(f.current_);
    if (watched)
        params.number(f.watchedRevision_);
    params.text(label());
    if (int code = bindServerWords(params, f.def(), f.record_))
        return code;
    const std::string words =
        serverWordsWriteSql(store_.schema(), f.def(), "written",
                            serverUpdateParams(f.def(), watched) + 1, /*replace=*/true);
    ServerResult written;
    if (int code =
            store_.run(serverUpdateSql(store_.schema(), f.def(), watched, words), params, &written))
        return code;
    // Nothing matched: the record is gone, or (under watch) another station rewrote it.
    if (written.rows() == 0)
        return refuse(watched ? RecordChangedErr : RecordNotFoundErr);
    f.watchedRevision_ = written.number(0, 0);  // our own write is not someone else's change
    return ok();
}

int ServerFile::remove() {
    DataFile& f = file_;
    if (int refused = refuseWithoutCurrent())
        return refused;
    store_.beforeWrite(f);
    const bool watched = f.watched_;
    ServerParams params;
    params.number(f.current_);
    if (watched)
        params.number(f.watchedRevision_);
    params.text(label());
    ServerResult removed;
    if (int code = store_.run(serverDeleteSql(store_.schema(), f.def(), watched), params, &removed))
        return code;
    // Unlike the update, which returns a row only for a match, the delete answers with a count, so
    // zero is looked for in the value and not in the number of rows.
    if (removed.number(0, 0) == 0)
        return refuse(watched ? RecordChangedErr : RecordNotFoundErr);
    f.current_ = 0;
    f.watched_ = false;
    return ok();
}

int ServerFile::empty() {
    DataFile& f = file_;
    if (!f.isOpen())
        return refuse(FileNotOpenErr);
    store_.beforeWrite(f);
    if (int code =
            store_.run(serverEmptySql(store_.schema(), f.def()),
                       ServerParams().text(label()).text(serverTable(store_.schema(), f.def()))))
        return code;
    f.current_ = 0;
    f.watched_ = false;
    return ok();
}

int ServerFile::addBulk(const std::function<bool(Record&)>& produce) {
    DataFile& f = file_;
    if (!f.isOpen())
        return refuse(FileNotOpenErr);
    // Inside the caller's transaction the load is part of it, and so is its failure: the
    // caller rolls back.  Otherwise it is a transaction of its own.
    const bool own = !store_.inTransaction();
    if (!wordsKept_)
        return refuse(BadKeyErr);  // their words could not be kept
    if (own && store_.begin(DefaultLockSeconds, {&f}) != NoError)
        return errorCode();
    store_.beforeWrite(f);
    const std::string sql = serverCopySql(store_.schema(), f.def());
    // Rows are sent once 8 * 1048576 = 8388608 bytes have gathered, so memory holds about one
    // chunk, over by at most one row, however long the load is.
    constexpr size_t ChunkBytes = size_t{8} << 20;
    std::string rows;
    int code = NoError;
    // Models are loaded with their words, which need their record numbers first.
    const bool words = keepsWordIndex(f.def());
    ServerWordsLoad load(store_, f.def());
    // The code is tested before produce(), so no further record is asked for after a failure.
    // produce() fills the file's own record and ends the load by returning false.
    while (code == NoError && produce(f.record_)) {
        if (words) {
            code = load.add(f.record_);
            continue;
        }
        appendCopyRow(f.def(), f.record_, rows);
        if (rows.size() >= ChunkBytes) {
            code = store_.copyIn(sql, rows);
            rows.clear();
        }
    }
    if (code == NoError && !rows.empty())
        code = store_.copyIn(sql, rows);
    if (code == NoError && words)
        code = load.finish();
    if (own && code == NoError)
        code = store_.commit();
    if (own && code != NoError) {
        // rollback() sets an error state of its own, so the cause is kept around it. After a
        // failed commit() the transaction is already over and the rollback does nothing.
        const ErrorState failure = lastError();
        store_.rollback();
        setErrorState(failure);
    }
    if (code != NoError)
        return code;
    f.current_ = 0;
    return ok();
}

int ServerFile::placeholders(std::vector<DataFile::Placeholder>* out) {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    ServerResult rows;
    if (int code = store_.run(serverPlaceholdersSql(store_.schema()), ServerParams().text(label()),
                              &rows)) {
        return code;
    }
    // Rows are added to `out` without clearing it first, so a caller that reuses its vector has to
    // empty it.
    for (int i = 0; i < rows.rows(); ++i) {
        DataFile::Placeholder p;
        p.recordNumber = rows.number(i, 0);
        p.holder.host = store_.describe();
        p.holder.token = std::string(rows.text(i, 1));
        p.holderEnded = rows.text(i, 2) == "t";
        out->push_back(std::move(p));
    }
    return ok();
}

int ServerFile::removeAbandonedPlaceholders(int* removed) {
    if (removed)
        *removed = 0;
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    store_.beforeWrite(file_);
    // Nobody waits for this: a table another station is writing keeps them for a later open.
    const bool own = !store_.inTransaction();
    // The short timeout is local to this transaction. Inside the caller's transaction the
    // statement runs under the caller's own timeout, and a failure is the caller's to roll back.
    if (own && store_.runScript(std::string("BEGIN; SET LOCAL lock_timeout = '") +
                                SweepLockTimeout + "'") != NoError) {
        return errorCode();
    }
    ServerResult gone;
    int code = store_.run(serverRemoveAbandonedSql(store_.schema(), file_.def()),
                          ServerParams().text(label()), &gone);
    if (own)
        (void)store_.runScript(code == NoError ? "COMMIT" : "ROLLBACK");
    if (code != NoError)
        return code;
    // The sweep may have taken the very record this file stood on; its number must not stay
    // current, or a later put would look for a row that is gone.
    for (int i = 0; i < gone.rows(); ++i) {
        if (file_.current_ == gone.number(i, 0))
            file_.current_ = 0;
    }
    if (removed)
        *removed = gone.rows();
    return ok();
}

int ServerFile::writeBeside(const std::function<int()>& write) {
    DataFile& f = file_;
    if (int refused = refuseWithoutCurrent())
        return refused;
    store_.beforeWrite(f);
    const bool watched = f.watched_;
    // Inside the caller's transaction a savepoint of its own keeps that transaction usable when
    // this part fails.
    const bool own = !store_.inTransaction();
    // Work kept beside the record, such as its photos, is written by the callback between this
    // line and the COMMIT or RELEASE, so it is stored together with the record's new revision or
    // not at all.
    if (int code = store_.runScript(own ? "BEGIN" : "SAVEPOINT x_beside"))
        return code;
    ServerParams params;
    params.number(f.current_);
    if (watched)
        params.number(f.watchedRevision_);
    // The revision is renewed before the callback runs: the update locks the row until the
    // transaction ends, so another station's write of it waits, and stations watching the record
    // find it changed.
    ServerResult touched;
    int code = store_.run("UPDATE " + serverTable(store_.schema(), f.def()) +
                              " SET rev = DEFAULT WHERE rowid = $1::bigint" +
                              (watched ? " AND rev = $2::bigint" : "") + " RETURNING rev",
                          params, &touched);
    // Nothing matched: the record is gone, or (under watch) another station rewrote it.
    if (code == NoError && touched.rows() == 0)
        code = refuse(watched ? RecordChangedErr : RecordNotFoundErr);
    if (code == NoError)
        code = write();
    if (code == NoError)
        code = store_.runScript(own ? "COMMIT" : "RELEASE SAVEPOINT x_beside");
    if (code != NoError) {
        // ROLLBACK TO undoes the work but leaves the savepoint defined, so it is released as well;
        // the caller's transaction can then go on. The failure is kept across these scripts.
        const ErrorState failure = lastError();
        (void)store_.runScript(own ? "ROLLBACK"
                                   : "ROLLBACK TO SAVEPOINT x_beside; RELEASE SAVEPOINT x_beside");
        setErrorState(failure);
        return code;
    }
    f.watchedRevision_ = touched.number(0, 0);  // our own write is not someone else's change
    return ok();
}

// --- questions ------------------------------------------------------------------------------

int ServerFile::matchWords(const WordSearch& search, std::vector<int64_t>* numbers) {
    numbers->clear();
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    if (!keepsWordIndex(file_.def()) || !wordsKept_)
        return refuse(BadKeyErr);  // a rebuild of the keys makes it
    return matchServerWords(store_, file_.def(), search, numbers);
}

int ServerFile::prepareWords(WordFilter& filter, const WordSearch& search) {
    // Set to match nothing before any check, so a refused or failed search cannot leave the filter
    // with the rows of an earlier one.
    filter.keepNone();
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    if (!keepsWordIndex(file_.def()) || !wordsKept_)
        return refuse(BadKeyErr);
    return prepareServerWords(store_, file_.def(), filter, search) == NoError ? ok() : errorCode();
}

void ServerFile::keepWords(const WordFilter* filter) {
    // A filter that lets everything through is dropped, so reading uses the texts built once per
    // order. Only the pointer is kept: the filter must outlive the reading, or be replaced by
    // another order or keepWords(nullptr).
    words_ = filter && filter->plan() != WordFilter::Plan::All ? filter : nullptr;
    placed_ = true;
    pageSize_ = 0;
}

int ServerFile::checkWords(std::string* detail) {
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    return checkServerWords(store_, file_.def(), detail);
}

// 0 stands both for an empty file and for a failure; the error state tells them apart.
int64_t ServerFile::records() {
    if (!file_.isOpen()) {
        setError(FileNotOpenErr);
        return 0;
    }
    ServerResult rows;
    if (store_.run(serverCountSql(store_.schema(), file_.def()), &rows) != NoError)
        return 0;
    return rows.number(0, 0);
}

int ServerFile::totalsBy(int field, std::span<const int> summed, std::vector<GroupTotals>& groups) {
    groups.clear();
    const FileDef& def = file_.def();
    if (!file_.isOpen())
        return refuse(FileNotOpenErr);
    // Indexes are checked here because the SQL is built from these fields' names: the group must
    // be a string field and each sum a decimal one.
    const auto fits = [&](int index, FieldType type) {
        return index >= 0 && index < static_cast<int>(def.fields.size()) &&
               def.fields[index].type == type;
    };
    if (!fits(field, FieldType::String) || !std::all_of(summed.begin(), summed.end(), [&](int i) {
            return fits(i, FieldType::Decimal);
        })) {
        return refuse(InvalidDataFileErr);
    }
    ServerResult rows;
    if (int code = store_.run(serverTotalsSql(store_.schema(), def, field,
                                              std::vector<int>(summed.begin(), summed.end())),
                              &rows)) {
        return code;
    }
    for (int r = 0; r < rows.rows(); ++r) {
        GroupTotals g;
        // The group's value goes through a blank buffer of the field's own size, so it comes out
        // as the field itself would hold it, without trailing blanks, and can be compared with
        // one.
        std::string single(static_cast<size_t>(def.fields[field].size), ' ');
        storeText(rows.text(r, 0), std::span<char>(single.data(), single.size()));
        g.value = std::string(trimRight(single));
        g.records = rows.number(r, 1);
        // Column 0 is the value and column 1 the count, so the first sum is in column 2 and the
        // second in column 3. Each comes as an integer and is paired with the decimal places of
        // its field.
        for (size_t i = 0; i < summed.size(); ++i)
            g.sums.emplace_back(rows.number(r, static_cast<int>(i) + 2),
                                def.fields[summed[i]].places);
        groups.push_back(std::move(g));
    }
    return ok();
}

bool ServerFile::duplicate(int key) {
    const FileDef& def = file_.def();
    if (!file_.isOpen() || !def.keys[key].unique)
        return false;
    KeyTuple tuple = keyTuple(def, key, file_.record_);
    if (def.keys[key].opt && tupleIsBlank(tuple))
        return false;
    ServerParams params;
    bindServerTuple(params, tuple, tuple.size());
    // The current record's number goes along so that a record being changed is not taken for its
    // own duplicate; it is 0 when there is none.
    params.number(file_.current_);
    ServerResult rows;
    // A statement that fails gives false as well, so false alone does not prove the value is free;
    // the unique index decides when the record is written.
    return store_.run(serverDuplicateSql(store_.schema(), def, key), params, &rows) == NoError &&
           rows.rows() > 0;
}

}  // namespace velmora::data
