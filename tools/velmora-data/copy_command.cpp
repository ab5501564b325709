// copy: a roster from a data folder to a database server or back, through the data layer's
// roster copy: every record, memo and photo in one change on the receiving side, kept only when
// its counts and checksums equal the sending side's.

#include <cinttypes>
#include <cstdio>
#include <string>

#include "commands.h"
#include "data/roster_copy.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

// A server's connection string is left out of messages: only the schema is printed. The server
// wins when both a server and a directory are set, and a folder is shown in quotes. Both sides
// share the one schema of the invocation.
std::string where(const Invocation& inv, bool from) {
    const std::string& dir = from ? inv.fromDirectory : inv.toDirectory;
    const std::string& server = from ? inv.fromServer : inv.toServer;
    return server.empty() ? "\"" + dir + "\"" : "schema " + inv.schema + " on the server";
}

std::string label(const data::FileCopy& file) {
    return std::string(file.def->label);
}

// "1 record", "2 records": a lookup file of one record is common in a small club's roster.
std::string records(int64_t count) {
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

}  // namespace

// The sending store is opened first, and without makeDirectory, so a source that cannot be opened
// ends the command before a receiving directory is made. Nothing here compares or rolls back; the
// outcome from copyRoster alone decides the message and the exit status.
int runCopy(const Invocation& inv) {
    OpenedStore from = openStore(inv.fromDirectory, inv.fromServer, inv.schema);
    if (!from.store)
        return from.status;
    OpenedStore to = openStore(inv.toDirectory, inv.toServer, inv.schema, /*makeDirectory=*/true);
    if (!to.store)
        return to.status;

    data::RosterCopyOptions options;
    options.replace = inv.replace;
    const data::RosterCopy copy = data::copyRoster(*from.store, *to.store, options);
    switch (copy.outcome) {
        case data::CopyOutcome::Copied:
            break;
        case data::CopyOutcome::TargetHoldsRecords: {
            // For this outcome and for Mismatch, `at` is the index in `files` of the file the
            // message is about.
            const data::FileCopy& file = copy.files[copy.at];
            return refuse(label(file) + " in " + where(inv, false) + " already holds " +
                          records(file.held) + "; --replace replaces them");
        }
        case data::CopyOutcome::Mismatch: {
            const data::FileCopy& file = copy.files[copy.at];
            // A file carries two pairs of tallies, photos with photosArrived and tally with
            // arrived. The photos are compared first; when they agree, the difference is reported
            // as one of records.
            if (!(file.photosArrived == file.photos)) {
                std::fprintf(stderr,
                             "velmora-data: the photos arrived as %" PRId64 " (checksum %016" PRIx64
                             ") of %" PRId64 " sent (checksum %016" PRIx64 "); nothing was kept\n",
                             file.photosArrived.photos, file.photosArrived.checksum,
                             file.photos.photos, file.photos.checksum);
                return ExitFailed;
            }
            std::fprintf(stderr,
                         "velmora-data: %s arrived as %s (checksum %016" PRIx64 ") of %" PRId64
                         " sent (checksum %016" PRIx64 "); nothing was kept\n",
                         label(file).c_str(), records(file.arrived.records).c_str(),
                         file.arrived.checksum, file.tally.records, file.tally.checksum);
            return ExitFailed;
        }
        case data::CopyOutcome::Failed:
        case data::CopyOutcome::Cancelled:
            // reportStoreError takes no argument, so the error kept in the copy's result is put
            // into the data layer's error state before the call.
            data::setErrorState(copy.error);
            return reportStoreError();
    }
    for (const data::FileCopy& file : copy.files) {
        std::printf("%s: %s copied (checksum %016" PRIx64 ")\n", label(file).c_str(),
                    records(file.tally.records).c_str(), file.tally.checksum);
    }
    // The FileId value serves as the index, so `files` must stay in FileId order.
    const data::PhotoTally& photos = copy.files[static_cast<int>(data::FileId::Roster)].photos;
    std::printf("photos: %" PRId64 " copied (checksum %016" PRIx64 ")\n", photos.photos,
                photos.checksum);
    return ExitOk;
}

}  // namespace velmora::tool
