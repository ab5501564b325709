#pragma once
// How a report run reads ROSTER: the number of records, the driver hints, and a read of its
// own from the start of a key, record after record.  The store's implementation reads through
// an instance of ROSTER private to the run, so neither its place in the file nor the record
// it holds can be moved by another window between two batches, and the shared ROSTER record
// that a form may be editing is never overwritten by the report.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/errors.h"
#include "data/record.h"
#include "data/store.h"
#include "data/word_filter.h"

namespace velmora::reports {

class RosterReader {
  public:
    virtual ~RosterReader() = default;
    // The records in ROSTER now.
    virtual int64_t records() = 0;
    // "QUICKSCAN=on" / "QUICKSCAN=off": the file is about to be read, or no longer read, in
    // sequence.  The answer is of no interest.
    virtual void hint(std::string_view setting) = 0;
    // Positions the read at the start of `key`; an error code when the read could not be set
    // up (the first read then decides).
    virtual int start(int key) = 0;
    // Reads the next record into `into`: 0, 33 at the end of the data, or another error.
    virtual int next(data::Record& into) = 0;
    // Whether the read can go back to a record it read (recordNumber, startAfter), so that a
    // report's pages can be drawn again from where they start.  A run over a read that cannot
    // draws every page as it goes and holds them.
    virtual bool returns() const { return false; }
    // The record read last: its number, 0 when none.
    virtual int64_t recordNumber() const { return 0; }
    // Reads record `number` into `into` again and positions the read after it in `key`'s
    // order; 35 when it is gone.
    virtual int startAfter(int key, int64_t number, data::Record& into) {
        (void)key;
        (void)number;
        (void)into;
        return data::RecordNotFoundErr;
    }
    // From the next start on, the reads keep to the models that the words `utf8` find.
    virtual void keepFound(std::string utf8) { (void)utf8; }
    // A batch of reads within one event.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // The first photo of the record read last (its id), 0 when it has none.
    virtual int64_t firstPhoto() { return 0; }
};

class StoreRosterReader : public RosterReader {
  public:
    // `shared` is the ROSTER instance the procedure opened (and counts records of).
    explicit StoreRosterReader(data::DataFile& shared);
    ~StoreRosterReader() override;

    int64_t records() override;
    void hint(std::string_view setting) override;
    int start(int key) override;
    int next(data::Record& into) override;
    // The store's read goes back by record number and key; one that reads in another order
    // says it does not.
    bool returns() const override { return true; }
    int64_t recordNumber() const override;
    int startAfter(int key, int64_t number, data::Record& into) override;
    void keepFound(std::string utf8) override;
    // While the file is read in sequence, each batch reads under one read lock.
    void beginBatch() override;
    void endBatch() override;
    // Looks through the list of the model's photos, which reads none of their pictures.
    int64_t firstPhoto() override;

  private:
    data::DataFile& shared_;
    data::DataFile view_;
    bool quickScan_ = false;
    std::optional<std::string> words_;
    data::WordFilter found_;
    bool prepared_ = false;
    // Searches the words once the file is open; the search sets what the reads keep to.
    int prepareFound();
    std::optional<data::ReadBurst> burst_;
};

}  // namespace velmora::reports
