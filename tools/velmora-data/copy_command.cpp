// copy: a roster from a data folder to a database server or back.  The receiving side takes
// every record and memo of the five files and every photo in one change, and keeps it only when
// its counts and checksums equal the sending side's.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "data/photo_copy.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

using data::DataFile;

// FNV-1a over the records in physical order, their bytes and memos: what the receiving side
// must hold, also in the order the program reads RRUSER's first record in.
struct Checksum {
    uint64_t value = 1469598103934665603ULL;
    void add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ULL;
    }
    void add(const data::Record& r) {
        add(r.bytes().data(), r.bytes().size());
        add(r.memo().data(), r.memo().size());
    }
};

struct Tally {
    int64_t records = 0;
    Checksum sum;
};

// Counts and sums a file as it reads now; 33 at its end is success.
int tally(DataFile& file, Tally* out) {
    data::ReadBurst burst(file.store());
    file.setPhysicalOrder();
    int code;
    while ((code = file.next()) == data::NoError) {
        ++out->records;
        out->sum.add(file.record());
    }
    return code == data::NoRecordErr ? int{data::NoError} : code;
}

std::string where(const Invocation& inv, bool from) {
    const std::string& dir = from ? inv.fromDirectory : inv.toDirectory;
    const std::string& server = from ? inv.fromServer : inv.toServer;
    return server.empty() ? "\"" + dir + "\"" : "schema " + inv.schema + " on the server";
}

// The roster's photos after its records, checked as they arrived: `ExitOk`, or the status to end
// with (the caller rolls back).
int copyAndCheckPhotos(DataFile* from, DataFile& to, data::PhotoTally* sent) {
    data::PhotoTally got;
    if (!from)
        return ExitOk;
    if (data::copyPhotos(*from, to, sent) != data::NoError ||
        data::tallyPhotos(to, &got) != data::NoError)
        return reportStoreError();
    if (got == *sent)
        return ExitOk;
    std::fprintf(stderr,
                 "velmora-data: the photos arrived as %" PRId64 " (checksum %016" PRIx64
                 ") of %" PRId64 " sent (checksum %016" PRIx64 "); nothing was kept\n",
                 got.photos, got.checksum, sent->photos, sent->checksum);
    return ExitFailed;
}

}  // namespace

int runCopy(const Invocation& inv) {
    OpenedStore from = openStore(inv.fromDirectory, inv.fromServer, inv.schema);
    if (!from.store)
        return from.status;
    OpenedStore to = openStore(inv.toDirectory, inv.toServer, inv.schema, /*makeDirectory=*/true);
    if (!to.store)
        return to.status;

    const auto& defs = data::dataFiles();
    std::vector<std::unique_ptr<DataFile>> sources, targets;
    for (const data::FileDef* def : defs) {
        sources.push_back(std::make_unique<DataFile>(def->id, *from.store));
        // A file the sending side never made is copied as an empty one.
        const int code = sources.back()->open();
        if (code == data::FileNotFoundErr)
            sources.back().reset();
        else if (code != data::NoError)
            return reportStoreError();
        targets.push_back(std::make_unique<DataFile>(def->id, *to.store));
        if (openDataFile(*targets.back(), /*createMissing=*/true) != data::NoError)
            return reportStoreError();
    }
    std::vector<Tally> sent(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        if (sources[i] && tally(*sources[i], &sent[i]) != data::NoError)
            return reportStoreError();
    }

    data::Store& store = *to.store;
    if (store.beginTransaction(5, {targets[0].get(), targets[1].get(), targets[2].get(),
                                   targets[3].get(), targets[4].get()}) != data::NoError) {
        return reportStoreError();
    }
    const auto failed = [&]() {
        const data::ErrorState failure = data::lastError();
        store.rollback();
        data::setErrorState(failure);
        return reportStoreError();
    };
    for (size_t i = 0; i < defs.size(); ++i) {
        const int64_t held = targets[i]->records();
        if (data::errorCode() != data::NoError)
            return failed();
        if (held > 0 && !inv.replace) {
            store.rollback();
            return refuse(std::string(defs[i]->label) + " in " + where(inv, false) +
                          " already holds " + std::to_string(held) +
                          " records; --replace replaces them");
        }
        if (held > 0 && targets[i]->empty() != data::NoError)
            return failed();
        if (!sources[i])
            continue;
        DataFile& source = *sources[i];
        data::ReadBurst burst(*from.store);
        source.setPhysicalOrder();
        int read = data::NoError;
        const int added = targets[i]->addBulk([&](data::Record& r) {
            read = source.next();
            if (read != data::NoError)
                return false;
            r = source.record();
            return true;
        });
        if (added != data::NoError)
            return failed();
        if (read != data::NoRecordErr) {
            data::setErrorState(data::lastError());
            return failed();
        }
    }
    // What the receiving side now holds, read back before it is kept.
    for (size_t i = 0; i < defs.size(); ++i) {
        Tally got;
        if (tally(*targets[i], &got) != data::NoError)
            return failed();
        if (got.records != sent[i].records || got.sum.value != sent[i].sum.value) {
            store.rollback();
            std::fprintf(stderr,
                         "velmora-data: %.*s arrived as %" PRId64 " records (checksum %016" PRIx64
                         ") of %" PRId64 " sent (checksum %016" PRIx64 "); nothing was kept\n",
                         static_cast<int>(defs[i]->label.size()), defs[i]->label.data(),
                         got.records, got.sum.value, sent[i].records, sent[i].sum.value);
            return ExitFailed;
        }
    }
    constexpr size_t roster = 0;  // the five files begin with ROSTER
    data::PhotoTally photos;
    if (int status = copyAndCheckPhotos(sources[roster].get(), *targets[roster], &photos)) {
        const data::ErrorState failure = data::lastError();
        store.rollback();
        data::setErrorState(failure);
        return status;
    }
    if (store.commit() != data::NoError)
        return reportStoreError();
    for (size_t i = 0; i < defs.size(); ++i) {
        std::printf("%.*s: %" PRId64 " records copied (checksum %016" PRIx64 ")\n",
                    static_cast<int>(defs[i]->label.size()), defs[i]->label.data(), sent[i].records,
                    sent[i].sum.value);
    }
    std::printf("photos: %" PRId64 " copied (checksum %016" PRIx64 ")\n", photos.photos,
                photos.checksum);
    return ExitOk;
}

}  // namespace velmora::tool
