// sample: a directory filled with a realistic collection of N models.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "commands.h"
#include "sample_generator.h"
#include "sample_tables.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

using data::DataFile;
using data::FileId;
using data::Record;

// "45 railroads", "1 railroad".
std::string count(int64_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so zero gives "0 railroads".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the run did, told only once it is committed.
using Report = std::vector<std::string>;

void noteAdded(Report& report, const DataFile& file, int64_t added, int64_t total, const char* one,
               const char* many) {
    report.push_back(file.name() + ": " + count(added, one, many) + " added, " +
                     std::to_string(total) + " in the file");
}

// Adds the records of `wanted` whose `key` value the file does not hold yet, so that a second
// sample into the same directory does not list a railroad twice.  Returns a store code.
int addMissing(Report& report, DataFile& file, int key, const std::vector<Record>& wanted,
               const char* one, const char* many) {
    // Points into `wanted`, which must therefore stay as it is until the bulk add is over.
    std::vector<const Record*> missing;
    for (const Record& r : wanted) {
        // get() looks up the key held in the file's own buffer, so each wanted record is copied
        // there first.
        file.record() = r;
        int code = file.get(key);
        // Not being found is the expected answer for a new record; any other error ends the run.
        // Nothing is added until this loop is over, so `wanted` itself must not hold the same key
        // twice.
        if (code == data::RecordNotFoundErr) {
            missing.push_back(&r);
        } else if (code != data::NoError) {
            return code;
        }
    }
    size_t next = 0;
    if (!missing.empty()) {
        // The callback fills the buffer for one record per call and returns false when none is
        // left. With two missing records it returns true twice, then false.
        int code = file.addBulk([&](Record& buffer) {
            if (next == missing.size())
                return false;
            buffer = *missing[next++];
            return true;
        });
        if (code != data::NoError)
            return code;
    }
    int64_t total = file.records();
    // records() returns a count and not a status, so a failure shows only in the error code, which
    // has to be read before another store call.
    if (data::errorCode() != data::NoError)
        return data::errorCode();
    noteAdded(report, file, static_cast<int64_t>(missing.size()), total, one, many);
    return data::NoError;
}

// Makes one record of file `id` for each item, in the order of the items; `fill` sets the fields
// that the item supplies.
template <typename Items, typename Fill>
std::vector<Record> lookupRecords(FileId id, const Items& items, Fill fill) {
    std::vector<Record> out;
    for (const auto& item : items) {
        Record r(id);
        fill(r, item);
        out.push_back(std::move(r));
    }
    return out;
}

// The five files of a sample, open.
struct SampleFiles {
    explicit SampleFiles(data::Store& store)
        : roster(FileId::Roster, store),
          roads(FileId::Roadname, store),
          cats(FileId::Rrcat, store),
          scaleFile(FileId::Scales, store),
          user(FileId::Rruser, store) {}
    DataFile roster, roads, cats, scaleFile, user;
};

int fillLookups(Report& report, SampleFiles& files) {
    using namespace sample;
    DataFile &roads = files.roads, &cats = files.cats, &scaleFile = files.scaleFile,
             &user = files.user;
    auto railroadRecords = lookupRecords(FileId::Roadname, railroads(), [](Record& r, auto& rr) {
        r.setString(data::roadname::ROADNAMES, rr.name);
        r.setString(data::roadname::RPTMARK, rr.marks);
    });
    auto categoryRecords = lookupRecords(FileId::Rrcat, categories(), [](Record& r, auto& c) {
        r.setString(data::rrcat::CATEGORY, c.name);
    });
    auto scaleRecords = lookupRecords(FileId::Scales, scales(), [](Record& r, auto& s) {
        r.setString(data::scales::SCALE, s.name);
    });
    int code = addMissing(report, roads, data::roadname::ROADNAME, railroadRecords, "railroad",
                          "railroads");
    // Each later file is filled only if the ones before it succeeded, so `code` ends up holding
    // the first error.
    if (code == data::NoError) {
        code = addMissing(report, cats, data::rrcat::RRCATEGORY, categoryRecords, "category",
                          "categories");
    }
    if (code == data::NoError) {
        code =
            addMissing(report, scaleFile, data::scales::MODSCALE, scaleRecords, "scale", "scales");
    }
    if (code != data::NoError)
        return code;

    // The collector's file holds one record; one already there is the user's own.
    int64_t users = user.records();
    if (data::errorCode() != data::NoError)
        return data::errorCode();
    // The collector's record is added only to an empty file, so a second sample leaves the
    // existing one alone.
    if (users == 0) {
        Collector c = collector();
        user.record().setString(data::rruser::USERNAME, c.name);
        user.record().setString(data::rruser::ADDRESS, c.address);
        user.record().setString(data::rruser::LOCATION, c.location);
        if (user.add() != data::NoError)
            return data::errorCode();
    }
    // `users` was counted before the add. An empty file is therefore reported as 1 added and 1 in
    // the file, and a file that held one record as 0 added and 1 in the file.
    noteAdded(report, user, users == 0 ? 1 : 0, users == 0 ? 1 : users, "collector", "collectors");
    return data::NoError;
}

std::string rosterNotEmpty(const Invocation& inv, int64_t held) {
    return "ROSTER in \"" + inv.directory + "\" already has " + std::to_string(held) +
           " records; --replace puts the sample in their place";
}

// How long a sample waits for another program (another sample, say) to finish its change.
constexpr int LockWaitSeconds = 30;

// Refused is kept apart from Failed because it has no store error behind it: its reason is in
// `refusal`, while that of Failed is in the store's error state.
enum class Outcome { Done, Refused, Failed };

// Everything a sample writes, in one transaction: killed, out of disk or beaten by another
// run at any point, it leaves the files as they were.
Outcome fillInOneTransaction(data::Store& store, SampleFiles& files, const Invocation& inv,
                             Report& report, std::string* refusal) {
    if (store.beginTransaction(LockWaitSeconds, {&files.roster, &files.roads, &files.cats,
                                                 &files.scaleFile, &files.user}) != data::NoError)
        return Outcome::Failed;
    // Every failure between the start of the transaction and the commit leaves through here. The
    // error is saved across the rollback because runSample reports it only after this function has
    // returned.
    auto failed = [&] {
        data::ErrorState failure = data::lastError();
        store.rollback();
        data::setErrorState(failure);
        return Outcome::Failed;
    };
    // Counted inside the transaction, so the answer still holds when the models are added.
    int64_t held = files.roster.records();
    if (data::errorCode() != data::NoError)
        return failed();
    if (held > 0 && !inv.replace) {
        store.rollback();
        *refusal = rosterNotEmpty(inv, held);
        return Outcome::Refused;
    }
    if (fillLookups(report, files) != data::NoError)
        return failed();
    // The roster is emptied only for --replace, and in the same transaction as the refill, so a
    // later failure that is rolled back brings the old models back.
    if (inv.replace && files.roster.empty() != data::NoError)
        return failed();
    sample::SampleGenerator generator(inv.seed);
    int64_t index = 0;
    int code = files.roster.addBulk([&](Record& buffer) {
        // `index` runs from 0 to models - 1: for three models the generator gets 0, 1 and 2, and
        // the fourth call ends the add. The test is for equality, so the number of models must not
        // be negative.
        if (index == inv.models)
            return false;
        generator.fillModel(buffer, index++);
        return true;
    });
    if (code != data::NoError)
        return failed();
    return store.commit() == data::NoError ? Outcome::Done : Outcome::Failed;
}

}  // namespace

