/*
 * Turns a set of data files into one archive byte array and back again, working in memory only.
 * Encoding appends fields in a fixed order and closes with a digest of everything before it.
 * Decoding checks from the outside in: magic, version, closing digest, header, and then file by
 * file the name, mark, size, content and digest. The two directions must change together, since a
 * field added to one shifts whatever follows it in the other.
 */
#include "archive_format.h"

#include <QCryptographicHash>
#include <QSet>
#include <QtEndian>

#include "data_files.h"

namespace arcsafe {
namespace {

const QByteArray Magic("\x89VMA\r\n\x1a\n", 8);
constexpr int DigestBytes = 32;
// From this version on every file carries its marks.
constexpr quint16 MarksVersion = 2;
constexpr quint16 DamagedFlag = 1;

QByteArray digestOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The width written is that of T, so callers name T outright instead of leaving it to the
// argument's type: put<quint16> of 1 appends the bytes 00 01, put<quint32> would append 00 00 00
// 01.
template <typename T>
void put(QByteArray* out, T value) {
    char raw[sizeof(T)];
    qToBigEndian(value, raw);
    out->append(raw, sizeof(T));
}

// Reads fields from the front of an archive; every read fails rather than run past the end.
class Reader {
  public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    template <typename T>
    bool take(T* value) {
        // A failed read leaves the position where it was. Comparing against what remains, rather
        // than adding to the position, cannot overflow however large the wanted length is.
        if (remaining() < qsizetype(sizeof(T))) {
            return false;
        }
        *value = qFromBigEndian<T>(bytes_.data() + at_);
        at_ += sizeof(T);
        return true;
    }
    // The part is a view into the archive's bytes, not a copy, so it is valid only as long as
    // those bytes are. A stored length of 2^31 or more can turn negative where qsizetype has 32
    // bits, hence the test for it.
    bool take(qsizetype count, QByteArrayView* part) {
        if (count < 0 || remaining() < count) {
            return false;
        }
        *part = bytes_.sliced(at_, count);
        at_ += count;
        return true;
    }
    qsizetype remaining() const { return bytes_.size() - at_; }

