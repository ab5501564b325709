#pragma once
// The record store's second home: the five files as five tables of one schema on a database
// server that many stations use at once.  Store and DataFile hand their operations here when the
// store was made for a server.  Internal to the store.
//
// Reads in a key's order fetch a page of records in one statement and hand them out one by one,
// so a list's page costs one round trip; the page is dropped when this program writes to the
// file or the server's notification says another station did.  A read from a key value brings
// the rows on both sides of it, and within one read burst a new place the page holds is read
// from the page, so that a list placed on a value (a locate, a thumb drag) costs one round trip
// too, also where it fills its page from above.  The first such read in a new order brings the
// order's first and last rows as well, which a list reads next for its thumb: a change of tab
// is one round trip.  Watch keeps the revision read,
// and a write under watch names it: nothing matched is 89.  A transaction locks its tables
// against other writers, waiting at most its time-out for each (lock_timeout), else 48.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/server_link.h"
#include "data/store.h"
#include "data/store_schema.h"

namespace velmora::data {

class ServerStore {
  public:
    explicit ServerStore(ServerHome home);

    const ServerHome& home() const { return home_; }
    const std::string& schema() const { return home_.schema; }
    // Whether the schema name can be used; otherwise every open refuses with problem().
    bool usable() const { return usable_; }
    const ErrorState& problem() const { return problem_; }
    // "server club-pc, database velmora", for the status bar and messages.
    std::string describe();

    // A statement; a connection lost meanwhile ends the transaction under way (the server has
    // rolled it back) and the next statement connects again.
    int run(const std::string& sql, const ServerParams& params, ServerResult* rows = nullptr,
            bool binary = false);
    int run(const std::string& sql, ServerResult* rows = nullptr) {
        return run(sql, ServerParams(), rows);
    }
    int runScript(const std::string& sql);
    int copyIn(const std::string& sql, const std::string& rows);

    int begin(int timeoutSeconds, std::initializer_list<DataFile*> files);
    // Reads that all see the roster as it stood at one moment, whatever other stations commit
    // meanwhile, until endSnapshot(); nothing is written meanwhile.  For a copy of the whole
    // roster, which reads every file twice and would otherwise find it changed.
    int beginSnapshot();
    void endSnapshot();
    int commit();
    int rollback();
    bool inTransaction() const { return transaction_; }

    // Read bursts (ReadBurst): rows read ahead inside one may serve any place set later in it,
    // and none read before it or outside one.
    void beginBurst() {
        if (burstDepth_++ == 0)
            ++burst_;
    }
    void endBurst() {
        if (--burstDepth_ == 0)
            ++burst_;
    }
    bool inBurst() const { return burstDepth_ > 0; }
    uint64_t burst() const { return burst_; }

    // Changes every time the file's records may differ from what was read: a write of this
    // program, another station's (its notification), a transaction's start or end.
    uint64_t generation(FileId file);
    int changeSocket() const;
    std::vector<FileId> takeChangedFiles();
    // A write of this program to the file; the first inside a transaction remembers what the
    // file knew of its current record, which a roll-back gives back.
    void beforeWrite(DataFile& file);
    void forget(DataFile& file);

    // The key of the advisory lock this program's sessions hold while they run: the mark of its
    // placeholders, which other stations see go when the program ends.
    int64_t holderKey() const { return holderKey_; }

    // How many sessions of other programs (the program or velmora-data, on any station) have
    // this roster open now: each holds a shared lock on the schema's presence key while it is
    // connected, which the server lets go of however the session ends.
    int otherPrograms(int* count);

    // Whether the schema holds the photo table (server_photos.h), as the roster's open found.
    bool photoTable() const { return photoTable_; }
    void setPhotoTable(bool there) { photoTable_ = there; }

  private:
    void noticeLost();
    void reconnectIfEnded();  // before a statement outside a transaction
    void hear();              // takes the notifications that have arrived
    void endTransaction(bool rolledBack);

    ServerHome home_;
    bool usable_ = true;
    ErrorState problem_;
    ServerLink link_;
    int64_t holderKey_ = 0;
    bool photoTable_ = false;
    bool transaction_ = false;
    bool snapshot_ = false;
    uint64_t global_ = 0;
    std::map<FileId, uint64_t> files_;
    std::set<FileId> heard_;  // changed since takeChangedFiles()
    std::map<DataFile*, DataFile::CurrentRecord> undo_;
    int burstDepth_ = 0;
    uint64_t burst_ = 0;
};

class ServerFile {
  public:
    ServerFile(DataFile& file, ServerStore& store) : file_(file), store_(store) {}

