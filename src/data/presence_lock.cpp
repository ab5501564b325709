#include "data/presence_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "data/errors.h"

namespace velmora::data {
namespace {

constexpr off_t GateByte = 0;
constexpr off_t FirstSlot = 1;
constexpr int Slots = 256;
// A restore holds the gate for the few seconds of its swap.
constexpr int GateTries = 20;
constexpr auto GateRetry = std::chrono::milliseconds(100);

bool lockByte(int fd, off_t at, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool slotIsFree(int fd, off_t at) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = at;
    probe.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

// Exclusively where the file could be opened for writing; otherwise shared, and then only a
// slot nobody holds yet, so that the count stays right.
bool takeSlot(int fd, off_t at, bool writable) {
    if (writable)
        return lockByte(fd, at, F_WRLCK);
    return slotIsFree(fd, at) && lockByte(fd, at, F_RDLCK);
}

// The presence file, never through a link and never blocking on something that is not a file.
int openPresenceFile(const std::string& directory, bool* writable) {
    const std::string path = directory + "/" + PresenceFileName;
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    struct stat folder;
    if (fd >= 0 && ::stat(directory.c_str(), &folder) == 0) {
        // Whoever may write the folder's files may hold its locks; the file holds no data.
        ::fchmod(fd, folder.st_mode & 0666);
    }
    if (fd < 0 && errno == EEXIST)
        fd = ::open(path.c_str(), O_RDWR | flags);
    *writable = fd >= 0;
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | flags);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

}  // namespace

PresenceLock::~PresenceLock() {
    leave();
}

int32_t PresenceLock::enter(const std::string& directory) {
    if (entered_)
        return NoError;
    bool writable = false;
    fd_ = openPresenceFile(directory, &writable);
    if (fd_ < 0) {
        entered_ = true;  // nothing to hold here, and nothing to restore either
        return NoError;
    }
    bool gate = false;
    bool busy = false;
    for (int attempt = 0; attempt < GateTries && !gate; ++attempt) {
        gate = lockByte(fd_, GateByte, F_RDLCK);
        busy = !gate && (errno == EAGAIN || errno == EACCES);
        if (!busy)
            break;  // held, or a file system without such locks: nobody can hold the folder
        std::this_thread::sleep_for(GateRetry);
    }
    if (busy) {
        ::close(fd_);
        fd_ = -1;
        setError(RestoreRunningErr);
        return RestoreRunningErr;
    }
    // A slot of our own lets the archiver count us; without one we are still in by the gate.
    for (int slot = 0; slot < Slots; ++slot) {
        if (takeSlot(fd_, FirstSlot + slot, writable)) {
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
    fd_ = -1;
    slot_ = -1;
    entered_ = false;
}

bool PresenceLock::slotTaken(const std::string& directory, int slot) {
    if (slot < 0 || slot >= Slots)
        return true;
    // A description of our own: a probe through the one that holds our slot would not see it.
    const std::string path = directory + "/" + PresenceFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    if (fd < 0)
        return true;
    const bool taken =
        ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !slotIsFree(fd, FirstSlot + slot);
    ::close(fd);
    return taken;
}

}  // namespace velmora::data
