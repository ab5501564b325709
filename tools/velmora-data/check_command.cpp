// check: every data file (or one) opened through the store and checked by SQLite.

#include <cstdio>
#include <vector>

#include "blank_lookups.h"
#include "commands.h"
#include "integrity_check.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

std::string keysMustBeRebuilt(const data::FileDef& def) {
    return " (keys must be rebuilt: velmora-data rebuild-keys " + std::string(def.label) + ")";
}

// Lists the records of a lookup file or the roster that the program can never show, and how to
// remove them.
// They are no damage of the file: the check still counts it sound unless they cannot be read.
bool listBlankLookups(data::Store& store, const data::FileDef& def) {
    const bool roster = def.id == data::FileId::Roster;
    if (!listedOnlyByKey(def) && !roster)
        return true;
    data::DataFile file(def.id, store);
    std::vector<BlankLookup> blank;
    if (file.open() != data::NoError ||
        (roster ? findUnseenModels(file, &blank) : findBlankLookups(file, &blank)) !=
            data::NoError) {
        std::printf("%s: %s\n", std::string(def.label).c_str(), storeErrorText().c_str());
        return false;
    }
    if (blank.empty())
        return true;
    if (roster) {
        std::printf("  %zu model%s that the program can never show:\n", blank.size(),
                    blank.size() == 1 ? "" : "s");
    } else {
        std::printf("  %zu record%s with a blank %s, which the program can never show:\n",
                    blank.size(), blank.size() == 1 ? "" : "s", keyFieldLabels(def).c_str());
    }
    for (const BlankLookup& b : blank) {
        std::printf("    record %lld%s%s\n", static_cast<long long>(b.position),
                    b.fields.empty() ? "" : ": ", b.fields.c_str());
    }
    std::printf("  Remove them with: velmora-data remove-blank %s\n",
                std::string(def.label).c_str());
    return true;
}

// The word index of a file on a server against its records; prints the file's line.
bool checkOnServer(data::Store& store, const data::FileDef& def, int64_t records) {
    const std::string label(def.label);
    data::DataFile file(def.id, store);
    std::string detail;
    if (file.open() != data::NoError || file.checkWords(&detail) != data::NoError) {
        const bool keys = data::errorCode() == data::BadKeyErr;
        std::printf("%s: %s%s\n", label.c_str(), storeErrorText().c_str(),
                    keys ? keysMustBeRebuilt(def).c_str() : "");
        if (!detail.empty())
            std::printf("  %s\n", detail.c_str());
        return false;
    }
    std::printf("%s: ok (%lld records)\n", label.c_str(), static_cast<long long>(records));
    return true;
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
    // A server keeps its tables sound itself; what is the store's own is checked as the folder's.
    if (store.serverHome())
        return checkOnServer(store, def, records) && listBlankLookups(store, def);
    IntegrityReport report = checkIntegrity(store.pathOf(def));
    // What the store's own checks find it says in its own words, not as SQLite's.
    const bool sqliteSaid = report.verdict != Integrity::Sound;
    if (report.verdict == Integrity::Sound)
        report = checkWordIndexOf(store.pathOf(def), def);
    if (report.verdict == Integrity::Sound)
        report = checkPhotosOf(store.pathOf(def), def);
    switch (report.verdict) {
        case Integrity::Sound:
            std::printf("%s: ok (%lld records)\n", label.c_str(), static_cast<long long>(records));
            return listBlankLookups(store, def);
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
    std::printf("  %s%s\n", sqliteSaid ? "SQLite: " : "", report.detail.c_str());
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
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    bool sound = true;
    for (const data::FileDef* def : files) sound = checkFile(*opened.store, *def) && sound;
    return sound ? ExitOk : ExitFailed;
}

}  // namespace velmora::tool
