#pragma once
// The record store: the program's indexed record files, each one SQLite database in the data
// directory.  One process-wide connection attaches a file while some instance has it open, and
// keeps it attached after the last has closed it, so that opening it again while nothing has
// touched it costs next to nothing (store_kept_files.h).
// A store made for a database server keeps the same files as tables there instead, with the
// same operations, orders and error codes (server_store.h).
//
// Every operation returns an error code (0 = success) and leaves it, with its text, in
// lastError() for the caller to test at once.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/errors.h"
#include "data/program_identity.h"
#include "data/record.h"
#include "data/stored_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::data {

class DataFile;
class WordFilter;
struct RowRead;
struct WordSearch;
class ServerStore;
class ServerFile;

// A roster on a database server instead of in a folder.
struct ServerHome {
    // A libpq connection string or URI ("postgresql://club-pc/velmora", "service=club").  The
    // password comes from ~/.pgpass or the service file, never from here.
    std::string conninfo;
    // The schema that holds the five tables.
    std::string schema = "velmora";
};

// One group of DataFile::totalsBy: the records whose field holds one value, as a key on the
// field tells values apart (letter case of A to Z and blanks at the end do not count).
struct GroupTotals {
    // Single-byte text as the record buffer holds it, without trailing blanks: of the group's
    // spellings the first in character-code order ("BOXCAR" before "Boxcar" before "boxcar").
    std::string value;
    int64_t records = 0;
    std::vector<Decimal> sums;  // one for each summed field, exact, with the field's places
};

// Data-file extension; "ROSTER" lives in "ROSTER.vdb".
inline constexpr std::string_view DataFileExtension = ".vdb";

// What SQLite may keep of each attached file: a page cache.  velmora-data's check reads with
// the same cache.
inline constexpr int StoreCacheKiB = 32768;
// The check alone also reads through a memory map, which saves it a copy of every page.  The
// program's files do not: the data folder may be shared over a network, where a mapping is not
// kept in step with another workstation's writes the way ordinary reads under a lock are.
inline constexpr int64_t CheckMapBytes = int64_t{1} << 30;

// Whether a create() failed only because the file is there: another station may have made it
// since this one found it missing, and it is to be opened like any other.
inline bool createFoundFile(const ErrorState& e = lastError()) {
    return e.code == FileSystemErr && e.osCode == OsErrorBase + 80;
}

// Told how far the making of a file's word index on its first open has come: `done` of `total`
// models.  False stops it: everything it made is undone, the file left as it was (the open goes
// on, and the next open begins again).
using IndexProgress = std::function<bool(int64_t done, int64_t total)>;

class Store {
  public:
    // The store of the process, over the current directory unless setDirectory() named another
    // before its first use.
    static Store& instance();
    static void setDirectory(std::string directory);
    // Makes the process's store one on a server; before its first use.
    static void setServer(ServerHome home);
    // What setServer() named; nullptr when the process's store is a folder's.
    static const ServerHome* configuredServerHome();

    explicit Store(std::string directory);
    // A store on a database server; its directory is the current one (for the export file).
    explicit Store(const ServerHome& home);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The data folder as an absolute path.
    const std::string& directory() const { return directory_; }
    // The server's part, when the store is on a server; nullptr for a folder.
    ServerStore* server() const { return server_.get(); }
    // The server the store is on; nullptr for a folder.
    const ServerHome* serverHome() const;
    // Where the records are, for the user: the folder, or the server and database.
    std::string homeName() const;
    // On a server, other stations' changes come as notifications: the socket they arrive on
    // (-1 for a folder, or while there is no connection), and the files they changed since
    // the last call (reading the socket, never waiting).
    int changeSocket() const;
    std::vector<FileId> takeChangedFiles();
    std::string pathOf(const FileDef& def) const;

    // Whether the folder's velmora.main, which makes a commit over two files atomic, can be
    // used.  When it cannot, every open, creation and key rebuild refuses with the reason
    // mainProblem() keeps, so that nothing is written without it.
    bool mainUsable() const;
    const ErrorState& mainProblem() const;
    // "velmora.main", for messages.
    static std::string mainFileName();

