/*
 * Reads a profile into a list of lines, looks up and changes entries in that list, and writes it
 * back whole. read strips the line ends and remembers their kind in newline_, which write puts
 * after each line again. Lookup goes through findSection and sectionEnd, which mark off a
 * section's lines, and entryOf, which splits one of them. setValue changes only the lines in
 * memory, so nothing reaches the disk until write is called.
 */
#include "ui/profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::ui {

namespace {

// The name of the section a line opens, or an empty array when it opens none.
QByteArray headerName(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    if (!text.startsWith('[')) {
        return {};
    }
    const qsizetype close = text.indexOf(']');
    if (close < 0) {
        return {};
    }
    // Text after the bracket is ignored: "[ Main ] x" gives "Main". "[]" gives an empty name and
    // so does not count as a header.
    return text.mid(1, close - 1).trimmed();
}

bool isHeader(const QByteArray& line) {
    return !headerName(line).isEmpty();
}

struct Entry {
    QByteArray key;
    QByteArray value;
};

// Splits "key = value"; comment lines and lines without "=" give an empty key.
Entry entryOf(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    const qsizetype equals = text.indexOf('=');
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c". A line
    // starting with "=" has no key and is passed over.
    if (text.startsWith(';') || equals <= 0) {
        return {};
    }
    return {text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray unquoted(const QByteArray& value) {
    // The size check keeps a lone quote from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// Names and values go into one line each; a line break inside one would make new entries.
QByteArray oneLine(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes.trimmed();
}

bool isOtherThanRegularFile(const QString& path) {
    struct stat status {};
    // stat follows links, so a link to a regular file passes. A missing file gives false, which
    // lets write create it.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

void refuse(const QString& path) {
    // Said once a run: every window reads and writes the file.
    static QSet<QString> told;
    if (told.contains(path)) {
        return;
    }
    told.insert(path);
    qWarning(
        "Velmora: %s is not a regular file; window positions are neither read from it nor "
        "saved into it.",
        qUtf8Printable(path));
}

}  // namespace

ProfileFile ProfileFile::read(const QString& path) {
    ProfileFile profile;
    // Opened without waiting, so that a named pipe or a device in the file's place cannot hold
    // the program up; only a regular file is read.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return profile;
    }
    struct stat status {};
    // The open descriptor is checked, not the path, so the file examined is the very one that is
    // read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        refuse(path);
        return profile;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return profile;
    }
    const QByteArray data = file.readAll();
    // A read that fails midway gives an empty profile rather than part of one.
    if (file.error() != QFileDevice::NoError) {
        return profile;
    }
    // The first line break decides for the whole file; one without any break keeps "\n".
    const qsizetype firstBreak = data.indexOf('\n');
    if (firstBreak > 0 && data.at(firstBreak - 1) == '\r') {
        profile.newline_ = "\r\n";
    }
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        profile.lines_.push_back(line);
    }
    // Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Kept, it would add a blank line at each write.
    if (!profile.lines_.empty() && profile.lines_.back().isEmpty()) {
        profile.lines_.pop_back();
    }
    return profile;
}

int ProfileFile::findSection(const QByteArray& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray name = headerName(lines_[i]);
        // Where a section name occurs twice, the first one is used.
        if (!name.isEmpty() && sameName(name, section)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ProfileFile::sectionEnd(int header) const {
    size_t end = header + 1;
    while (end < lines_.size() && !isHeader(lines_[end])) {
        ++end;
    }
    return static_cast<int>(end);
}

QString ProfileFile::value(const QString& section, const QString& key) const {
    const int header = findSection(oneLine(section));
    if (header < 0) {
        return {};
    }
    const QByteArray wanted = oneLine(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Entry entry = entryOf(lines_[i]);
        if (!entry.key.isEmpty() && sameName(entry.key, wanted)) {
            // The first entry with the key wins. An entry with an empty value looks the same to
            // the caller as a missing one.
            return QString::fromUtf8(unquoted(entry.value));
        }
    }
    return {};
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QByteArray sectionName = oneLine(section);
    const QByteArray keyName = oneLine(key);
    const QByteArray line = keyName + '=' + oneLine(value);
    int header = findSection(sectionName);
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !lines_.back().trimmed().isEmpty()) {
            lines_.emplace_back();
        }
        lines_.push_back('[' + sectionName + ']');
        lines_.push_back(line);
        return;
    }
    const int end = sectionEnd(header);
    int last = header;  // the section's last line that is not blank
    for (int i = header + 1; i < end; ++i) {
        const Entry entry = entryOf(lines_[i]);
        if (!entry.key.isEmpty() && sameName(entry.key, keyName)) {
            // The whole line is replaced, so the key takes the caller's spelling and quotes around
            // the old value go.
            lines_[i] = line;
            return;
        }
        if (!lines_[i].trimmed().isEmpty()) {
            last = i;
        }
    }
    // The new entry goes before the blank lines that end the section. With "[A]", "x=1", "",
    // "[B]", last is 1 and the entry lands at index 2, still followed by the blank line.
    lines_.insert(lines_.begin() + last + 1, line);
}

bool ProfileFile::write(const QString& path) const {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // Something else in the file's place is the user's, not ours to replace.
    if (isOtherThanRegularFile(path)) {
        refuse(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QByteArray& line : lines_) {
        file.write(line);
        file.write(newline_);
    }
    // The single writes need no check: QSaveFile remembers a failed one, and commit then returns
    // false and leaves the old file in place.
    return file.commit();
}

int profileNumber(const QString& value) {
    bool ok = false;
    // Base 10 is fixed, so "010" is 10 and "0x10" is 0.
    const int number = value.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

}  // namespace velmora::ui
