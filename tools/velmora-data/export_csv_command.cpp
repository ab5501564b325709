// export-csv: the roster as a CSV file for spreadsheets.

#include <cstdio>
#include <iostream>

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
    if (inv.source.empty()) {
        if (exchange::exportRosterCsv(roster, key, std::cout, &written) != data::NoError)
            return reportStoreError();
        return ExitOk;
    }
    switch (exchange::exportRosterCsvFile(roster, key, inv.source, &written)) {
        case exchange::CsvFileOutcome::Written:
            break;
        case exchange::CsvFileOutcome::StoreFailed:
            return reportStoreError();
        default:
            return refuse("cannot write \"" + inv.source + "\"");
    }
    std::printf("ROSTER: %lld %s written to %s\n", static_cast<long long>(written),
                written == 1 ? "model" : "models", inv.source.c_str());
    return ExitOk;
}

}  // namespace velmora::tool
