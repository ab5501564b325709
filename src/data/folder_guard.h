#pragma once
// What a store checks before it opens a data file of its folder for the first time: that no
// restore of the folder is running or was left unfinished, and that the archiver sees this
// program as present for as long as the store lives.
//
//   if (int code = guard.admit(directory)) return code;   // before opening a data file

#include <cstdint>
#include <string>

#include "data/presence_lock.h"

namespace velmora::data {

class FolderGuard {
  public:
    // The archiver no longer sees this program until the next admit (a restore it started).
    void release() { presence_.leave(); }

    // NoError, or RestoreRunningErr / RestoreNotFinishedErr as the current error.
    int32_t admit(const std::string& directory);
    const PresenceLock& presence() const { return presence_; }

  private:
    PresenceLock presence_;
};

}  // namespace velmora::data
