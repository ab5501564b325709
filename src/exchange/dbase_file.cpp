#include "exchange/dbase_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/errors.h"
#include "data/file_checks.h"

namespace velmora::exchange {
using namespace velmora::data;

namespace {

constexpr size_t FlushBytes = 1 << 20;
constexpr char EndOfHeader = 0x0D;
constexpr char EndOfFile = 0x1A;
constexpr const char* ReplacementSuffix = ".tmp";
// The table's language driver: its texts are Windows ANSI (code page 1252), as the roster's
// are.  Without it readers guess, and a spreadsheet shows "Märklin" in its own code page.
constexpr int LanguageDriverAt = 29;
constexpr char WindowsAnsiDriver = 0x03;

void putLe(char* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// "%.2f" by hand: the C library's follows the locale, and a table wants a period.
std::string fixedPoint(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    long long units = std::llround(value * scale);
    bool negative = units < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(units)
                                    : static_cast<unsigned long long>(units);
    std::string digits = std::to_string(u);
    if (decimals > 0) {
        if (static_cast<int>(digits.size()) <= decimals) {
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

int osFailure(int err) {
    setOsError(err);
    return FileSystemErr;
}

}  // namespace

DBaseFile::DBaseFile(const FileDef& def, std::string path) : def_(&def), path_(std::move(path)) {
    for (const FieldDef& f : def.fields) {
        DBaseField d;
        std::string_view name = f.label.substr(f.label.rfind(':') + 1);
        for (char c : name.substr(0, 11)) d.name += static_cast<char>(std::toupper(c));
        if (f.type == FieldType::Real) {
            d.type = 'N';
            d.width = 9;
            d.decimals = 2;
        } else {
            d.type = 'C';
            d.width = f.size;
            d.decimals = 0;
        }
        d.offset = recordLength_;
        recordLength_ += d.width;
        fields_.push_back(d);
    }
}

DBaseFile::~DBaseFile() {
    close();
}

int DBaseFile::writeAt(int64_t offset, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::pwrite(replacement_ >= 0 ? replacement_ : fd_, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osFailure(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return NoError;
}

int DBaseFile::writeHeader() {
    std::vector<char> header(static_cast<size_t>(headerLength()), 0);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    header[0] = 0x03;
    header[1] = static_cast<char>(local.tm_year);  // years since 1900
    header[2] = static_cast<char>(local.tm_mon + 1);
    header[3] = static_cast<char>(local.tm_mday);
    putLe(&header[4], static_cast<uint32_t>(written_), 4);
    putLe(&header[8], static_cast<uint32_t>(headerLength()), 2);
    putLe(&header[10], static_cast<uint32_t>(recordLength_), 2);
    header[LanguageDriverAt] = WindowsAnsiDriver;
    for (size_t i = 0; i < fields_.size(); ++i) {
        char* d = &header[32 + 32 * i];
        std::memcpy(d, fields_[i].name.data(), fields_[i].name.size());
        d[11] = fields_[i].type;
        d[16] = static_cast<char>(fields_[i].width);
        d[17] = static_cast<char>(fields_[i].decimals);
    }
    header.back() = EndOfHeader;
    return writeAt(0, header.data(), header.size());
}

int DBaseFile::create() {
    close();
    int code = startEmptyTable();
    if (code == NoError)
        code = finishReplacement();
    close();
    return code;
}

std::string DBaseFile::name() const {
    const size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

int DBaseFile::open() {
    return openFile(true);
}

int DBaseFile::openShared() {
    return openFile(false);
}

int DBaseFile::refusal(mode_t mode) const {
    setError(InvalidFilenameErr, name() + data::notPlainFileWords(mode));
    return InvalidFilenameErr;
}

// The table itself, never what a link in its place points to: a link planted there would have
// the export write a table over the file it names.  A folder, a pipe or a device is told as
// what it is, and a pipe never keeps us waiting.
int DBaseFile::openPlainFile(int& fd) const {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            setError(FileNotFoundErr);
            return FileNotFoundErr;
        }
        return osFailure(errno);
    }
    if (!S_ISREG(st.st_mode))
        return refusal(st.st_mode);
    fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            setError(FileNotFoundErr);
            return FileNotFoundErr;
        }
        return err == ELOOP ? refusal(S_IFLNK) : osFailure(err);
    }
    // Swapped for something else since it was looked at.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return refusal(st.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return NoError;
}

// No sharing: another program that holds a lock on the table keeps us out, and ours keeps it
// out while we write.
int DBaseFile::lockAlone(int fd) const {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        return osFailure(err == EACCES ? EAGAIN : err);
    }
    return NoError;
}

// Takes the write lock of the open file, which must still be the one of that name.
bool DBaseFile::holdsLock(int fd, const std::string& path) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    struct stat open {};
    struct stat named {};
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &open) == 0 &&
           ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

int DBaseFile::openFile(bool alone) {
    if (isOpen()) {
        setError(IsOpenErr);
        return IsOpenErr;
    }
    if (int code = openPlainFile(fd_); code != NoError)
        return code;
    if (alone) {
        if (int code = lockAlone(fd_); code != NoError) {
            ::close(fd_);
            fd_ = -1;
            return code;
        }
    }
    struct stat st {};
    ::fstat(fd_, &st);
    int64_t body = static_cast<int64_t>(st.st_size) - headerLength() - 1;
    written_ = records_ = body > 0 ? body / recordLength_ : 0;
    pending_.clear();
    changed_ = false;
    clearError();
    return NoError;
}

// The new table is written beside the old one and put in its place only when it is whole:
// until then readers see the old table, and a table linked under another name elsewhere is
// never written into.
int DBaseFile::startReplacement() {
    discardReplacement();
    struct stat old {};
    const bool oldThere = ::lstat(path_.c_str(), &old) == 0;
    if (oldThere && !S_ISREG(old.st_mode))
        return refusal(old.st_mode);
    removeLeftReplacements();
    static int made = 0;
    int err = 0;
    for (int attempt = 0; attempt < 100 && replacement_ < 0; ++attempt) {
        replacementPath_ = folder() + replacementPrefix() + std::to_string(::getpid()) + "-" +
                           std::to_string(++made) + ReplacementSuffix;
        replacement_ = ::open(replacementPath_.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        err = errno;
        if (replacement_ < 0 && err != EEXIST)
            break;
        // Held for as long as it is written, so that no other export takes it for a leftover;
        // one that did in the moment before is removing it: a new one then.
        if (replacement_ >= 0 && !holdsLock(replacement_, replacementPath_)) {
            ::close(replacement_);
            replacement_ = -1;
        }
    }
    if (replacement_ < 0) {
        replacementPath_.clear();
        return osFailure(err);
    }
    // The table keeps who may read it.
    if (oldThere)
        ::fchmod(replacement_, old.st_mode & 0777);
    return NoError;
}

std::string DBaseFile::folder() const {
    const size_t slash = path_.rfind('/');
    return slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
}

std::string DBaseFile::replacementPrefix() const {
    return "." + name() + "-";
}

// An export killed while it wrote its new table leaves it behind; nobody holds its lock.
void DBaseFile::removeLeftReplacements() const {
    const std::string where = folder();
    DIR* dir = ::opendir(where.empty() ? "." : where.c_str());
    if (!dir)
        return;
    const std::string prefix = replacementPrefix();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(ReplacementSuffix))
            continue;
        const std::string path = where + std::string(name);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && holdsLock(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

int DBaseFile::finishReplacement() {
    if (::fsync(replacement_) != 0 || ::rename(replacementPath_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        discardReplacement();
        return osFailure(err);
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = replacement_;
    replacement_ = -1;
    replacementPath_.clear();
    return NoError;
}

void DBaseFile::discardReplacement() {
    if (replacement_ < 0)
        return;
    ::close(replacement_);
    ::unlink(replacementPath_.c_str());
    replacement_ = -1;
    replacementPath_.clear();
}

void DBaseFile::close() {
    if (isOpen() || replacement_ >= 0)
        flush();
    discardReplacement();
    if (isOpen())
        ::close(fd_);
    fd_ = -1;
}

int DBaseFile::empty() {
    if (!isOpen()) {
        setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    return startEmptyTable();
}

int DBaseFile::startEmptyTable() {
    pending_.clear();
    records_ = written_ = 0;
    changed_ = false;
    int code = startReplacement();
    if (code == NoError)
        code = writeHeader();
    if (code == NoError)
        code = writeAt(headerLength(), &EndOfFile, 1);
    if (code == NoError)
        clearError();
    else
        discardReplacement();
    return code;
}

int DBaseFile::add(const Record& record) {
    if (!isOpen()) {
        setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    size_t start = pending_.size();
    pending_.resize(start + static_cast<size_t>(recordLength_), ' ');
    char* out = &pending_[start];  // byte 0 stays blank: not deleted
    for (size_t i = 0; i < fields_.size(); ++i) {
        const DBaseField& d = fields_[i];
        int field = static_cast<int>(i);
        if (d.type == 'N') {
            std::string text = fixedPoint(record.real(field), d.decimals);
            if (static_cast<int>(text.size()) > d.width)
                text.assign(d.width, '*');
            std::memcpy(out + d.offset + d.width - text.size(), text.data(), text.size());
        } else {
            auto bytes = record.fieldBytes(field);
            std::memcpy(out + d.offset, bytes.data(),
                        std::min(bytes.size(), static_cast<size_t>(d.width)));
        }
    }
    ++records_;
    changed_ = true;
    if (pending_.size() >= FlushBytes) {
        int64_t offset = headerLength() + written_ * recordLength_;
        int code = writeAt(offset, pending_.data(), pending_.size());
        if (code != NoError) {
            records_ = written_;
            pending_.clear();
            return code;
        }
        written_ = records_;
        pending_.clear();
    }
    clearError();
    return NoError;
}

int DBaseFile::flush() {
    if (!isOpen() && replacement_ < 0) {
        setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    if (!changed_ && replacement_ < 0) {
        // What is there is a whole table already; a table merely opened (perhaps another
        // program's) is left exactly as it was, date included.
        clearError();
        return NoError;
    }
    int64_t offset = headerLength() + written_ * recordLength_;
    int code = writeAt(offset, pending_.data(), pending_.size());
    if (code == NoError) {
        written_ = records_;
        offset += static_cast<int64_t>(pending_.size());
        pending_.clear();
        code = writeAt(offset, &EndOfFile, 1);
    }
    const int target = replacement_ >= 0 ? replacement_ : fd_;
    if (code == NoError && ::ftruncate(target, offset + 1) != 0)
        code = osFailure(errno);
    if (code == NoError)
        code = writeHeader();  // the count names only records that are there
    if (code == NoError && replacement_ >= 0)
        code = finishReplacement();
    if (code == NoError) {
        changed_ = false;
        clearError();
    } else {
        // The old table stays as it was.
        discardReplacement();
        records_ = written_;
        pending_.clear();
    }
    return code;
}

}  // namespace velmora::exchange
