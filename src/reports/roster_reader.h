#pragma once
// How a report run reads ROSTER: the number of records, the driver hints, and a read of its
// own from the start of a key, record after record.  The store's implementation reads through
// an instance of ROSTER private to the run, so neither its place in the file nor the record
// it holds can be moved by another window between two batches, and the shared ROSTER record
// that a form may be editing is never overwritten by the report.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "data/record.h"
#include "data/store.h"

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
    // While the file is read in sequence, each batch reads under one read lock.
    void beginBatch() override;
    void endBatch() override;
    // Looks through the list of the model's photos, which reads none of their pictures.
    int64_t firstPhoto() override;

  private:
    data::DataFile& shared_;
    data::DataFile view_;
    bool quickScan_ = false;
    std::optional<data::ReadBurst> burst_;
};

}  // namespace velmora::reports
