#include "data/file_opening.h"

#include <array>
#include <cassert>
#include <memory>

#include "data/warnings.h"

namespace velmora::data {
namespace {

// Asked of a locked file before the second try: release a lock left by a program that
// stopped without closing the file, waiting up to 10 seconds for it.
constexpr std::string_view RecoverSetting = "Recover=10";

// The user's information is edited and printed as record 1, so a new RRUSER starts with
// that record, blank, instead of empty.
void addBlankUserRecord(DataFile& file) {
    file.record().clear();
    if (file.add() != NoError)
        ShowWarning(WarningAddFailed);
    file.record().clear();
}

// A missing file: made empty, then opened.  Ends the program when either fails.  Returns
// whether this program made it (another may have made it first).
template <typename File, typename Open, typename MadeByAnother>
bool createAndOpen(File& file, Open open, MadeByAnother madeByAnother) {
    bool made = file.create() == NoError;
    if (!made && !madeByAnother())
        ShowWarning(WarningCreateFailed, file.name());
    if (open(file) != NoError)
        ShowWarning(WarningOpenAfterCreateFailed, file.name());
    return made;
}

void createAndOpen(DataFile& file) {
    bool made = createAndOpen(
        file, [](DataFile& f) { return f.open(); }, [] { return createFoundFile(); });
    if (made && file.id() == FileId::Rruser)
        addBlankUserRecord(file);
}

[[noreturn]] void accessFailed(const std::string& name) {
    ShowWarning(WarningFileAccess, name);
    Halt("Disk Error");
}

// A roster on a server that cannot be reached at the moment (refused, gone, a login turned
// away) is no reason to end the program: the next action connects again.
bool serverOutOfReach(DataFile& file, int code) {
    return file.store().server() &&
           (code == ServerNotFoundErr || code == RemoteObjectNotFoundErr || code == FileSystemErr);
}

// Tells the user and keeps the failure for the caller, who gives up what it meant to do.
bool tellOutOfReach(const DataFile& file) {
    const ErrorState failed = lastError();
    ShowWarning(WarningFileAccess, file.name());
    setErrorState(failed);
    return false;
}

DataFile* fileOf(FileSlot& slot) {
    return &slot.file;
}
TableFile* fileOf(ExportFileSlot& slot) {
    return slot.file.get();
}

// A file is opened by its first user and closed by its last.
template <typename Slot>
bool use(Slot& slot) {
    if (slot.users == 0 && !OpenDataFile(*fileOf(slot)))
        return false;
    ++slot.users;
    return true;
}

template <typename Slot>
void release(Slot& slot) {
    if (slot.users <= 0)
        return;  // an unbalanced release must not close another's file
    if (--slot.users == 0)
        fileOf(slot)->close();
}

}  // namespace

FileSlot& sharedSlot(FileId id) {
    assert(!fileDef(id).perThread);
    // The store is made first so that it outlives the files that close into it at exit.
    static Store& store = Store::instance();
    static std::array<std::unique_ptr<FileSlot>, FileCount> slots;
    auto& slot = slots[static_cast<size_t>(id)];
    if (!slot)
        slot = std::make_unique<FileSlot>(id, store);
    return *slot;
}

FileSlot& slotFor(FileId id, ThreadFiles& threadFiles) {
    if (!fileDef(id).perThread)
        return sharedSlot(id);
    assert(id == FileId::Rruser);
    return threadFiles.rruser();
}

bool OpenDataFile(DataFile& file) {
    int code = file.open();
    if (code == IsLockedErr) {
        file.send(RecoverSetting);
        code = file.open();
    }
    switch (code) {
        case NoError:
            // Records written ahead by programs that have ended (a model form killed with
            // its window open) go; a file another station holds at the moment keeps them
            // for a later start.
            (void)file.removeAbandonedPlaceholders();
            clearError();
            return true;
        case IsOpenErr:
            clearError();
            return true;
        case FileNotFoundErr:
            createAndOpen(file);
            return true;
        case BadRecErr:
            ShowWarning(WarningBadFile, file.name());
            return false;  // not reached: the warning ends the program
        case BadKeyErr:
            ShowWarning(WarningBadKeys, file.name());  // "No" ends the program
            if (file.rebuildKeys() != NoError)
                ShowWarning(WarningKeyRepairFailed, file.name());
            code = file.open();
            break;
        default:
            break;
    }
    if (code == NoError)
        return true;
    if (serverOutOfReach(file, code))
        return tellOutOfReach(file);
    // Without a usable velmora.main no file is opened at all; the warning names that file.
    accessFailed(file.store().mainUsable() ? file.name() : Store::mainFileName());
}

bool OpenDataFile(TableFile& file) {
    switch (file.openShared()) {
        case NoError:
        case IsOpenErr:
            clearError();
            return true;
        case FileNotFoundErr:
            createAndOpen(
                file, [](TableFile& f) { return f.openShared(); }, [] { return false; });
            return true;
        default:
            accessFailed(file.name());
    }
}

bool useFile(FileSlot& slot) {
    return use(slot);
}
void releaseFile(FileSlot& slot) {
    release(slot);
}

void useFile(ExportFileSlot& slot) {
    assert(slot.file);
    use(slot);
}
void releaseFile(ExportFileSlot& slot) {
    release(slot);
}

bool useFileOrTell(ExportFileSlot& slot) {
    assert(slot.file);
    if (slot.users == 0) {
        TableFile& table = *slot.file;
        int code = table.openShared();
        if (code == FileNotFoundErr) {
            code = table.create();
            if (code == NoError)
                code = table.openShared();
        }
        if (code != NoError && code != IsOpenErr) {
            ShowWarning(WarningFileAccess, table.name());
            return false;
        }
        clearError();
    }
    ++slot.users;
    return true;
}

}  // namespace velmora::data
