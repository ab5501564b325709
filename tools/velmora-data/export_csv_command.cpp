// export-csv: the roster as a CSV file for spreadsheets.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "commands.h"
#include "exchange/csv_export.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {

int runExportCsv(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    if (def->id != data::FileId::Roster)
        return refuse("export-csv writes the models: the file is ROSTER, not " +
                      std::string(def->label));
    // -1 stands for no key named and is passed to the exporter unchanged. A key that was named but
    // is unknown is refused here, before the store is opened.
    int key = -1;
    if (!inv.key.empty()) {
        key = def->keyIndex(inv.key);
        if (key < 0)
            return refuse("ROSTER has no key \"" + inv.key + "\" (keys: " + keyLabels(*def) + ")");
    }
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    data::DataFile roster(data::FileId::Roster, store);
    if (openDataFile(roster, /*createMissing=*/false) != data::NoError)
        return reportStoreError();
    int64_t written = 0;
    // Stays empty without --photos, which becomes the null pointer given to the exporter below.
    std::optional<exchange::CsvPhotoFolder> photos;
    if (inv.photos) {
        const std::filesystem::path csv(inv.source);
        // For "out/fleet.csv" the stem is "fleet", so `relative` is "fleet-photos" and the folder
        // made is "out/fleet-photos", beside the CSV file.
        const std::string relative = csv.stem().string() + "-photos";
        photos = exchange::CsvPhotoFolder{(csv.parent_path() / relative).string(), relative};
        std::error_code made;
        std::filesystem::create_directories(photos->path, made);
        // A folder that is already there sets no error, so an export can be repeated into it.
        // create_directories returns false in that case, which is why its result is not used and
        // the error code and the path are tested instead.
        if (made || !isDirectory(photos->path))
            return refuse("cannot make the folder \"" + photos->path + "\"");
    }
    // Here the CSV itself goes to standard output, so the count is not printed: that line would
    // end up among the records.
    if (inv.source.empty()) {
        if (exchange::exportRosterCsv(roster, key, std::cout, &written) != data::NoError)
            return reportStoreError();
        return ExitOk;
    }
    switch (exchange::exportRosterCsvFile(roster, key, inv.source, &written, {},
                                          photos ? &*photos : nullptr)) {
        case exchange::CsvFileOutcome::Written:
            break;
        case exchange::CsvFileOutcome::StoreFailed:
            return reportStoreError();
        default:
            return refuse("cannot write \"" + inv.source + "\"");
    }
    std::printf("ROSTER: %lld %s written to %s%s\n", static_cast<long long>(written),
                written == 1 ? "model" : "models", inv.source.c_str(),
                photos ? (", their photos to " + photos->path).c_str() : "");
    return ExitOk;
}

}  // namespace velmora::tool
