#pragma once
// What the program's store and the archiver alike require of the files of a data folder
// before they use them or put them in place, so that both judge a file the same way.

#include <sqlite3.h>
#include <sys/types.h>

#include <string>

#include "data/dictionary.h"

namespace velmora::data {

// What stands under a file's name in place of a plain file, as the messages say it after the
// name: " Is A Link, Not A File", " Is A Folder, Not A File" or " Is Not A Plain File (A Pipe
// Or A Device)".
std::string notPlainFileWords(mode_t mode);

// The folder's velmora.main, which names the super-journal of a commit over two files, is
// absent or a plain file of the folder's own: NoError.  Otherwise 45, with a text that says
// what is there instead.  A link would give the super-journal the name of whatever it leads
// to, outside the folder or under a name nobody looks for after the folder has moved; a second
// name of a data file would open that file twice over.
int checkMainFile(const std::string& folder);

// How far checkStoredFile reads.
enum class StoredFileCheck {
    Layout,    // the layout note, the records table's columns, the keys' definitions
    Pages,     // and SQLite's quick check of every page
    Contents,  // and SQLite's full check: every key's content and the unique keys
};

// The data file of `def`, open as `schema` ("main" for a connection's own file): NoError, or
// 53 not a database, 47 its layout differs from the declared one, 46 a key is missing or
// differs from its definition, or the check found damage.
int checkStoredFile(sqlite3* db, const FileDef& def, const std::string& schema,
                    StoredFileCheck depth);

}  // namespace velmora::data
