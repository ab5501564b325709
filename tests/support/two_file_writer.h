#pragma once
// Another station that keeps committing transactions over ROADNAME and ROSTER: each round sets
// every railroad's marks and every model's marks to the round's number.  Tests kill it at any
// moment (or take copies while it runs) and then check that both files agree.

#include <string>

namespace velmora::test {

// Runs in a child process until it is killed; exits with 10 and up when the store fails it.
[[noreturn]] void writeTwoFilesForever(const std::string& dir);

// The marks every railroad and every model of the directory agree on, or "" when they
// disagree (or the files cannot be opened).
std::string agreedMarks(const std::string& dir);

}  // namespace velmora::test
