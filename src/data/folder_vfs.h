#pragma once
// The file system the store's SQLite connection works through: the one SQLite would use,
// with two rules for the data folder it serves.
//
// A commit over two data files writes a super-journal beside velmora.main and records its
// full path in each file's journal (and the journals' paths in the super-journal).  After a
// crash, whoever next opens a file replays its journal only when that super-journal is still
// there.  A station that reaches the folder by another path than the writer's (another mount
// point, the folder renamed or copied) would look for it by the writer's path, not find it,
// and take a half-done commit for a finished one: one file new, the other torn.  Here the
// journals of a commit are looked for by their names within this folder, whatever path the
// writer had; they can be nowhere else, since every file of a commit lies in this folder.
//
// Only plain files are opened: a folder, a pipe or a device where a data file or a journal
// should be is refused at once instead of blocking a read forever.

#include <sqlite3.h>

#include <memory>
#include <string>

namespace velmora::data {

class FolderVfs {
  public:
    // `folder` is the data folder; files are named as SQLite's own file system names them.
    explicit FolderVfs(const std::string& folder);
    ~FolderVfs();
    FolderVfs(const FolderVfs&) = delete;
    FolderVfs& operator=(const FolderVfs&) = delete;

    // The name to open a connection with (sqlite3_open_v2's last argument).
    const char* name() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace velmora::data