    // Groups the changes to `files` (each already open).  Each file is locked for writing,
    // waiting at most `timeoutSeconds` for another station to let go; when a lock cannot be
    // had the error is 48 and no transaction is started.
    int beginTransaction(int timeoutSeconds, std::initializer_list<DataFile*> files);
    int commit();
    int rollback();  // does nothing when no transaction is open
    bool inTransaction() const;

    // Called while an older file's word index is made on its first open (none: not told).
    void setIndexProgress(IndexProgress progress);

    // Lets the archiver see this program as gone from the folder, for a restore it starts
    // itself; the next open of a data file takes the presence again.  False, and nothing
    // released, while a data file is open or a transaction runs.
    bool releaseFolder();

    // Implementation detail shared with DataFile.
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    void endTransaction(bool rolledBack);

    std::string directory_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<ServerStore> server_;
};

// A run of reads within one event (a page of a list, an export, a batch of a report): the
// reads share one read lock instead of taking and dropping it for each record.  The lock is
// given up every few hundred reads, before any write and when the burst ends, so other
// stations' writers wait a moment at most.  Bursts nest.
class ReadBurst {
  public:
    explicit ReadBurst(Store& store = Store::instance());
    ~ReadBurst();
    ReadBurst(const ReadBurst&) = delete;
    ReadBurst& operator=(const ReadBurst&) = delete;

  private:
    Store& store_;
};

// One instance of a data file: its open state, record buffer, current record and place in a
// read order.  Shared files have one instance for the whole program; per-thread files one for
// every procedure thread.
class DataFile {
  public:
    explicit DataFile(FileId id, Store& store = Store::instance());
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const FileDef& def() const { return *def_; }
    FileId id() const { return def_->id; }
    Store& store() { return *store_; }
    Record& record() { return record_; }
    const Record& record() const { return record_; }

    // --- Opening -------------------------------------------------------------------------
    // Opens for shared reading and writing.  2 the file does not exist, 32 it is locked,
    // 46 its keys must be rebuilt, 47 its stored layout differs from the declared one,
    // 52 this instance is already open, 53 not a data file, 90 an operating-system failure.
    int open();
    // Makes an empty file with all keys (and the memo).  Fails on a file without the create
    // attribute (54) and on an existing file (90, "File Already Exists"), also when another
    // station made it a moment before: the caller then opens that one.
    int create();
    void close();
    bool isOpen() const { return attached_; }
    // Drops and rebuilds every key from the records.  The file must not be open, by this
    // instance or another (52).
    int rebuildKeys();
    // The name used in messages: the base name the file is opened under ("ROSTER").
    std::string name() const;
    // Passes a storage option.  "Recover=N": the next open waits up to N seconds for a lock
    // that another program holds (a lock of a program that stopped is released by then).
    int send(std::string_view setting);

    // --- Reading in order ----------------------------------------------------------------
    // The next read starts at the beginning (next) or end (previous) of the key's order.
    void setOrder(int key);
    // The next forward read returns the first record whose key is equal to or after the key
    // value now in the buffer; a backward read the last one equal to or before it.
    void setOrderAtValue(int key);
    // Physical order (record numbers).
    void setPhysicalOrder();
    // Restricts the reads in the order of `key` to the records whose string `field` equals
    // `value` (single-byte text; compared as the key compares, letter case aside, trailing
    // blanks ignored), or, with notBlank, is not blank.  Every read stays one seek.  False,
    // and no restriction, where the store cannot seek it (rangeSeekable()); the reader then
    // decides on every record itself.  It holds for the reads from the place last set (by
    // setOrder, setOrderAtValue or reset, which must come first) until the next place, so
    // that no other reader of a shared instance inherits it.
    bool setRange(int key, int field, std::string_view value, bool notBlank = false);
    void clearRange();
    bool rangeSeekable(int key, int field) const;
    // Reads the next / previous record of the order into the buffer; 33 at either end.
    int next();
    int previous();
    // The next record of the order handed to `use` as the file stores it, the buffer left as it
    // is (the record is the current one all the same); for passes that only copy records out.
    int nextStored(const std::function<void(const StoredRow&)>& use);
    // The reads from the place last set until the next fill only the fields `wanted` marks
    // (a flag for each field, then one for the memo); the rest of the buffer keeps what it
    // held.  For a reader that looks at a few fields of many records, as a list does; null:
    // every field.  `wanted` must outlive the reads.
    void readFields(const std::vector<bool>* wanted);