  private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

Result damaged(const QString& why) {
    return Result::failure(QStringLiteral("The archive is damaged (%1).").arg(why));
}

Result decodeFile(Reader* reader, quint16 version, FileImage* file) {
    quint16 nameLength = 0;
    QByteArrayView name;
    quint16 fileFlags = 0;
    quint64 size = 0;
    QByteArrayView digest;
    quint32 storedLength = 0;
    QByteArrayView stored;
    // The order of these reads is the file layout, and || stops at the first that fails.
    // nameLength must be read before it serves as a length itself. In version 1 the mark is not
    // read, and fileFlags keeps its 0.
    if (!reader->take(&nameLength) || !reader->take(nameLength, &name) ||
        (version >= MarksVersion && !reader->take(&fileFlags)) || !reader->take(&size) ||
        !reader->take(DigestBytes, &digest) || !reader->take(&storedLength) ||
        !reader->take(qsizetype(storedLength), &stored)) {
        return damaged(QStringLiteral("it ends too soon"));
    }
    file->name = QString::fromUtf8(name);
    if (!isDataFileName(file->name)) {
        return Result::failure(
            QStringLiteral("The archive holds a file that is not a data file: %1.")
                .arg(file->name));
    }
    // An unknown bit is refused instead of ignored: a mark of 1 means damaged, while 3 fails here.
    if ((fileFlags & ~DamagedFlag) != 0) {
        return damaged(QStringLiteral("%1 has a wrong mark").arg(file->name));
    }
    file->damaged = (fileFlags & DamagedFlag) != 0;
    if (size == 0) {
        file->bytes.clear();
        if (storedLength != 0) {
            return damaged(QStringLiteral("%1 has the wrong size").arg(file->name));
        }
    } else {
        // qUncompress trusts its length prefix for the allocation; compare it first.
        quint32 prefix = 0;
        // qCompress puts the unpacked size in front as four big-endian bytes, so a file of 10
        // bytes must begin with 00 00 00 0a. A size beyond 32 bits can never match.
        if (stored.size() < 4 || (prefix = qFromBigEndian<quint32>(stored.data())) != size) {
            return damaged(QStringLiteral("%1 has the wrong size").arg(file->name));
        }
        file->bytes = qUncompress(reinterpret_cast<const uchar*>(stored.data()), stored.size());
        // qUncompress returns an empty array for data it cannot unpack, and size is not 0 in this
        // branch, so this comparison catches that failure too.
        if (quint64(file->bytes.size()) != size) {
            return damaged(QStringLiteral("%1 cannot be unpacked").arg(file->name));
        }
    }
    if (digestOf(file->bytes) != digest) {
        return damaged(QStringLiteral("%1 does not match its checksum").arg(file->name));
    }
    return Result::success();
}

}  // namespace

bool looksLikeArchive(QByteArrayView head) {
    return head.startsWith(Magic);
}

QByteArray encodeArchive(const Archive& archive) {
    // An archive without damaged files stays readable by the archivers before marks.
    bool marked = false;
    for (const FileImage& file : archive.files) {
        marked = marked || file.damaged;
    }
    QByteArray out = Magic;
    // The version holds for the archive as a whole: one damaged file among three makes it version
    // 2, and all three then carry a mark, for instance 1, 0, 0.
    put<quint16>(&out, marked ? MarksVersion : quint16(1));
    put<quint16>(&out, 0);
    put<qint64>(&out, archive.made.toMSecsSinceEpoch());
    put<quint32>(&out, quint32(archive.files.size()));
    for (const FileImage& file : archive.files) {
        const QByteArray name = file.name.toUtf8();
        // An empty file stores no bytes, not even a length prefix; decodeFile refuses a size of 0
        // with anything stored.
        const QByteArray stored = file.bytes.isEmpty() ? QByteArray() : qCompress(file.bytes);
        put<quint16>(&out, quint16(name.size()));
        out.append(name);
        if (marked) {
            put<quint16>(&out, file.damaged ? DamagedFlag : quint16(0));
        }
        put<quint64>(&out, quint64(file.bytes.size()));
        out.append(digestOf(file.bytes));
        put<quint32>(&out, quint32(stored.size()));
        out.append(stored);
    }
    // The digest is computed from the finished content before append adds it, so it does not cover
    // itself.
    out.append(digestOf(out));
    return out;
}

Result decodeArchive(const QByteArray& bytes, Archive* archive) {
    archive->files.clear();
    if (!looksLikeArchive(bytes)) {
        return Result::failure(QStringLiteral("The file is not a Velmora backup."));
    }
    Reader reader(QByteArrayView(bytes).sliced(Magic.size()));
    quint16 version = 0;
    if (!reader.take(&version)) {
        return damaged(QStringLiteral("it ends too soon"));
    }
    // Comes before the checksum so that an archive in a newer format is reported as such, even if
    // that format should close differently.
    if (version > ArchiveVersion) {
        return Result::failure(
            QStringLiteral("The archive was made by a newer version of arcsafe (format %1).")
                .arg(version));
    }
    // The length test must stay first: chopped() may not be asked to drop more bytes than there
    // are.
    if (bytes.size() < Magic.size() + DigestBytes ||
        digestOf(QByteArrayView(bytes).chopped(DigestBytes)) != bytes.right(DigestBytes)) {
        return damaged(QStringLiteral("its checksum does not match"));
    }
    // Starts behind the magic and the two version bytes and ends before the closing digest, so no
    // field can reach into the digest.
    Reader body(QByteArrayView(bytes).chopped(DigestBytes).sliced(Magic.size() + 2));
    quint16 flags = 0;
    qint64 made = 0;
    quint32 count = 0;
    if (!body.take(&flags) || !body.take(&made) || !body.take(&count)) {
        return damaged(QStringLiteral("it ends too soon"));
    }
    // Names must be known data file names and may not repeat, so a count above the number of such
    // names cannot be right.
    if (flags != 0 || count > quint32(dataFileNames().size())) {
        return damaged(QStringLiteral("its header is wrong"));
    }
    QSet<QString> seen;
    for (quint32 i = 0; i < count; ++i) {
        FileImage file;
        const Result read = decodeFile(&body, version, &file);
        if (!read.ok) {
            // Files decoded so far are dropped on every failure, so the caller never gets part of
            // a backup.
            archive->files.clear();
            return read;
        }
        if (seen.contains(file.name)) {
            archive->files.clear();
            return damaged(QStringLiteral("%1 occurs twice").arg(file.name));
        }
        seen.insert(file.name);
        archive->files.push_back(std::move(file));
    }
    // The files must fill the body exactly; bytes after the last one mean that the count and the
    // content disagree.
    if (body.remaining() != 0) {
        archive->files.clear();
        return damaged(QStringLiteral("it has bytes left over"));
    }
    archive->made = QDateTime::fromMSecsSinceEpoch(made, Qt::UTC);
    return Result::success();
}

QString datedArchiveName(const QDate& day) {
    return QStringLiteral("velmora-backup-%1%2").arg(day.toString(Qt::ISODate), ArchiveSuffix);
}

}  // namespace arcsafe
