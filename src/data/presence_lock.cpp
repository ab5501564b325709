#include "data/presence_lock.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

#include "data/errors.h"

namespace velmora::data {
namespace {

// A restore holds the folder for the few seconds of its swap.
constexpr int Tries = 20;
constexpr auto Retry = std::chrono::milliseconds(100);

// Exclusively where the file could be opened for writing; otherwise shared, and then only a
// slot nobody holds yet, so that the count stays right.
bool takeSlot(int fd, off_t at, bool writable) {
    if (writable)
        return presence::lockByte(fd, at, F_WRLCK);
    return !presence::heldByOthers(fd, at) && presence::lockByte(fd, at, F_RDLCK);
}

// Tries `take` for a moment while a restore holds what it asks for: true when taken or when
// nobody can hold it here, false while the restore goes on.
bool waitForRestore(const std::function<bool(bool* busy)>& take) {
    for (int attempt = 0; attempt < Tries; ++attempt) {
        bool busy = false;
        if (take(&busy) || !busy)
            return true;
        std::this_thread::sleep_for(Retry);
    }
    return false;
}

// "a pipe" as the program's messages write it: "A Pipe".
std::string capitalised(std::string text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == ' ')
            text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

}  // namespace

PresenceLock::~PresenceLock() {
    leave();
}

int32_t PresenceLock::enter(const std::string& directory) {
    if (entered_)
        return NoError;
    // The folder first: it is what a restore still sees when the presence file has gone.
    folderFd_ = presence::openFolder(directory);
    const bool folderFree = waitForRestore([this](bool* busy) {
        const presence::FolderLock lock = presence::lockFolder(folderFd_, false);
        *busy = lock == presence::FolderLock::Busy;
        return lock == presence::FolderLock::Held;
    });
    if (!folderFree) {
        leave();
        setError(RestoreRunningErr);
        return RestoreRunningErr;
    }
    const presence::OpenedFile opened = presence::openFile(directory, true);
    if (opened.notPlain) {
        // Without it the archiver could not count us; and nothing not ours is ever removed.
        leave();
        setError(InvalidFilenameErr, std::string(PresenceFileName) + " Is " +
                                         capitalised(opened.notPlain) +
                                         ", Not A Plain File: Remove It");
        return InvalidFilenameErr;
    }
    fd_ = opened.fd;
    if (fd_ < 0) {
        entered_ = true;  // nothing to hold here, and nothing to restore either
        return NoError;
    }
    const bool gateFree = waitForRestore([this](bool* busy) {
        const bool held = presence::lockByte(fd_, presence::GateByte, F_RDLCK);
        // Not held for another reason: a file system without such locks, where nobody can
        // hold the folder either.
        *busy = !held && (errno == EAGAIN || errno == EACCES);
        return held;
    });
    if (!gateFree) {
        leave();
        setError(RestoreRunningErr);
        return RestoreRunningErr;
    }
    // A slot of our own lets the archiver count us; without one we are still in by the gate.
    for (int slot = 0; slot < presence::Slots; ++slot) {
        if (takeSlot(fd_, presence::FirstSlot + slot, opened.writable)) {
            slot_ = slot;
            break;
        }
    }
    entered_ = true;
    return NoError;
}

void PresenceLock::leave() {
    if (fd_ >= 0)
        ::close(fd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
    fd_ = -1;
    folderFd_ = -1;
    slot_ = -1;
    entered_ = false;
}

bool PresenceLock::slotTaken(const std::string& directory, int slot) {
    if (slot < 0 || slot >= presence::Slots)
        return true;
    // A description of our own: a probe through the one that holds our slot would not see it.
    const presence::OpenedFile opened = presence::openFile(directory, false);
    if (opened.fd < 0)
        return true;
    // A probe that fails counts the slot as taken: a placeholder is removed only when surely
    // nobody holds it.
    const bool taken =
        presence::holderOf(opened.fd, presence::FirstSlot + slot) != presence::Holder::Nobody;
    ::close(opened.fd);
    return taken;
}

}  // namespace velmora::data
