#pragma once
// The view a browse reads through: one file in the order of one key (or in record order),
// keeping only the records its filter lets through.  It reads into the file's record buffer,
// as every reader of the file does, and it counts the reads it asks of the file so that the
// cost of each browse step can be checked.
//
// A filter text is compiled once for each opening after setSort.  Where the order has a range
// on a field that the store can seek in the order (the key begins with it, or the store keeps
// an index of its own for it), every place the view sets is restricted to that range, so that
// no read passes over records the filter would drop; the filter still decides on every record
// read.  A filter that does not compile takes the range with it: the view then reads the whole
// order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_spec.h"
#include "data/expression.h"
#include "data/name_scope.h"
#include "data/store.h"

namespace velmora::browse {

class BrowseView {
  public:
    explicit BrowseView(data::DataFile& file) : file_(&file) {}

    data::DataFile& file() { return *file_; }
    const data::DataFile& file() const { return *file_; }

    // The names a filter text may use (the procedure's); null: none.
    void setNames(const data::NameScope* names) { names_ = names; }
    // The fields of the buffer that the view's reader looks at after a read, beyond the
    // order's key, its range and its filter: a read fills only those.  With `whole`, or a
    // filter of the caller's own, every read fills the whole record.
    void setFieldsShown(std::vector<int> fields, bool whole = false);
    void alsoShows(int field);

    // The order, range and filter of the next opening; `rangeValue` is the value in force of an
    // Equal range.
    void setSort(const SortOrder& sort, std::string rangeValue = {});
    int key() const { return key_; }

    // FilterErr (once for each setSort) when the filter text does not compile: the view then
    // reads unfiltered, and is open all the same.
    int open();
    // Whether the reads are restricted to a range the store seeks.
    bool ranged() const { return ranged_; }
    // What decides which records of the file the reads give: the order, its range and value,
    // the filter and what it compares the records with.  Equal texts: the same records of the
    // same file.  Empty where the view cannot tell (a filter of the caller's own, found words).
    std::string readsKey();
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    // The next read starts at the beginning (forward) or the end (backward) of the order.
    int setStart();
    // The next forward read returns the first record at or after the key value in the record
    // buffer.  In record order: the file's current record, or the start when it has none.
    int setAtValue();
    // The next read either way starts at the record of `position` (taken by position()).
    int reset(std::string_view position);

    // 33 at either end of the order.
    int next() { return read(true); }
    int previous() { return read(false); }

    // The position of the record just read (or of the file's current record).
    std::string position() const { return file_->position(key_); }

    // Re-reads the record at a position into the buffer, watched for changes by others.
    int regetWatched(std::string_view position);

    // Records read from the file since the last resetReads() (an end of the order is not a
    // record).
    int64_t reads() const { return reads_; }
    void resetReads() { reads_ = 0; }

  private:
    int read(bool forward);
    void compileFilter();
    // Which fields a read of the order fills.
    void markFieldsRead();
    // Restricts the place just set to the filter's range.
    void restrict();

    data::DataFile* file_;
    const data::NameScope* names_ = nullptr;
    int key_ = -1;
    RecordFilter filter_;
    std::string filterText_;
    bool compiled_ = false;
    std::string compileError_;
    bool errorReported_ = false;
    // The order's filter compiled, from the filters of the orders opened so far.
    const data::Expression* expression_ = nullptr;
    std::map<std::string, data::Expression> expressions_;
    const data::NameScope* expressionNames_ = nullptr;
    SortRange range_;
    const data::WordFilter* words_ = nullptr;
    std::string rangeValue_;
    bool ranged_ = false;
    std::vector<int> fieldsShown_;
    bool wholeRecords_ = false;
    // A flag for each field and the memo; empty: the whole record.
    std::vector<bool> fieldsRead_;
    bool open_ = false;
    int64_t reads_ = 0;
};

}  // namespace velmora::browse
