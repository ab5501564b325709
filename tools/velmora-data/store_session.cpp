/*
 * Opens a data store for a command and turns failures into a message on stderr and an exit status.
 * withOpenFile opens the store, then the file, then runs the caller's function, stopping at the
 * first failure. A null store in OpenedStore means failure, with the reason in its status.
 */
#include "store_session.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace velmora::tool {

int refuse(std::string_view reason) {
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "velmora-data: %.*s\n", static_cast<int>(reason.size()), reason.data());
    return ExitRefused;
}

std::string storeErrorText() {
    const data::ErrorState& e = data::lastError();
    std::string text = "Error " + std::to_string(e.code) + ": " + e.text;
    if (e.osCode != 0)
        text += " (" + e.osText + ", " + std::to_string(e.osCode) + ")";
    return text;
}

int reportStoreError() {
    std::fprintf(stderr, "%s\n", storeErrorText().c_str());
    return ExitFailed;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int requireDirectory(const std::string& directory) {
    if (isDirectory(directory))
        return ExitOk;
    return refuse("\"" + directory + "\" is not a directory");
}

int requireUsableMain(const data::Store& store) {
    if (store.mainUsable())
        return ExitOk;
    // storeErrorText reads the last error, so the problem has to be put there first.
    data::setErrorState(store.mainProblem());
    std::fprintf(stderr,
                 "velmora-data: %s in \"%s\" cannot be used: %s\n"
                 "  It makes a change to two data files one change, so nothing is read or "
                 "written without it.\n"
                 "  Move away what has its name; a new one is then made.\n",
                 data::Store::mainFileName().c_str(), store.directory().c_str(),
                 storeErrorText().c_str());
    return ExitFailed;
}

int openDataFile(data::DataFile& file, bool createMissing) {
    int code = file.open();
    // Any other error, or a missing file that may not be made, is returned unchanged.
    if (code == data::FileNotFoundErr && createMissing) {
        code = file.create();
        // Another program may have made it since it was found missing: open that one.
        if (code == data::NoError || data::createFoundFile())
            code = file.open();
    }
    return code;
}

OpenedStore openStore(const std::string& directory, const std::string& server,
                      const std::string& schema, bool makeDirectory) {
    OpenedStore out;
    // A server store returns here, before the directory and main file checks.
    if (!server.empty()) {
        out.store = std::make_unique<data::Store>(data::ServerHome{server, schema});
        return out;
    }
    std::error_code ec;
    // create_directories returns false for a directory that already exists, so that case is tested
    // first.
    if (makeDirectory && !isDirectory(directory) &&
        !std::filesystem::create_directories(directory, ec)) {
        std::fprintf(stderr, "velmora-data: cannot make the directory \"%s\": %s\n",
                     directory.c_str(), ec.message().c_str());
        out.status = ExitFailed;
        return out;
    }
    // The assignment is intended and relies on ExitOk being zero.
    if ((out.status = requireDirectory(directory)))
        return out;
    out.store = std::make_unique<data::Store>(directory);
    if ((out.status = requireUsableMain(*out.store)))
        out.store.reset();
    return out;
}

int withOpenFile(const Invocation& inv, const data::FileDef& def, bool createMissing,
                 const std::function<int(data::Store&, data::DataFile&)>& use) {
    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    // Declared after the store, so it is destroyed before the store it uses.
    data::DataFile file(def.id, store);
    if (openDataFile(file, createMissing) != data::NoError)
        return reportStoreError();
    return use(store, file);
}

}  // namespace velmora::tool
