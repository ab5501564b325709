// add: one record from FIELD=VALUE words.

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "integrity_check.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

// What was added, as the collector knows it: a model by its number, other records by their
// place in the file.
std::string whatWasAdded(const data::DataFile& file) {
    const std::string label(file.def().label);
    const std::string position = std::to_string(file.recordNumber());
    if (file.id() != data::FileId::Roster)
        return label + ": record " + position + " added";
    const data::Decimal number = file.record().decimal(data::roster::RECORDNUMBER);
    if (number.isZero())
        return label + ": a model without a number added, at record position " + position;
    return label + ": model " + number.toString() + " added";
}

// Up to this size a file gets SQLite's full check before a record goes in (about a fifth of a
// second at most); a larger one the quick check, which reads every page in a twentieth of the
// time but does not compare the keys with the records.  Most rosters stay below it; above it
// an import of many records one by one would otherwise take seconds for each.
constexpr std::uintmax_t FullCheckBytes = std::uintmax_t{4} << 20;

// A damaged file is not written into until it is repaired: a write could spread the damage, or
// land in a key that cannot find it again, or sit beside records that a key has lost.
int refuseDamaged(const data::Store& store, const data::FileDef& def) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(store.pathOf(def), ec);
    const bool quick = !ec && size > FullCheckBytes;
    IntegrityReport report = checkIntegrity(store.pathOf(def), quick);
    if (report.verdict == Integrity::Sound)
        return ExitOk;
    const std::string label(def.label);
    const bool keys = report.verdict == Integrity::KeysDamaged;
    data::setError(keys ? data::BadKeyErr : data::InvalidDataFileErr);
    const std::string advice =
        keys ? "Its keys are damaged: velmora-data rebuild-keys " + label + " repairs them."
             : "Records of " + label + " are damaged (velmora-data check " + label + " says more).";
    std::fprintf(stderr, "%s: %s; nothing was added.\n  %s\n", label.c_str(),
                 storeErrorText().c_str(), advice.c_str());
    return ExitFailed;
}

}  // namespace

int runAdd(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    // The whole record is made and checked before the directory is touched.
    data::Record record(*def);
    std::string problem;
    if (!applyAssignments(*def, inv.assignments, record, &problem))
        return refuse(problem);
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    data::DataFile file(def->id, store);
    if (openDataFile(file, /*createMissing=*/true) != data::NoError)
        return reportStoreError();
    if (int status = refuseDamaged(store, *def))
        return status;
    file.record() = record;
    if (file.add() != data::NoError)
        return reportStoreError();
    std::printf("%s\n", whatWasAdded(file).c_str());
    return ExitOk;
}

}  // namespace velmora::tool
