#pragma once
// Another station that keeps committing transactions over ROADNAME and ROSTER: each round sets
// every railroad's marks and every model's marks to the round's number.  Tests kill it at any
// moment (or take copies while it runs) and then check that both files agree.

#include <string>

namespace velmora::test {

// Makes ROADNAME with one railroad and ROSTER with 50 models (memos filled, so that a commit
// writes a fair number of pages), all with the marks "0".
void makeTwoFiles(const std::string& dir);

// One round of the writer: the railroad's and every model's marks set to `value` in one
// transaction.  0 when it committed, 10 and up when the store failed it.
int rewriteTwoFiles(const std::string& dir, const std::string& value);

// One round (to the marks "1") in a child process that is ended just before its `step`-th file
// change (1 = the first; see crash_vfs.h).  True when it was stopped there, false once the
// whole round went through.
bool stopWriterAt(const std::string& dir, int step);

// Runs in a child process until it is killed; exits with 10 and up when the store fails it.
[[noreturn]] void writeTwoFilesForever(const std::string& dir);

// The marks every railroad and every model of the directory agree on, or "" when they
// disagree (or the files cannot be opened).
std::string agreedMarks(const std::string& dir);

}  // namespace velmora::test
