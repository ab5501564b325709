#pragma once
// What every command does around the store: refusing a request, reporting a store error, and
// opening a file (creating it when the command may).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "command_line.h"
#include "data/store.h"
#include "exit_status.h"

namespace velmora::tool {

// "velmora-data: <reason>" on stderr; returns ExitRefused.
int refuse(std::string_view reason);
// The store's last error as "Error 40: Creates Duplicate Key" (with the operating system's own
// text for code 90).
std::string storeErrorText();
// Prints storeErrorText() on stderr; returns ExitFailed.
int reportStoreError();

bool isDirectory(const std::string& path);
// Refuses (ExitRefused) when `directory` is not a directory; ExitOk otherwise.
int requireDirectory(const std::string& directory);

// Prints why the folder's velmora.main cannot be used and returns ExitFailed; ExitOk when it
// can.  Without it the store opens no file, so every command asks this first.
int requireUsableMain(const data::Store& store);

struct OpenedStore {
    std::unique_ptr<data::Store> store;  // nullptr when refused or failed
    int status = ExitOk;
};
// The store the command works on: the folder `directory` (which must be a directory unless
// `makeDirectory`, which makes it), or the roster on the server `server` in `schema`.
OpenedStore openStore(const std::string& directory, const std::string& server,
                      const std::string& schema, bool makeDirectory = false);
inline OpenedStore openStore(const Invocation& inv, bool makeDirectory = false) {
    return openStore(inv.directory, inv.server, inv.schema, makeDirectory);
}

// Opens the file; when `createMissing`, a file that does not exist is created empty first,
// as the program does on its first open.
int openDataFile(data::DataFile& file, bool createMissing);

// Hands `use` the file `def` of the command's store, opened as openDataFile does in a store of its
// own; returns the exit status of what refused or failed first, or the one `use` returns.
int withOpenFile(const Invocation& inv, const data::FileDef& def, bool createMissing,
                 const std::function<int(data::Store&, data::DataFile&)>& use);

}  // namespace velmora::tool
