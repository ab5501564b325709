#pragma once
// A file's place in a read order and the run of reads under way from it.  Internal to the
// store.
//
// Inside a read burst a run of reads in one direction steps one statement: one descent of the
// index for a page, not one per record.  The statement is reset when the burst gives up its
// read lock (every few hundred reads, before any write, at the end of the burst), when the
// order or the direction changes and when the file closes; the next read then seeks again from
// the place, which always names the record last read.  Outside a burst every read is reset at
// once, so no statement ever stays open between two events.

#include <sqlite3.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/store.h"
#include "data/store_schema.h"
#include "data/word_filter.h"

namespace velmora::data {

// The runs of reads a connection is stepping, to be reset together before its read lock goes.
class LiveReads {
  public:
    void enlist(DataFile::Cursor* cursor);
    void withdraw(DataFile::Cursor* cursor);
    // Resets every run; each one's next read seeks again from its place.
    void endAll();
    bool empty() const { return cursors_.empty(); }

  private:
    std::vector<DataFile::Cursor*> cursors_;
};

// What a read needs of the connection.
struct ReadConnection {
    sqlite3* db = nullptr;
    LiveReads* live = nullptr;
    // Whether the run may stay open after this read: only while a burst holds its read lock.
    bool keepOpen = false;
};

struct DataFile::Cursor {
    enum class Order { None, Key, Physical };
    enum class Anchor { Start, AtValue, After, AtPosition };

    Cursor() = default;
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // A new place, without a range; ends the run under way.  A place on the record the run
    // stands on, in the run's order, keeps the run: the next read in its direction hands out
    // that record again from the statement instead of seeking it anew (a list positioned on a
    // value and then reloaded from the record found reads its page in one statement).
    void place(Order newOrder, int newKey, Anchor newAnchor, KeyTuple newTuple = {},
               int64_t newRowid = 0);

    // Reads the next record of the order either way and hands the statement standing on it to
    // `take`: SQLITE_ROW, SQLITE_DONE at either end, or SQLite's error code.  The place moves
    // to the record read.
    template <typename Take>
    int read(const ReadConnection& connection, const FileDef& def, bool forward, Take&& take,
             RowRead* row) {
        int rc = step(connection, def, forward, row);
        if (rc == SQLITE_ROW) {
            take(run_);
            if (!connection.keepOpen)
                endRun();
        }
        return rc;
    }

    // Resets the run under way, if any; the place stays.
    void endRun();
    // Drops the prepared statements (before the file is detached).
    void finalize();

    // Restricts the reads from the place in the order of `rangeKey`, until the next place;
    // ends the run under way unless it was kept for the place.
    void restrict(int newRangeKey, ReadRange newRange);
    // Keeps the reads from the place to the models `filter` finds, until the next place.
    void keepWords(const WordFilter* filter);

    Order order = Order::None;
    int key = -1;
    int rangeKey = -1;
    ReadRange range;
    const WordFilter* words = nullptr;
    // The fields a read fills (readFields); null: all.
    const std::vector<bool>* fields = nullptr;
    Anchor anchor = Anchor::Start;
    KeyTuple tuple;
    int64_t rowid = 0;

  private:
    friend class LiveReads;
    // Steps to the next row and moves the place there; the run stays on the row.
    int step(const ReadConnection& connection, const FileDef& def, bool forward, RowRead* row);
    sqlite3_stmt* statement(sqlite3* db, const FileDef& def, ReadPart part, bool forward, int held);
    // Prepares and binds the statement of `part` (with `held` components equal) from the place.
    int startRun(const ReadConnection& connection, const FileDef& def, ReadPart part, bool forward,
                 int held = 0);
    void forgetRun();
    // The range in force for the order being read.
    const ReadRange& activeRange() const;

    // Whether the run was kept by place() and stands on the record of the place; the range the
    // run was started with, for checking that the kept run still reads what is asked.
    bool replay_ = false;
    ReadRange runRange_;
    const WordFilter* runWords_ = nullptr;
    int runLimit_ = 0;  // records the run's statement stops after; 0: none
    int runRows_ = 0;
    RowRead runRow_;

    std::unordered_map<int, sqlite3_stmt*> statements_;
    sqlite3_stmt* run_ = nullptr;  // the statement being stepped
    ReadPart runPart_ = ReadPart::All;
    int runHeld_ = 0;
    bool runForward_ = true;
    LiveReads* enlisted_ = nullptr;
};

}  // namespace velmora::data
