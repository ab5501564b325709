#pragma once
// Presence in a data folder: while a Velmora program has the folder's data files open it holds
// the folder's presence locks (data/presence_protocol.h), so that the archiver does not replace
// the files under it.  The locks are the kernel's, so they end with the process however that
// ends, a kill included, and need no clean-up.

#include <cstdint>
#include <string>

#include "data/presence_protocol.h"

namespace velmora::data {

inline constexpr const char* PresenceFileName = presence::FileName;

class PresenceLock {
  public:
    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;

    // Takes the presence in `directory`, waiting a moment for a restore to end.  NoError when
    // held, and also when the folder has no presence file and none can be made there (a
    // read-only folder, whose files nobody can restore either); as the current error,
    // RestoreRunningErr while a restore holds the folder and InvalidFilenameErr when something
    // that is not a plain file has the presence file's name.
    int32_t enter(const std::string& directory);
    void leave();
    bool entered() const { return entered_; }
    // The program's own slot while present; -1 when it holds none.
    int slot() const { return slot_; }
    // Whether some program holds `slot` in the presence file of `directory`; also true when
    // that cannot be told.
    static bool slotTaken(const std::string& directory, int slot);

  private:
    int folderFd_ = -1;
    int fd_ = -1;
    int slot_ = -1;
    bool entered_ = false;
};

}  // namespace velmora::data
