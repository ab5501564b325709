// add: one record from FIELD=VALUE words.

#include <cstdio>

#include "commands.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {

int runAdd(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    // The whole record is made and checked before the directory is touched.
    data::Record record(*def);
    std::string problem;
    if (!applyAssignments(*def, inv.assignments, record, &problem))
        return refuse(problem);
    if (int status = requireDirectory(inv.directory))
        return status;

    data::Store store(inv.directory);
    if (int status = requireUsableMain(store))
        return status;
    data::DataFile file(def->id, store);
    if (openDataFile(file, /*createMissing=*/true) != data::NoError)
        return reportStoreError();
    file.record() = record;
    if (file.add() != data::NoError)
        return reportStoreError();
    std::printf("%s: record %lld added\n", std::string(def->label).c_str(),
                static_cast<long long>(file.recordNumber()));
    return ExitOk;
}

}  // namespace velmora::tool