    // --- Direct reads --------------------------------------------------------------------
    // Reads the first record whose key equals the key value in the buffer; 35 when none.
    int get(int key);
    // Reads by record number; number 0 clears the current record (the next put is an add).
    int getByNumber(int64_t recordNumber);
    // The next read remembers the record's revision, so that a later put reports 89 when
    // another station has changed (or removed) the record since.
    void watch();
    // Reads again the record at a position taken by position(); 35 when it is gone.
    int reget(std::string_view position);

    // --- Positions -----------------------------------------------------------------------
    // Opaque text (at most 512 characters) for the current record in a key's order
    // (the key value in the buffer and the record number) or in physical order (key < 0).
    // Empty when there is no current record.
    std::string position(int key = -1) const;
    // The same for the record `recordNumber` whose key value is the one in `record`.
    std::string position(int key, int64_t recordNumber, const Record& record) const;
    // Sets the order back to a position; the next read either way returns that record first
    // when it still exists, otherwise its neighbour in that direction.
    int reset(std::string_view position);
    // Record number of the current record; 0 when none.
    int64_t recordNumber() const { return current_; }

    // --- Writing -------------------------------------------------------------------------
    // Appends the buffer as a new record and makes it the current one; 40 on a unique key.
    int add();
    // Writes the buffer over the current record; 40 on a unique key, 89 when it was read
    // under watch and another station changed it since, 33 when there is no current record.
    int put();
    // Deletes the current record.
    int remove();
    // Removes every record.
    int empty();
    // Adds the records `produce` fills into the buffer until it returns false, building the
    // keys once at the end (for loading large files).  In a transaction of its own, or as part
    // of the caller's, who then rolls back when it fails.
    int addBulk(const std::function<bool(Record&)>& produce);

    // --- Placeholders --------------------------------------------------------------------
    // Adds the buffer as a placeholder: a record written ahead to hold its place (a new
    // model's number while its form is open), marked as this program's until it is written
    // (put) or removed.  A program that finds it after this one has ended may remove it.
    int addPlaceholder();
    struct Placeholder {
        int64_t recordNumber = 0;
        ProgramIdentity holder;
        bool holderEnded = false;
    };
    // Every placeholder of the file.
    int placeholders(std::vector<Placeholder>* out);
    // Removes the placeholders whose program has ended, records and marks, in one change.
    int removeAbandonedPlaceholders(int* removed = nullptr);

    // --- Questions -----------------------------------------------------------------------
    int64_t records();
    // A mark that moves whenever the file's records may have changed since it was taken: a
    // write of this program (through any instance) or a commit of another station's.  Taken
    // inside a read burst it stands for what the burst reads.  False where the store cannot
    // tell (a file on a server): then anything may have changed.
    struct ChangeMark {
        int64_t others = 0;
        int64_t ours = 0;
        friend bool operator==(const ChangeMark&, const ChangeMark&) = default;
    };
    bool changeMark(ChangeMark* mark);
    // One pass over the records: for each group of the string field `field`'s values (see
    // GroupTotals), the number of records and the sums of the decimal fields `summed`, in the
    // order of the groups' values.  36 when the fields are not of those types.
    int totalsBy(int field, std::span<const int> summed, std::vector<GroupTotals>& groups);

