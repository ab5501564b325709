#pragma once
// A whole roster copied from one store to another: a data folder to a database server, a server
// to a folder (and so to the archiver), or a folder to a folder.  The receiving side takes every
// record and memo of the five files and every photo of the models in one transaction, and keeps it
// only when what it holds then, read back, has the sending side's counts and checksums; anything
// else leaves it exactly as it was.
//
//     RosterCopyOptions options;
//     options.replace = true;
//     options.progress = [&](int64_t done, int64_t total) { return window.advance(done, total); };
//     const RosterCopy copy = copyRoster(server, folder, options);
//     if (copy.outcome != CopyOutcome::Copied) ...   // nothing was kept

#include <cstdint>
#include <functional>
#include <vector>

#include "data/checksum.h"
#include "data/dictionary.h"
#include "data/errors.h"
#include "data/photo_copy.h"
#include "data/record.h"
#include "data/store.h"

namespace velmora::data {

// A file's records in physical order: how many, and FNV-1a over their bytes and memos.
struct FileTally {
    int64_t records = 0;
    uint64_t checksum = Fnv1aStart;
    void add(const Record& record);
    bool operator==(const FileTally&) const = default;
};

// Counts and sums `file` as it reads now (it must be open).  A store code.
int tallyFile(DataFile& file, FileTally* out);

enum class CopyOutcome {
    Copied,
    Failed,              // a store failure: RosterCopy::error
    TargetHoldsRecords,  // without `replace`: RosterCopy::at holds records
    Mismatch,            // RosterCopy::at arrived otherwise than it was sent
    Cancelled,           // the progress said stop
};

struct RosterCopyOptions {
    // Replace what the receiving side holds; otherwise a file there with records refuses.
    bool replace = false;
    // A file the sending side never made: emptied on the receiving side (false), or left there
    // as it is (true), as restoring a backup that lacks a file leaves that file alone.
    bool keepFilesNotSent = false;
    // Told how many records of the total have been copied; false stops the copy, nothing kept.
    // Called every few hundred records, and once before the first.
    std::function<bool(int64_t done, int64_t total)> progress;
};

struct FileCopy {
    const FileDef* def = nullptr;
    bool sent = false;  // the sending side has the file
    FileTally tally;    // what was sent
    int64_t held = 0;   // the records the receiving side held before
    FileTally arrived;  // what the receiving side held before the commit
    // The models' photos, for the roster: what was sent and what arrived.
    PhotoTally photos;
    PhotoTally photosArrived;
};

struct RosterCopy {
    CopyOutcome outcome = CopyOutcome::Failed;
    std::vector<FileCopy> files;  // the five data files, in the dictionary's order
    int at = -1;                  // the file the outcome is about, an index into files
    ErrorState error;             // for Failed
};

RosterCopy copyRoster(Store& from, Store& to, const RosterCopyOptions& options = {});

}  // namespace velmora::data
