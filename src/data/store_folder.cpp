#include "data/store_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/file_checks.h"
#include "data/store_schema.h"

namespace velmora::data {
namespace {

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Whether a connection's main database reads as a database at all.
int probe(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
}

// Puts an empty file in the place of `path` in one step, so that no station ever meets a
// half-written one.  Only our own new file is ever removed.
bool replaceByEmptyFile(const std::string& folder, const std::string& path) {
    static std::atomic<int> made{0};
    std::string fresh =
        folder + "/.velmora.main." + std::to_string(::getpid()) + "." + std::to_string(++made);
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(fresh.c_str());
        errno = err;
        return false;
    }
    return true;
}

}  // namespace

std::string normalisedFolder(const std::string& directory) {
    std::error_code ec;
    std::filesystem::path absolute =
        std::filesystem::absolute(directory.empty() ? std::string(".") : directory, ec);
    const std::string raw = ec ? directory : absolute.string();
    if (raw.empty())
        return ".";
    // Steps of the path; ".." stays, since a symbolic link before it decides where it leads.
    std::vector<std::string> steps;
    size_t start = 0;
    while (start <= raw.size()) {
        size_t end = raw.find('/', start);
        if (end == std::string::npos)
            end = raw.size();
        std::string step = raw.substr(start, end - start);
        if (!step.empty() && step != ".")
            steps.push_back(step);
        start = end + 1;
    }
    std::string out;
    for (const std::string& step : steps) out += (out.empty() && raw[0] != '/' ? "" : "/") + step;
    return out.empty() ? std::string(raw[0] == '/' ? "/" : ".") : out;
}

std::string databaseUri(const std::string& path, std::string_view mode) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?mode=" + std::string(mode);
}

int refuseUnlessPlainFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return NoError;
    const std::string name = baseName(path);
    setError(InvalidFilenameErr, name + notPlainFileWords(st.st_mode));
    return InvalidFilenameErr;
}

MainDatabase openMainDatabase(const std::string& folder, const char* vfsName) {
    MainDatabase m;
    const std::string path = folder + "/" + std::string(MainFileName);
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    auto openMain = [&] {
        sqlite3_close_v2(m.db);
        m.db = nullptr;
        // Not SQLITE_OPEN_NOFOLLOW: it refuses a link anywhere in the path, and a folder may
        // well be reached through one.  checkMainFile() looks at velmora.main itself.
        return sqlite3_open_v2(databaseUri(path, "rwc").c_str(), &m.db, flags, vfsName);
    };
    // The connection stays usable for the store's own bookkeeping; no file gets attached.
    auto standIn = [&](bool usable) {
        m.usable = usable;
        if (!usable)
            m.problem = lastError();
        sqlite3_close_v2(m.db);
        m.db = nullptr;
        sqlite3_open_v2(":memory:", &m.db, flags, nullptr);
        return m;
    };

    if (checkMainFile(folder) != NoError)
        return standIn(false);
    if (openMain() != SQLITE_OK) {
        int err = sqlite3_system_errno(m.db);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT &&
            ::access(folder.c_str(), W_OK | X_OK) != 0) {
            // Nothing can be written in this folder, so no commit can be half done either.
            m.readOnlyFolder = true;
            return standIn(true);
        }
        setOsError(err ? err : EACCES);
        return standIn(false);
    }
    int rc = probe(m.db);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT) {
        // Nothing is ever written into velmora.main, so what it holds is no loss.
        sqlite3_close_v2(m.db);
        m.db = nullptr;
        if (!replaceByEmptyFile(folder, path)) {
            setOsError(errno);
            return standIn(false);
        }
        rc = openMain() == SQLITE_OK ? probe(m.db) : sqlite3_extended_errcode(m.db);
    }
    if (rc != SQLITE_OK) {
        storeError(m.db, sqlite3_extended_errcode(m.db));
        return standIn(false);
    }
    clearError();
    return m;
}

}  // namespace velmora::data
