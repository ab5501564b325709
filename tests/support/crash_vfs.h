#pragma once
// A file system for SQLite that ends the process at a chosen write, sync, truncate or delete:
// the way to stop a writer at every point of a commit, not only where a timer happens to land.
// Everything before the chosen step has reached the operating system; nothing after it has.

namespace velmora::test {

// Makes the crashing file system SQLite's default for this process, ending it with exit
// status 42 just before its `step`-th file change (1 = the first).  Call in a child process,
// before the store is made.
void crashAtFileChange(int step);

// The same file system as a disk that fills up: from its `step`-th write on, every write
// fails with SQLITE_FULL (truncating, syncing and deleting still work).
void failWritesFrom(int step);

}  // namespace velmora::test
