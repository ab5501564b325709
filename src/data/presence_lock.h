#pragma once
// Presence in a data folder: while a Velmora program has the folder's data files open it holds
// a shared lock on the folder's presence file, so that the archiver does not replace the files
// under it.  The lock is the kernel's (an open file description lock), so it ends with the
// process however that ends, a kill included, and needs no clean-up.
//
// The presence file "velmora.presence" is shared with arcsafe.exe:
//   byte 0       the gate: every program holds it shared; a restore holds it exclusively, so
//                that no program opens the files while they are being replaced;
//   bytes 1-256  one slot per program, held exclusively, so that the archiver can count the
//                programs it asks the user to close;
//   byte 1024    the archiver's own, against a second archiver on the same folder.

#include <cstdint>
#include <string>

namespace velmora::data {

inline constexpr char PresenceFileName[] = "velmora.presence";

class PresenceLock {
  public:
    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;

    // Takes the presence in `directory`, waiting a moment for a restore to end.  NoError when
    // held, and also when the folder has no presence file and none can be made there (a
    // read-only folder, whose files nobody can restore either); RestoreRunningErr, as the
    // current error, while a restore holds the folder.
    int32_t enter(const std::string& directory);
    void leave();
    bool entered() const { return entered_; }
    // The program's own slot while present; -1 when it holds none.
    int slot() const { return slot_; }
    // Whether some program holds `slot` in the presence file of `directory`; also true when
    // that cannot be told.
    static bool slotTaken(const std::string& directory, int slot);

  private:
    int fd_ = -1;
    int slot_ = -1;
    bool entered_ = false;
};

}  // namespace velmora::data
