#include "data/file_checks.h"

#include <sys/stat.h>

#include <cerrno>

#include "data/errors.h"
#include "data/store_folder.h"
#include "data/store_schema.h"

namespace velmora::data {

int checkMainFile(const std::string& folder) {
    const std::string name(MainFileName);
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return NoError;
    if (S_ISLNK(st.st_mode)) {
        setError(InvalidFilenameErr, name + " Is A Link, Not A File");
        return InvalidFilenameErr;
    }
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
        setError(InvalidFilenameErr, name + " Is A Link: The File Has Other Names");
        return InvalidFilenameErr;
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
