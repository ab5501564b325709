/*
 * Turns a picture from a file, from bytes or from the clipboard into a photo ready to store, or
 * into a refusal worded for the user. takePhotoFile reads the file and hands it to takePhotoBytes,
 * which checks kind, completeness and pixel count before it decodes. That path and takePhotoImage
 * both end in finish, which makes the thumbnail and either keeps the given bytes or encodes a
 * smaller JPEG. photoImage goes the other way, from stored bytes to an image.
 */
#include "ui/photo_intake.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace velmora::ui {
namespace {

// Decoding a picture of the most pixels taken needs more than Qt allows by default.
constexpr int DecodeLimitMiB = 4 * (PhotoMostPixels / (1024 * 1024)) + 64;
constexpr int ThumbnailQuality = 85;
// No picture of the most pixels taken comes near this in any of the formats taken.
constexpr int64_t MostFileBytes = int64_t{1} << 30;

QString quotedName(const QString& name) {
    return QStringLiteral("\u201C%1\u201D").arg(name);
}

// Counts 1024 x 1024 bytes to the megabyte: 1572864 bytes read "1.5 MB".
QString megabytes(int64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

// The caller must make sure that four bytes exist from `at`. Each goes through uint8_t first,
// because a plain char may be signed and would spread its sign over the higher bits.
uint32_t littleEndian32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
           (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}

// The name of a HEIF picture's kind ("HEIC", "HEIF", "AVIF"), from the brand of its first box;
// empty for anything else.
QString heifKind(const QByteArray& bytes) {
    // The first box holds its size in bytes 0 to 3, its type in 4 to 7 and the main brand in 8 to
    // 11, hence the minimum of 12.
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return {};
    const QByteArray brand = bytes.mid(8, 4);
    for (const char* heic : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"}) {
        if (brand == heic)
            return QStringLiteral("HEIC");
    }
    if (brand == "mif1" || brand == "msf1")
        return QStringLiteral("HEIF");
    if (brand == "avif" || brand == "avis")
        return QStringLiteral("AVIF");
    return {};
}

// Whether a JPEG's main picture is there to its end: its segments walked to the start of the
// picture's data, past any thumbnail inside the header, and the end marker found after it.
// Qt decodes a JPEG cut short without a word, the missing part grey.
bool jpegWhole(const QByteArray& b) {
    qsizetype at = 2;  // after the start marker
    // Each step needs four bytes: the marker's two and the length's two. Running out of them
    // before the picture's data means the file is cut short.
    while (at + 4 <= b.size()) {
        if (uint8_t(b[at]) != 0xFF)
            return false;
        const uint8_t marker = uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker's. A segment
        // starting FF E0 00 10 at offset 2 has length 16, so the next one starts at 20.
        const qsizetype length = (qsizetype(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
        if (marker == 0xDA)  // the picture's data: no marker inside it but the end
            return b.indexOf(QByteArray("\xFF\xD9", 2), at + 2 + length) >= 0;
        at += 2 + length;
    }
    return false;
}

// A PNG's last chunk is there.
bool pngWhole(const QByteArray& b) {
    // The eight bytes are the chunk's type and its fixed checksum. They are searched for anywhere,
    // so extra bytes after the picture do no harm.
    return b.indexOf(QByteArray("IEND\xAE\x42\x60\x82", 8)) >= 0;
}

// A WebP holds all its header says it holds.
bool webpWhole(const QByteArray& b) {
    // The header's size leaves out the first eight bytes, so a field of 1000 needs a file of at
    // least 1008. The 64-bit sum cannot wrap for a field near the 32-bit top.
    return b.size() >= 12 && b.startsWith("RIFF") &&
           int64_t(littleEndian32(b, 4)) + 8 <= int64_t(b.size());
}

// Expects one of the three accepted formats; anything not JPEG or PNG is checked as WebP, so the
// caller rules out other formats first.
bool whole(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg")
        return jpegWhole(bytes);
    if (format == "png")
        return pngWhole(bytes);
    return webpWhole(bytes);
}

// Transparent parts on white: JPEG keeps no transparency.
QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// An empty result means the encoding failed, and callers test for that. A quality of -1 leaves the
// choice to the format's default.
QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? out : QByteArray();
}

// Only ever shrinks: with a side of 1000, a 4000 x 3000 picture becomes 1000 x 750, and an 800 x
// 600 one comes back untouched.
QImage fitted(const QImage& image, int side) {
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::string bytesOf(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString dimensions(QSize size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// Fills the photo from a decoded picture: as given when `given` fits the limits, else scaled
// down to fit them as JPEG; and the thumbnail.  `from` describes the original for the note.
PhotoIntake finish(const QImage& image, const QByteArray& given, const QString& format,
                   const QString& from, const QString& name) {
    PhotoIntake in;
    data::NewPhoto& p = in.photo;
    const QByteArray thumbnail =
        encoded(onWhite(fitted(image, PhotoThumbnailSide)), "jpeg", ThumbnailQuality);
    if (thumbnail.isEmpty()) {
        in.refusal = QStringLiteral("Velmora could not make a small copy of %1 to show in lists.")
                         .arg(quotedName(name));
        return in;
    }
    p.thumbnail = bytesOf(thumbnail);
    const int longest = std::max(image.width(), image.height());
    // The original bytes are kept without re-encoding, so nothing is lost and no note is written.
    // An empty `given` means there are no bytes to keep and leads to the JPEG path.
    if (!given.isEmpty() && given.size() <= PhotoStoredBytes && longest <= PhotoStoredSide) {
        p.format = format.toStdString();
        // These are the decoded picture's measures, after any orientation stored in the file was
        // applied. The bytes still carry that orientation, and photoImage applies it again when
        // reading them.
        p.width = image.width();
        p.height = image.height();
        p.bytes = bytesOf(given);
        return in;
    }
    // Within the side first, then smaller still until the JPEG is within the size.
    const QImage flat = onWhite(image);
    // Starting from the picture's own longest side when that is smaller means a picture that is
    // only too many bytes is first tried at full size.
    int side = std::min(longest, PhotoStoredSide);
    QImage scaled;
    QByteArray jpeg;
    for (;;) {
        // Each round scales from the full picture rather than the previous result, so losses do
        // not build up.
        scaled = fitted(flat, side);
        jpeg = encoded(scaled, "jpeg", PhotoScaledQuality);
        // The loop also stops on a failed encoding, which is handled below, and once the side is
        // down to the thumbnail's.
        if (jpeg.isEmpty() || jpeg.size() <= PhotoStoredBytes || side <= PhotoThumbnailSide)
            break;
        // A JPEG's size goes roughly with its pixel count, the square of the side, hence the root;
        // the 0.95 leaves a margin. At four times the allowed bytes, a side of 2000 becomes 950.
        // The factor is always below 0.95 here, so the side shrinks every round and the loop ends.
        side = static_cast<int>(side * std::sqrt(double(PhotoStoredBytes) / double(jpeg.size())) *
                                0.95);
    }
    if (jpeg.isEmpty()) {
        in.refusal =
            QStringLiteral("Velmora could not make a smaller copy of %1.").arg(quotedName(name));
        return in;
    }
    p.format = "JPEG";
    p.width = scaled.width();
    p.height = scaled.height();
    p.bytes = bytesOf(jpeg);
    const QString note =
        scaled.size() == image.size()
            ? QStringLiteral("Saved as JPEG from %1.").arg(from)
            : QStringLiteral("Scaled down from %1 pixels, %2.").arg(dimensions(image.size()), from);
    p.note = note.toStdString();
    return in;
}

}  // namespace

// The checks run from cheap to costly, and the first that fails sets the refusal and returns with
// the photo unfilled.
PhotoIntake takePhotoBytes(const QByteArray& bytes, const QString& name) {
    PhotoIntake in;
    const QString quoted = quotedName(name);
    // Tested before the reader is asked, so that the user gets advice for this kind of picture
    // rather than the general message.
    if (const QString kind = heifKind(bytes); !kind.isEmpty()) {
        in.refusal = QStringLiteral(
                         "%1 is a %2 picture, which Velmora cannot read. Save it as JPEG or PNG "
                         "first (most photo programs can), then add that.")
                         .arg(quoted, kind);
        return in;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides, so a PNG named .jpg is still handled as a PNG.
    reader.setDecideFormatFromContent(true);
    // Turns a camera picture upright by its stored orientation, so the thumbnail and any scaled
    // copy need no orientation of their own.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecodeLimitMiB);
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    if (format.isEmpty()) {
        in.refusal =
            QStringLiteral("%1 is not a picture Velmora can read. Photos can be JPEG, PNG or WebP.")
                .arg(quoted);
        return in;
    }
    if (format != "jpeg" && format != "png" && format != "webp") {
        in.refusal = QStringLiteral(
                         "%1 is a %2 picture. Photos can be JPEG, PNG or WebP: save it as one of "
                         "those first.")
                         .arg(quoted, QString::fromLatin1(format).toUpper());
        return in;
    }
    // This asks for the size ahead of the full decoding, so a picture with too many pixels is
    // turned away before memory is spent on it.
    const QSize size = reader.size();
    if (size.isEmpty() || !whole(format, bytes)) {
        in.refusal = QStringLiteral(
                         "%1 is cut short or damaged: part of the picture is missing. Copy it "
                         "again from where it came from, then add it.")
                         .arg(quoted);
        return in;
    }
    // Widened to 64 bits before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int
    // holds.
    if (int64_t(size.width()) * size.height() > PhotoMostPixels) {
        in.refusal = QStringLiteral(
                         "%1 is %2 pixels (%3 megapixels). Velmora takes photos of at most 100 "
                         "megapixels: make it smaller first.")
                         .arg(quoted, dimensions(size))
                         .arg(std::llround(double(size.width()) * size.height() / 1e6));
        return in;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        in.refusal = QStringLiteral("%1 could not be read as a picture: it may be damaged. (%2)")
                         .arg(quoted, reader.errorString());
        return in;
    }
    const QString formatName = format == "jpeg"  ? QStringLiteral("JPEG")
                               : format == "png" ? QStringLiteral("PNG")
                                                 : QStringLiteral("WEBP");
    // Only the wording for the user has "WebP"; the photo's format field gets "WEBP".
    const QString from =
        QStringLiteral("a %1 %2 file")
            .arg(megabytes(bytes.size()), format == "webp" ? QStringLiteral("WebP") : formatName);
    return finish(image, bytes, formatName, from, name);
}

PhotoIntake takePhotoFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PhotoIntake in;
        in.refusal =
            QStringLiteral("%1 could not be opened: %2.").arg(quotedName(name), file.errorString());
        return in;
    }
    // Checked before readAll, which would bring the whole file into memory.
    if (file.size() > MostFileBytes) {
        PhotoIntake in;
        in.refusal = QStringLiteral("%1 is %2, far too large for a photo.")
                         .arg(quotedName(name), megabytes(file.size()));
        return in;
    }
    return takePhotoBytes(file.readAll(), name);
}

// Both outputs are overwritten whatever the outcome, so neither pointer may be null. The path is
// read as UTF-8.
bool takeNamedPhoto(const std::string& path, data::NewPhoto* photo, std::string* refusal) {
    PhotoIntake in = takePhotoFile(QString::fromStdString(path));
    *photo = std::move(in.photo);
    *refusal = in.refusal.toStdString();
    return in.taken();
}

PhotoIntake takePhotoImage(const QImage& image) {
    const QString name = QStringLiteral("the picture pasted");
    if (image.isNull()) {
        PhotoIntake in;
        in.refusal = QStringLiteral("The clipboard holds no picture.");
        return in;
    }
    if (int64_t(image.width()) * image.height() > PhotoMostPixels) {
        PhotoIntake in;
        in.refusal = QStringLiteral(
                         "The picture pasted is %1 pixels. Velmora takes photos of at most 100 "
                         "megapixels.")
                         .arg(dimensions(image.size()));
        return in;
    }
    // A picture with a side over the limit would have its PNG discarded by finish, so none is
    // made. One that fits is kept as PNG unless the encoding fails or comes out over the byte
    // limit; it then becomes a JPEG.
    const bool fits = std::max(image.width(), image.height()) <= PhotoStoredSide;
    const QByteArray png = fits ? encoded(image, "png", -1) : QByteArray();
    return finish(image, png, QStringLiteral("PNG"), QStringLiteral("a picture pasted"), name);
}

// Uses the same orientation and memory settings as the intake, so a photo accepted there is not
// stopped by Qt's lower default limit here. Bytes that cannot be decoded give a null image.
QImage photoImage(const std::string& bytes) {
    QBuffer buffer;
    buffer.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(DecodeLimitMiB);
    return reader.read();
}

}  // namespace velmora::ui
