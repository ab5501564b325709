// rebuild-keys: every key of a file made anew from its records.

#include <cstdio>

#include "commands.h"
#include "names.h"
#include "store_session.h"

namespace velmora::tool {

int runRebuildKeys(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    data::DataFile file(def->id, store);
    if (file.rebuildKeys() != data::NoError)
        return reportStoreError();
    std::printf("%s: keys rebuilt\n", std::string(def->label).c_str());
    return ExitOk;
}

}  // namespace velmora::tool
