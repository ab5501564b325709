// export-csv: the roster as a CSV file for spreadsheets.

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    int key = -1;
    if (!inv.key.empty()) {
        key = def->keyIndex(inv.key);
        if (key < 0)
            return refuse("ROSTER has no key \"" + inv.key + "\" (keys: " + keyLabels(*def) + ")");
    }
    if (int status = requireDirectory(inv.directory))
        return status;
    data::Store store(inv.directory);
    if (int status = requireUsableMain(store))
        return status;
    data::DataFile roster(data::FileId::Roster, store);
    if (openDataFile(roster, /*createMissing=*/false) != data::NoError)
        return reportStoreError();
    int64_t written = 0;
    std::optional<exchange::CsvPhotoFolder> photos;
    if (inv.photos) {
        const std::filesystem::path csv(inv.source);
        const std::string relative = csv.stem().string() + "-photos";
        photos = exchange::CsvPhotoFolder{(csv.parent_path() / relative).string(), relative};
        std::error_code made;
        std::filesystem::create_directories(photos->path, made);
        if (made || !isDirectory(photos->path))
            return refuse("cannot make the folder \"" + photos->path + "\"");
    }
    if (inv.source.empty()) {
        if (exchange::exportRosterCsv(roster, key, std::cout, &written) != data::NoError)
            return reportStoreError();
        return ExitOk;
    }
    // Written beside the file and put in its place whole: a failed export leaves the last one.
    const std::string partial = inv.source + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out)
        return refuse("cannot write \"" + partial + "\"");
    const int code =
        exchange::exportRosterCsv(roster, key, out, &written, photos ? &*photos : nullptr);
    out.close();
    std::error_code ec;
    if (code != data::NoError || !out) {
        std::filesystem::remove(partial, ec);
        return code != data::NoError ? reportStoreError()
                                     : refuse("cannot write \"" + inv.source + "\"");
    }
    std::filesystem::rename(partial, inv.source, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return refuse("cannot write \"" + inv.source + "\"");
    }
    std::printf("ROSTER: %lld %s written to %s%s\n", static_cast<long long>(written),
                written == 1 ? "model" : "models", inv.source.c_str(),
                photos ? (", their photos to " + photos->path).c_str() : "");
    return ExitOk;
}

}  // namespace velmora::tool
