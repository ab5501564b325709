/*
 * Wraps SQLite's default file system so that file changes are counted down and the process ended,
 * or writes failed, at a chosen one. Registration copies the default VFS and replaces its open and
 * delete; an opened file then gets the method table built here, whose entries pass each call on to
 * the real file behind the wrapper. The countdown, the mode and the tables are process-wide, so
 * all database files opened through the wrapper draw on one count.
 */
#include "support/crash_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

namespace velmora::test {
namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs crashing;
sqlite3_io_methods methods;
// Changes left up to and including the chosen one: with step 3, two pass and the third brings it
// to 0.
int changesLeft = 0;
bool diskFull = false;  // fail writes instead of ending the process

// Our file wraps the real one, which sits right behind it in the same allocation.
struct CrashFile {
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CrashFile* asCrash(sqlite3_file* f) {
    return reinterpret_cast<CrashFile*>(f);
}

// Runs before the real call, so the chosen change never reaches the file. _exit skips SQLite's
// cleanup and leaves a journal lying as a crash would. In disk-full mode this neither counts nor
// exits.
void change() {
    if (!diskFull && --changesLeft <= 0)
        _exit(42);
}

int fileClose(sqlite3_file* f) {
    return asCrash(f)->inner()->pMethods->xClose(asCrash(f)->inner());
}
int fileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return asCrash(f)->inner()->pMethods->xRead(asCrash(f)->inner(), b, n, o);
}
int fileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Only writes count in this mode, and the counter keeps falling below 0, so later writes fail
    // too.
    if (diskFull && --changesLeft <= 0)
        return SQLITE_FULL;
    change();
    return asCrash(f)->inner()->pMethods->xWrite(asCrash(f)->inner(), b, n, o);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    change();
    return asCrash(f)->inner()->pMethods->xTruncate(asCrash(f)->inner(), size);
}
int fileSync(sqlite3_file* f, int flags) {
    change();
    return asCrash(f)->inner()->pMethods->xSync(asCrash(f)->inner(), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return asCrash(f)->inner()->pMethods->xFileSize(asCrash(f)->inner(), size);
}
int fileLock(sqlite3_file* f, int level) {
    return asCrash(f)->inner()->pMethods->xLock(asCrash(f)->inner(), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return asCrash(f)->inner()->pMethods->xUnlock(asCrash(f)->inner(), level);
}
int fileCheckReserved(sqlite3_file* f, int* out) {
    return asCrash(f)->inner()->pMethods->xCheckReservedLock(asCrash(f)->inner(), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return asCrash(f)->inner()->pMethods->xFileControl(asCrash(f)->inner(), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return asCrash(f)->inner()->pMethods->xSectorSize(asCrash(f)->inner());
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return asCrash(f)->inner()->pMethods->xDeviceCharacteristics(asCrash(f)->inner());
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    CrashFile* file = asCrash(f);
    int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
    // Null methods tell SQLite that there is nothing to close after a failed open.
    file->base.pMethods = rc == SQLITE_OK && file->inner()->pMethods ? &methods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    change();
    return real->xDelete(real, name, syncDir);
}

}  // namespace

void failWritesFrom(int step) {
    crashAtFileChange(step);
    diskFull = true;
}

void crashAtFileChange(int step) {
    changesLeft = step;
    // Looked up before registering: afterwards the default is the wrapper itself, and forwarding
    // would never end.
    real = sqlite3_vfs_find(nullptr);
    crashing = *real;
    crashing.zName = "velmora-crash";
    // SQLite allocates this many bytes for a file, so it must cover the wrapper and the real file
    // behind it.
    crashing.szOsFile = static_cast<int>(sizeof(CrashFile)) + real->szOsFile;
    crashing.xOpen = vfsOpen;
    crashing.xDelete = vfsDelete;
    methods = sqlite3_io_methods{};
    methods.iVersion = 1;  // no shared memory or memory mapping: rollback journals only
    methods.xClose = fileClose;
    methods.xRead = fileRead;
    methods.xWrite = fileWrite;
    methods.xTruncate = fileTruncate;
    methods.xSync = fileSync;
    methods.xFileSize = fileSize;
    methods.xLock = fileLock;
    methods.xUnlock = fileUnlock;
    methods.xCheckReservedLock = fileCheckReserved;
    methods.xFileControl = fileControl;
    methods.xSectorSize = fileSectorSize;
    methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    sqlite3_vfs_register(&crashing, /*makeDefault=*/1);
}

}  // namespace velmora::test
