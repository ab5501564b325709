#include "data/folder_vfs.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/store.h"

namespace velmora::data {

struct FolderVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    std::string name;
    std::string folder;  // full path as the real file system names files in it, no final '/'
    std::mutex mutex;
    // SQLite keeps the name it opened a file by until the file is closed.
    std::set<std::string> keptNames;
};

namespace {

FolderVfs::State& stateOf(sqlite3_vfs* vfs) {
    return *static_cast<FolderVfs::State*>(vfs->pAppData);
}

// A file of a commit's journal set, as SQLite names them for this folder: the super-journal
// velmora.main-mjXXXXXXXXX (nine hexadecimal digits), or a data file's rollback journal.  A
// name of anything else (a journal named after whatever a link led to) is no journal of ours,
// and is left where the writer put it.
bool isJournalName(std::string_view base) {
    constexpr std::string_view super = "velmora.main-mj";
    if (base.substr(0, super.size()) == super) {
        std::string_view digits = base.substr(super.size());
        return digits.size() == 9 &&
               digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
    }
    for (const FileDef* def : dataFiles()) {
        const std::string journal =
            std::string(def->baseName) + std::string(DataFileExtension) + "-journal";
        if (base == journal)
            return true;
    }
    return false;
}

// The name a journal of this folder goes by here, whatever folder the writer named it in.
const char* withinFolder(FolderVfs::State& s, const char* name) {
    if (!name)
        return name;
    std::string_view path(name);
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return name;
    std::string_view base = path.substr(slash + 1);
    if (path.substr(0, slash) == s.folder || !isJournalName(base))
        return name;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.keptNames.insert(s.folder + "/" + std::string(base)).first->c_str();
}

// Something that exists under the name but is not a plain file.
bool isNotAPlainFile(const char* name) {
    struct stat st;
    if (!name || ::stat(name, &st) != 0 || S_ISREG(st.st_mode))
        return false;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return true;
}

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FolderVfs::State& s = stateOf(vfs);
    if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        name = withinFolder(s, name);
    if (isNotAPlainFile(name)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return s.real->xOpen(s.real, name, file, flags, outFlags);
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FolderVfs::State& s = stateOf(vfs);
    return s.real->xDelete(s.real, withinFolder(s, name), syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    FolderVfs::State& s = stateOf(vfs);
    return s.real->xAccess(s.real, withinFolder(s, name), flags, result);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xFullPathname(real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xDlOpen(real, name);
}
void vfsDlError(sqlite3_vfs* vfs, int n, char* out) {
    sqlite3_vfs* real = stateOf(vfs).real;
    real->xDlError(real, n, out);
}
void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xDlSym(real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* handle) {
    sqlite3_vfs* real = stateOf(vfs).real;
    real->xDlClose(real, handle);
}
int vfsRandomness(sqlite3_vfs* vfs, int n, char* out) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xRandomness(real, n, out);
}
int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xSleep(real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* now) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xCurrentTime(real, now);
}
int vfsGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    sqlite3_vfs* real = stateOf(vfs).real;
    return real->xGetLastError ? real->xGetLastError(real, n, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    sqlite3_vfs* real = stateOf(vfs).real;
    if (real->iVersion >= 2 && real->xCurrentTimeInt64)
        return real->xCurrentTimeInt64(real, now);
    double days = 0;
    int rc = real->xCurrentTime(real, &days);
    *now = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

// The real file system's full name of the folder, so that names compare as SQLite makes them.
std::string fullFolderName(sqlite3_vfs* real, const std::string& folder) {
    std::vector<char> out(static_cast<size_t>(real->mxPathname) + 1);
    std::string probe = folder + "/velmora.main";
    if (real->xFullPathname(real, probe.c_str(), real->mxPathname + 1, out.data()) != SQLITE_OK)
        return folder;
    std::string full(out.data());
    return full.substr(0, full.find_last_of('/'));
}

}  // namespace

FolderVfs::FolderVfs(const std::string& folder) : state_(new State) {
    static std::atomic<int> made{0};
    State& s = *state_;
    s.real = sqlite3_vfs_find(nullptr);
    s.name = "velmora-folder-" + std::to_string(++made);
    s.folder = fullFolderName(s.real, folder);
    sqlite3_vfs& v = s.vfs;
    v.iVersion = 2;
    v.szOsFile = s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = s.name.c_str();
    v.pAppData = &s;
    v.xOpen = vfsOpen;
    v.xDelete = vfsDelete;
    v.xAccess = vfsAccess;
    v.xFullPathname = vfsFullPathname;
    v.xDlOpen = vfsDlOpen;
    v.xDlError = vfsDlError;
    v.xDlSym = vfsDlSym;
    v.xDlClose = vfsDlClose;
    v.xRandomness = vfsRandomness;
    v.xSleep = vfsSleep;
    v.xCurrentTime = vfsCurrentTime;
    v.xGetLastError = vfsGetLastError;
    v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&v, /*makeDefault=*/0);
}

FolderVfs::~FolderVfs() {
    sqlite3_vfs_unregister(&state_->vfs);
}

const char* FolderVfs::name() const {
    return state_->name.c_str();
}

}  // namespace velmora::data
