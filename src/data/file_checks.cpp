#include "data/file_checks.h"

#include <sys/stat.h>

#include "data/errors.h"
#include "data/store.h"
#include "data/store_folder.h"
#include "data/store_schema.h"

namespace velmora::data {

std::string notPlainFileWords(mode_t mode) {
    return S_ISLNK(mode)   ? " Is A Link, Not A File"
           : S_ISDIR(mode) ? " Is A Folder, Not A File"
                           : " Is Not A Plain File (A Pipe Or A Device)";
}

int checkMainFile(const std::string& folder) {
    const std::string name(MainFileName);
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return NoError;
    if (S_ISLNK(st.st_mode)) {
        setError(InvalidFilenameErr, name + notPlainFileWords(st.st_mode));
        return InvalidFilenameErr;
    }
    // A second name of a data file of the folder would make that file the connection's own
    // beside its place as a data file.  Other second names (a snapshot of the folder made of
    // links, say) do no harm: the super-journal is named after velmora.main's path.
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
        for (const FileDef* def : dataFiles()) {
            const std::string data = std::string(def->baseName) + std::string(DataFileExtension);
            struct stat other;
            if (::stat((folder + "/" + data).c_str(), &other) == 0 && other.st_dev == st.st_dev &&
                other.st_ino == st.st_ino) {
                setError(InvalidFilenameErr, name + " Is Another Name Of " + data);
                return InvalidFilenameErr;
            }
        }
    }
    return refuseUnlessPlainFile(path);
}

int checkStoredFile(sqlite3* db, const FileDef& def, const std::string& schema,
                    StoredFileCheck depth) {
    int code = checkSchema(db, def, schema);
    if (code == NoError && depth == StoredFileCheck::Pages)
        code = quickCheck(db, schema);
    if (code == NoError && depth == StoredFileCheck::Contents)
        code = integrityCheck(db, schema);
    return code;
}

}  // namespace velmora::data