    // The record numbers, ascending, of the records the word index finds for a search parsed by
    // parseWords() (word_search.h), never built by hand from a user's text.
    // 46 when the file has no word index (yet): rebuilding the keys makes it.
    int matchWords(const WordSearch& search, std::vector<int64_t>* numbers);
    // Whether the word index holds exactly the words of the records; 46 and `detail` saying how
    // when it does not (or is missing).
    int checkWords(std::string* detail);
    // Prepares `filter` for the words of `search` (word_filter.h); 46 without a word index.
    int prepareWords(WordFilter& filter, const WordSearch& search);
    // Keeps the reads in a key's order to the models `filter` finds (null: all), as setRange
    // restricts them: from the place last set until the next.  `filter` must outlive the reads.
    void keepWords(const WordFilter* filter);
    // Whether the buffer's value of a unique key is held by another record than the current.
    bool duplicate(int key);

    // --- Beside the records ---------------------------------------------------------------
    // For what the store keeps beside a file's records in tables of its own (store_photos.h).
    // `read` runs on the connection, given the file's schema name, under the reads' lock (a
    // read burst's, when one runs); it returns a store code.
    int readBeside(const std::function<int(sqlite3*, const std::string& schema)>& read);
    // `write` changes what belongs to the current record, in one savepoint with a new revision
    // of the record, so that a watch sees it as a change of the record: 89 when the record was
    // read under watch and another station changed it since (or changed what belongs to it),
    // 33 when there is no current record.
    int writeBeside(const std::function<int(sqlite3*, const std::string& schema)>& write);
    // The same on a database server, where `write` sends its statements itself (server_photos.h).
    int writeBesideOnServer(const std::function<int()>& write);

    // Implementation detail shared with Store.
    struct Cursor;
    // The current record as far as put and remove are concerned.
    struct CurrentRecord {
        int64_t number = 0;
        bool watched = false;
        int64_t revision = 0;
    };

  private:
    friend class Store;
    friend struct Store::Impl;
    friend class ServerStore;
    friend class ServerFile;
    CurrentRecord currentRecord() const { return {current_, watched_, watchedRevision_}; }
    void restoreCurrentRecord(const CurrentRecord& c) {
        current_ = c.number;
        watched_ = c.watched;
        watchedRevision_ = c.revision;
    }
    void beforeWrite();  // ends a read burst; remembers the current record for a roll-back
    int readRelative(bool forward, const std::function<void(const StoredRow&)>* stored = nullptr);
    int readRecord(int64_t rowid);
    int fetch(sqlite3_stmt* stmt, int whenNone);  // steps a read into the buffer
    void took(const RowRead& row);                // the row read is the current record
    // `revision` > 0: the record's new revision, bound after the fields.
    int writeCurrent(const std::string& sql, bool withFields, int64_t revision = 0);
    int refuseWithoutCurrent();  // 37 not open, 33 no current record
    int addRecord(bool placeholder);
    // Runs `write` in a savepoint of its own: all of it is written, or none.
    int inSavepoint(const std::function<int()>& write);
    int takeRevision(int64_t* revision);
    // A statement on the store's own tables, which a file of the earlier version gets first.
    sqlite3_stmt* ownStatement(int shape, std::string (*build)(const std::string&));
    int runOwn(sqlite3_stmt* stmt);
    int forgetPlaceholder(int64_t recordNumber);
    int failed();  // maps the connection's last failure and remembers damaged files
    // Refuses to touch the file without a usable velmora.main, or when something other than
    // a plain file has its name.
    int refuseUnsafeOpen(const std::string& path);

    const FileDef* def_;
    Store* store_;
    Record record_;
    bool attached_ = false;
    bool internalIndexes_ = false;  // the open file holds the store's own indexes
    int recoverSeconds_ = 0;
    int64_t current_ = 0;  // record number last read or written
    bool watchNext_ = false;
    bool watched_ = false;  // the current record was read under watch
    int64_t watchedRevision_ = 0;
    std::unique_ptr<Cursor> cursor_;
    std::unique_ptr<ServerFile> server_;  // on a server store
};

}  // namespace velmora::data
