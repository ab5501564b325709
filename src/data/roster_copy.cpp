#include "data/roster_copy.h"

#include <memory>

#include "data/server_store.h"

namespace velmora::data {
namespace {

// Often enough for a progress bar to move and a Cancel to be heard, seldom enough to cost
// nothing beside the records.
constexpr int64_t ProgressEvery = 256;

class Progress {
  public:
    Progress(const RosterCopyOptions& options, int64_t total) : options_(options), total_(total) {}
    // False once the copy is to stop.
    bool tell() {
        if (!cancelled_ && options_.progress && !options_.progress(done_, total_))
            cancelled_ = true;
        return !cancelled_;
    }
    bool oneMore() { return ++done_ % ProgressEvery != 0 || tell(); }
    bool cancelled() const { return cancelled_; }

  private:
    const RosterCopyOptions& options_;
    int64_t total_;
    int64_t done_ = 0;
    bool cancelled_ = false;
};

// Every record and memo of `source`, added to `target` inside the caller's transaction.
int copyRecords(DataFile& source, DataFile& target, Progress& progress) {
    ReadBurst burst(source.store());
    source.setPhysicalOrder();
    // The load's own success would overwrite a failed read's error.
    ErrorState readFailure;
    const int added = target.addBulk([&](Record& r) {
        const int read = source.next();
        if (read != NoError) {
            if (read != NoRecordErr)
                readFailure = lastError();
            return false;
        }
        r = source.record();
        return progress.oneMore();
    });
    if (added != NoError)
        return added;
    if (readFailure.code != NoError) {
        setErrorState(readFailure);
        return readFailure.code;
    }
    return NoError;
}

bool keepsPhotos(const FileCopy& file) {
    return file.def->id == FileId::Roster;
}

// The steps of one file inside the receiving side's transaction: what it held goes (the models'
// photos with them), what was sent comes, the photos after their models.
int copyFile(DataFile* source, DataFile& target, FileCopy& file, Progress& progress) {
    if (target.records() > 0 && target.empty() != NoError)
        return errorCode();
    if (!source)
        return NoError;
    if (copyRecords(*source, target, progress) != NoError)
        return errorCode();
    // A cancelled copy has only some of the models for the photos to go to.
    if (progress.cancelled())
        return NoError;
    if (keepsPhotos(file) && copyPhotos(*source, target, &file.photos) != NoError)
        return errorCode();
    return NoError;
}

// What `target` holds now, read back: the records, and for the roster its photos.
int tallyArrived(DataFile& target, FileCopy& file) {
    if (tallyFile(target, &file.arrived) != NoError)
        return errorCode();
    if (file.sent && keepsPhotos(file) && tallyPhotos(target, &file.photosArrived) != NoError)
        return errorCode();
    return NoError;
}

// The sending side as it stood at one moment, where its store can hold one: a server's
// snapshot.  A folder's files are read twice instead, and a change between the two reads is
// found as a mismatch.
class SendingSnapshot {
  public:
    explicit SendingSnapshot(Store& from) : server_(from.server()) {}
    ~SendingSnapshot() {
        if (held_)
            server_->endSnapshot();
    }
    int begin() {
        if (!server_)
            return NoError;
        const int code = server_->beginSnapshot();
        held_ = code == NoError;
        return code;
    }

  private:
    ServerStore* server_;
    bool held_ = false;
};

int openOrCreate(DataFile& file) {
    int code = file.open();
    if (code == FileNotFoundErr) {
        code = file.create();
        // Another program may have made it since it was found missing: open that one.
        if (code == NoError || createFoundFile())
            code = file.open();
    }
    return code;
}

}  // namespace

void FileTally::add(const Record& record) {
    ++records;
    fnv1aMix(checksum, record.bytes().data(), record.bytes().size());
    fnv1aMix(checksum, record.memo().data(), record.memo().size());
}

int tallyFile(DataFile& file, FileTally* out) {
    ReadBurst burst(file.store());
    file.setPhysicalOrder();
    int code;
    while ((code = file.next()) == NoError) out->add(file.record());
    return code == NoRecordErr ? int{NoError} : code;
}

RosterCopy copyRoster(Store& from, Store& to, const RosterCopyOptions& options) {
    RosterCopy copy;
    const auto& defs = dataFiles();
    const auto failed = [&](int at) {
        copy.outcome = CopyOutcome::Failed;
        copy.error = lastError();
        copy.at = at;
        if (to.inTransaction())
            to.rollback();
        setErrorState(copy.error);
        return copy;
    };
    const auto ended = [&](CopyOutcome outcome, int at) {
        to.rollback();
        copy.outcome = outcome;
        copy.at = at;
        return copy;
    };

    std::vector<std::unique_ptr<DataFile>> sources, targets;
    for (size_t i = 0; i < defs.size(); ++i) {
        const int at = static_cast<int>(i);
        FileCopy& file = copy.files.emplace_back();
        file.def = defs[i];
        sources.push_back(std::make_unique<DataFile>(defs[i]->id, from));
        const int code = sources.back()->open();
        if (code == FileNotFoundErr)
            sources.back().reset();
        else if (code != NoError)
            return failed(at);
        file.sent = sources.back() != nullptr;
        targets.push_back(std::make_unique<DataFile>(defs[i]->id, to));
        if (openOrCreate(*targets.back()) != NoError)
            return failed(at);
    }
    SendingSnapshot snapshot(from);
    if (snapshot.begin() != NoError)
        return failed(-1);
    int64_t total = 0;
    for (size_t i = 0; i < defs.size(); ++i) {
        FileCopy& file = copy.files[i];
        if (file.sent && tallyFile(*sources[i], &file.tally) != NoError)
            return failed(static_cast<int>(i));
        total += file.tally.records;
    }

    Progress progress(options, total);
    if (!progress.tell())
        return ended(CopyOutcome::Cancelled, -1);
    if (to.beginTransaction(5, {targets[0].get(), targets[1].get(), targets[2].get(),
                                targets[3].get(), targets[4].get()}) != NoError) {
        return failed(-1);
    }
    for (size_t i = 0; i < defs.size(); ++i) {
        const int at = static_cast<int>(i);
        FileCopy& file = copy.files[i];
        file.held = targets[i]->records();
        if (errorCode() != NoError)
            return failed(at);
        if (file.held > 0 && !options.replace)
            return ended(CopyOutcome::TargetHoldsRecords, at);
        if (!file.sent && options.keepFilesNotSent)
            continue;
        if (copyFile(sources[i].get(), *targets[i], file, progress) != NoError)
            return failed(at);
        if (progress.cancelled())
            return ended(CopyOutcome::Cancelled, at);
    }
    // What the receiving side now holds, read back before it is kept.
    for (size_t i = 0; i < defs.size(); ++i) {
        const int at = static_cast<int>(i);
        FileCopy& file = copy.files[i];
        if (!file.sent && options.keepFilesNotSent)
            continue;
        if (tallyArrived(*targets[i], file) != NoError)
            return failed(at);
        if (!(file.arrived == file.tally) || !(file.photosArrived == file.photos))
            return ended(CopyOutcome::Mismatch, at);
    }
    if (to.commit() != NoError)
        return failed(-1);
    (void)progress.tell();
    copy.outcome = CopyOutcome::Copied;
    return copy;
}

}  // namespace velmora::data