int runSample(const Invocation& inv) {
    OpenedStore opened = openStore(inv, /*makeDirectory=*/true);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    SampleFiles files(store);
    // A roster with records is refused before any missing file is made; the transaction
    // asks again, for a run that filled it meanwhile.
    std::string refusal;
    // A missing roster is no error here, since it is made below. Any other failure to open it ends
    // the run.
    if (files.roster.open() == data::NoError) {
        int64_t held = files.roster.records();
        if (data::errorCode() != data::NoError)
            return reportStoreError();
        if (held > 0 && !inv.replace)
            return refuse(rosterNotEmpty(inv, held));
    } else if (data::errorCode() != data::FileNotFoundErr) {
        return reportStoreError();
    }
    // The roster may already be open from the test above, so open files are passed over. All five
    // have to be open before the transaction that names them begins.
    for (DataFile* f : {&files.roster, &files.roads, &files.cats, &files.scaleFile, &files.user}) {
        if (!f->isOpen() && openDataFile(*f, /*createMissing=*/true) != data::NoError)
            return reportStoreError();
    }
    Report report;
    // Only Done goes on to the printing below, so nothing is reported as added unless it was
    // committed.
    switch (fillInOneTransaction(store, files, inv, report, &refusal)) {
        case Outcome::Done:
            break;
        case Outcome::Refused:
            return refuse(refusal);
        case Outcome::Failed:
            return reportStoreError();
    }
    for (const std::string& line : report) std::printf("%s\n", line.c_str());

    // Models beyond the largest record number are told apart in the message. If that number were
    // 100, a run of 103 models would print "numbered 1 to 100; 3 models beyond number 100 have
    // record number 0".
    int64_t numbered = std::min(inv.models, sample::largestRecordNumber());
    std::printf("ROSTER: %s added (seed %llu)", count(inv.models, "model", "models").c_str(),
                static_cast<unsigned long long>(inv.seed));
    // A run of zero models has no range to show, so the line then ends after the seed.
    if (numbered > 0)
        std::printf(", numbered 1 to %lld", static_cast<long long>(numbered));
    if (inv.models > numbered) {
        std::printf("; %s beyond number %lld %s record number 0",
                    count(inv.models - numbered, "model", "models").c_str(),
                    static_cast<long long>(sample::largestRecordNumber()),
                    inv.models - numbered == 1 ? "has" : "have");
    }
    std::printf("\n");
    return ExitOk;
}

}  // namespace velmora::tool
