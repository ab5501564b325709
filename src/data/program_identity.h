#pragma once
// Which program on which computer holds something in a data folder, told well enough that
// another program can later see that it has ended: its host, process number and a token of
// that very process (the boot and the moment it started, so that a number used again by a
// later process is not taken for it), and its presence slot in the folder, which is all a
// program on another computer can look at.

#include <cstdint>
#include <string>

namespace velmora::data {

struct ProgramIdentity {
    std::string host;
    int64_t pid = 0;
    std::string token;  // empty where the system does not tell it
    int slot = -1;      // presence slot; -1 none
};

// This program, present in its folder with `presenceSlot`.
ProgramIdentity thisProgram(int presenceSlot);

// Whether the program is known to have ended: its presence slot in `directory` is free, and on
// this computer its process is gone too.  A program that cannot be told about is taken to run
// on.
// `ownSlot` is the asking program's own presence slot there.
bool programEnded(const ProgramIdentity& program, const std::string& directory, int ownSlot);

// "host, process 1234", for messages.
std::string describe(const ProgramIdentity& program);

}  // namespace velmora::data
