// remove-blank: the lookup records and models no window of the program can show, removed in
// one change.

#include <cstdio>

#include "blank_lookups.h"
#include "commands.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {

int runRemoveBlank(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    const bool roster = def->id == data::FileId::Roster;
    // ROSTER does not have to pass listedOnlyByKey, because it has a search of its own further
    // down.
    if (!listedOnlyByKey(*def) && !roster) {
        return refuse("remove-blank works on ROSTER, ROADNAME, RRCAT and SCALES, not " +
                      std::string(def->label));
    }
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    data::DataFile file(def->id, store);
    if (openDataFile(file, /*createMissing=*/false) != data::NoError)
        return reportStoreError();
    constexpr int LockWaitSeconds = 10;
    if (store.beginTransaction(LockWaitSeconds, {&file}) != data::NoError)
        return reportStoreError();
    // Looked for inside the transaction, so that no other station changes them meanwhile.
    std::vector<BlankLookup> blank;
    // `code` carries the first failure through the loop and up to the commit: once it is set, no
    // further record is read or removed, and the commit is skipped.
    int code = roster ? findUnseenModels(file, &blank) : findBlankLookups(file, &blank);
    for (const BlankLookup& b : blank) {
        // remove() works on the current record, so each one found has to be read by its position
        // first.
        if (code == data::NoError)
            code = file.getByNumber(b.position);
        if (code == data::NoError)
            code = file.remove();
    }
    if (code == data::NoError)
        code = store.commit();
    if (code != data::NoError) {
        // The rollback is a store call too and could replace the error, so the failure is saved
        // before it and put back for the report.
        data::ErrorState failure = data::lastError();
        store.rollback();
        data::setErrorState(failure);
        return reportStoreError();
    }
    // After a successful commit every record in `blank` has been removed, so its size is the
    // number to print. It may be zero.
    if (roster) {
        std::printf("ROSTER: %zu model%s that the program can never show removed\n", blank.size(),
                    blank.size() == 1 ? "" : "s");
        return ExitOk;
    }
    std::printf("%s: %zu record%s with a blank %s removed\n", std::string(def->label).c_str(),
                blank.size(), blank.size() == 1 ? "" : "s", keyFieldLabels(*def).c_str());
    return ExitOk;
}

}  // namespace velmora::tool
