#pragma once
// The record store's second home: the five files as five tables of one schema on a database
// server that many stations use at once.  Store and DataFile hand their operations here when the
// store was made for a server.  Internal to the store.
//
// Reads in a key's order fetch a page of records in one statement and hand them out one by one,
// so a list's page costs one round trip; the page is dropped when this program writes to the
// file or the server's notification says another station did.  Watch keeps the revision read,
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
    int run(const std::string& sql, const ServerParams& params, ServerResult* rows = nullptr);
    int run(const std::string& sql, ServerResult* rows = nullptr) {
        return run(sql, ServerParams(), rows);
    }
    int runScript(const std::string& sql);
    int copyIn(const std::string& sql, const std::string& rows);

    int begin(int timeoutSeconds, std::initializer_list<DataFile*> files);
    int commit();
    int rollback();
    bool inTransaction() const { return transaction_; }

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

  private:
    void noticeLost();
    void hear();  // takes the notifications that have arrived
    void endTransaction(bool rolledBack);

    ServerHome home_;
    bool usable_ = true;
    ErrorState problem_;
    ServerLink link_;
    int64_t holderKey_ = 0;
    bool transaction_ = false;
    uint64_t global_ = 0;
    std::map<FileId, uint64_t> files_;
    std::set<FileId> heard_;  // changed since takeChangedFiles()
    std::map<DataFile*, DataFile::CurrentRecord> undo_;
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
    // Reads the next page of the order from the place into page_.
    int fetchPage(bool forward);
    void dropPage() {
        page_ = ServerResult();
        pageRows_ = 0;
        pageNext_ = 0;
        pageEnd_ = false;
    }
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
    const WordFilter* words_ = nullptr;  // the models the reads keep to
    bool wordsKept_ = true;              // the file has the word index its writes keep

    // The page read ahead, in the direction it was read, for the file's generation then.
    ServerResult page_;
    int pageRows_ = 0;
    int pageNext_ = 0;
    bool pageEnd_ = false;  // the page reached the end of the order
    bool pageForward_ = true;
    uint64_t pageGeneration_ = 0;
    int pageSize_ = 0;
    std::unique_ptr<Record> scratch_;  // a stored read's record
};

}  // namespace velmora::data
