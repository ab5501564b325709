#pragma once
// How the programs that use a data folder and the archiver (arcsafe.exe) that replaces its
// files tell one another that they are there.  The program, velmora-data and the archiver
// all include this one header, so that they agree on every byte of it.
//
// While a Velmora program has the folder's data files open it holds two kinds of the
// kernel's locks, which end with the process however that ends, a kill included:
//
//   the folder itself, shared (flock on the directory).  Nobody can delete or replace the
//   folder from under a program that has files in it, so a restore that cannot hold the folder
//   exclusively knows that a program is there, whatever became of the presence file.  Some
//   network file systems keep such locks on one station only; across stations the presence
//   file speaks alone.
//
//   the presence file "velmora.presence" in the folder:
//     byte 0       the gate: every program holds it shared; a restore holds it exclusively,
//                  so that no program opens the files while they are being replaced;
//     bytes 1-256  one slot per program, held exclusively, so that the programs can be counted;
//     byte 1024    the archiver's own, against a second archiver on the same folder.
//
// The presence file is never followed through a link, never waited on (a pipe in its place),
// and never used when it is anything but a plain file: that is refused, not passed over.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velmora::data::presence {

inline constexpr char FileName[] = "velmora.presence";
inline constexpr off_t GateByte = 0;
inline constexpr off_t FirstSlot = 1;
inline constexpr int Slots = 256;
inline constexpr off_t JobByte = 1024;

inline bool lockByte(int fd, off_t at, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Who holds the byte, shared or exclusively, besides this open file; Unknown when the probe
// itself fails.
enum class Holder { Nobody, Others, Unknown };

inline Holder holderOf(int fd, off_t at) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = at;
    probe.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return Holder::Unknown;
    return probe.l_type == F_UNLCK ? Holder::Nobody : Holder::Others;
}

inline bool heldByOthers(int fd, off_t at) {
    return holderOf(fd, at) == Holder::Others;
}

// The programs holding a slot; one that found no free slot is still in by the gate.
inline int countPresent(int fd) {
    int present = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        present += heldByOthers(fd, FirstSlot + slot) ? 1 : 0;
    }
    return present == 0 && heldByOthers(fd, GateByte) ? 1 : present;
}

// What something that is not a plain file is, in the words of a message: "a pipe".
inline const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode))
        return "a link";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

struct OpenedFile {
    int fd = -1;
    bool writable = false;
    // Something else has the name: what it is (kindOf); fd is -1 then.
    const char* notPlain = nullptr;
    int error = 0;  // errno of the failed open otherwise
};

// Opens the presence file of `directory`, making it when `create` and it is missing; for
// writing where that is allowed, else for reading (a shared lock needs no more).
inline OpenedFile openFile(const std::string& directory, bool create) {
    OpenedFile opened;
    const std::string path = directory + "/" + FileName;
    struct stat st;
    // Looked at before it is opened: opening a device may already do something.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        opened.notPlain = kindOf(st.st_mode);
        return opened;
    }
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666) : -1;
    struct stat folder;
    if (fd >= 0 && ::stat(directory.c_str(), &folder) == 0) {
        // Whoever may write the folder's files may hold its locks; the file holds no data.
        ::fchmod(fd, folder.st_mode & 0666);
    }
    if (fd < 0 && (!create || errno == EEXIST))
        fd = ::open(path.c_str(), O_RDWR | flags);
    opened.writable = fd >= 0;
    if (fd < 0 && errno != ENOENT && errno != ELOOP)
        fd = ::open(path.c_str(), O_RDONLY | flags);
    opened.error = fd < 0 ? errno : 0;
    // Whatever was put there between the look and the open.
    if (fd < 0 && opened.error == ELOOP) {
        opened.notPlain = kindOf(S_IFLNK);
    } else if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        opened.notPlain = kindOf(st.st_mode);
        ::close(fd);
        fd = -1;
    }
    opened.fd = fd;
    return opened;
}

enum class FolderLock { Held, Busy, Unavailable };

// The folder, opened to be locked; -1 when it cannot be.
inline int openFolder(const std::string& directory) {
    return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Busy while another open of the folder holds a lock that conflicts; Unavailable where the
// file system keeps no such locks.
inline FolderLock lockFolder(int folderFd, bool exclusive) {
    if (folderFd < 0)
        return FolderLock::Unavailable;
    if (::flock(folderFd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return FolderLock::Held;
    return errno == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unavailable;
}

// Whether some program holds `directory` now; takes nothing that outlasts the call.
inline bool folderHeldByOthers(const std::string& directory) {
    const int fd = openFolder(directory);
    const bool busy = lockFolder(fd, true) == FolderLock::Busy;
    if (fd >= 0)
        ::close(fd);
    return busy;
}

}  // namespace velmora::data::presence