    int open(const IndexProgress& progress = {});
    int create();
    void close();
    int rebuildKeys();

    void setOrder(int key);
    void setOrderAtValue(int key);
    void setPhysicalOrder();
    bool setRange(int key, int field, std::string_view value, bool notBlank);
    void clearRange();
    bool rangeSeekable(int key, int field) const;
    // Into the buffer, or (`stored`) handed out as stored with the buffer left as it was.
    int read(bool forward, const std::function<void(const StoredRow&)>* stored = nullptr);

    int get(int key);
    int getByNumber(int64_t recordNumber);
    int reget(std::string_view position);
    int reset(std::string_view position);

    int add(bool placeholder);
    int put();
    int remove();
    int empty();
    int addBulk(const std::function<bool(Record&)>& produce);
    int placeholders(std::vector<DataFile::Placeholder>* out);
    int removeAbandonedPlaceholders(int* removed);
    // What belongs to the current record, written by `write` with a new revision of the record,
    // all of it or nothing: 89 when the record was read under watch and changed since.
    int writeBeside(const std::function<int()>& write);

    int matchWords(const WordSearch& search, std::vector<int64_t>* numbers);
    int prepareWords(WordFilter& filter, const WordSearch& search);
    void keepWords(const WordFilter* filter);
    int checkWords(std::string* detail);

    int64_t records();
    int totalsBy(int field, std::span<const int> summed, std::vector<GroupTotals>& groups);
    bool duplicate(int key);

  private:
    enum class Order { None, Key, Physical };
    enum class Anchor { Start, AtValue, After, AtPosition };
    void place(Order order, int key, Anchor anchor, KeyTuple tuple = {}, int64_t rowid = 0);
    const ReadRange& activeRange() const;
    // Reads the next page of the order from the place into page_; a read forward from a key
    // value also brings the rows just before it, in the same statement.
    int fetchPage(bool forward);
    // Whether the page holds rows of the order and range in force as they now stand, and may
    // serve a new place: read in this read burst.
    bool pageCurrent();
    bool pageShared() const;
    // Puts the cursor on the place set when the page holds it.
    bool placeInPage(bool forward);
    // The order's first or last row from the page, for a read from the start the run does not
    // reach: the next read seeks on from it.
    bool endInPage(bool forward, const std::function<void(const StoredRow&)>* stored);
    // Hands out the page's row `row` as the record read.
    void take(int row, const std::function<void(const StoredRow&)>* stored);
    // Whether the file has the internal indexes (indexes: the table's), making them if need be.
    bool ensureInternalIndexes(const ServerResult& indexes);
    int fetchOne(const std::string& sql, const ServerParams& params, int whenNone);
    int refuseWithoutCurrent();
    std::string label() const { return std::string(file_.def().lowerLabel()); }

    DataFile& file_;
    ServerStore& store_;

    Order order_ = Order::None;
    int key_ = -1;
    Anchor anchor_ = Anchor::Start;
    KeyTuple tuple_;
    int64_t rowid_ = 0;
    int rangeKey_ = -1;
    ReadRange range_;
    bool internalIndexes_ = false;
    const WordFilter* words_ = nullptr;  // the models the reads keep to
    bool wordsKept_ = true;              // the file has the word index its writes keep

    // The rows read ahead: a run of the order, seen in its ascending order, with whether it
    // reaches either end, for the order, range, generation and read burst it was read in.
    struct Page {
        ServerResult rows;
        int count = 0;
        bool descending = false;  // as the server sent them
        bool atStart = false;
        bool atEnd = false;
        Order order = Order::None;
        int key = -1;
        ReadRange range;
        const WordFilter* words = nullptr;
        uint64_t generation = 0;
        uint64_t burst = 0;
        int lead = 0;  // rows ahead of the run: the order's first
        // Where the rows hold the order's first and last rows beside the run, else -1.
        int firstRow = -1;
        int lastRow = -1;
        int row(int i) const { return lead + (descending ? count - 1 - i : i); }
    };
    Page page_;
    int cursor_ = 0;           // the page's row read last (ascending); reads go on beside it
    bool placed_ = true;       // a place was set since: the cursor is not on it
    bool pageForward_ = true;  // the direction the page was read in
    int pageSize_ = 0;
    std::unique_ptr<Record> scratch_;  // a stored read's record
};

}  // namespace velmora::data
