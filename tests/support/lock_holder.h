#pragma once
// Another station holding the lock of ROSTER (in a child process, over the files of `dir`, or
// without one on the home of the process's store) until the holder is dropped.

#include <sys/types.h>

#include <string>

#include "data/store.h"

namespace velmora::test {

class RosterLockHolder {
  public:
    explicit RosterLockHolder(const std::string& dir = "");
    ~RosterLockHolder();
    RosterLockHolder(const RosterLockHolder&) = delete;
    RosterLockHolder& operator=(const RosterLockHolder&) = delete;

    bool locked() const { return locked_; }

  private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

}  // namespace velmora::test
