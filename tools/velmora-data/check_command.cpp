// check: every data file (or one) opened through the store and checked by SQLite.

#include <cstdio>
#include <vector>

#include "commands.h"
#include "integrity_check.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

std::string keysMustBeRebuilt(const data::FileDef& def) {
    return " (keys must be rebuilt: velmora-data rebuild-keys " + std::string(def.label) + ")";
}

// Checks one file, prints its line(s) and tells whether it is sound.
bool checkFile(data::Store& store, const data::FileDef& def) {
    std::string label(def.label);
    int64_t records = 0;
    {
        data::DataFile file(def.id, store);
        if (file.open() != data::NoError) {
            bool keys = data::errorCode() == data::BadKeyErr;
            std::printf("%s: %s%s\n", label.c_str(), storeErrorText().c_str(),
                        keys ? keysMustBeRebuilt(def).c_str() : "");
            return false;
        }
        records = file.records();
        if (data::errorCode() != data::NoError) {
            std::printf("%s: %s\n", label.c_str(), storeErrorText().c_str());
            return false;
        }
    }
    IntegrityReport report = checkIntegrity(store.pathOf(def));
    switch (report.verdict) {
        case Integrity::Sound:
            std::printf("%s: ok (%lld records)\n", label.c_str(), static_cast<long long>(records));
            return true;
        case Integrity::KeysDamaged:
            data::setError(data::BadKeyErr);
            std::printf("%s: %s%s\n", label.c_str(), storeErrorText().c_str(),
                        keysMustBeRebuilt(def).c_str());
            break;
        case Integrity::RecordsDamaged:
            data::setError(data::InvalidDataFileErr);
            std::printf("%s: %s (records are damaged)\n", label.c_str(), storeErrorText().c_str());
            break;
    }
    std::printf("  SQLite: %s\n", report.detail.c_str());
    return false;
}

}  // namespace

int runCheck(const Invocation& inv) {
    std::vector<const data::FileDef*> files;
    if (inv.file.empty()) {
        files = data::dataFiles();
    } else {
        const data::FileDef* def = dataFileNamed(inv.file);
        if (!def) {
            return refuse(unknownFile(inv.file));
        }
        files.push_back(def);
    }
    if (int status = requireDirectory(inv.directory))
        return status;

    data::Store store(inv.directory);
    if (int status = requireUsableMain(store))
        return status;
    bool sound = true;
    for (const data::FileDef* def : files) sound = checkFile(store, *def) && sound;
    return sound ? ExitOk : ExitFailed;
}

}  // namespace velmora::tool
