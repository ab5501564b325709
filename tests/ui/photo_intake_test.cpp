// Pictures taken in as photos: kept, scaled down or refused, each with its thumbnail.

#include "ui/photo_intake.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include "support/qt_application.h"

namespace velmora::ui {
namespace {

VELMORA_TEST_QAPPLICATION();

// Makes a test picture: two flat colours, which compress to very little, or noise, which hardly
// compresses and so gives large files. The fixed seed makes the noise the same on each run.
QImage picture(int width, int height, bool noise = false) {
    QImage image(width, height, QImage::Format_RGB32);
    if (noise) {
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            // Format_RGB32 keeps each pixel as a 32-bit word whose top byte should be 0xFF; the
            // mask keeps the random bits out of it.
            for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
        }
        return image;
    }
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::darkGreen);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), Qt::red);
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality = 80) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return out;
}

// The CRC-32 that PNG prescribes: start with all ones, take the bits lowest first, and invert the
// result.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // The cast stops sign extension. Where char is signed, the byte 0x89 would otherwise
        // become 0xFFFFFF89 and spoil the upper bits.
        crc ^= static_cast<quint8>(c);
        // The subtraction turns the lowest bit into a mask: 1 gives 0xFFFFFFFF and applies the
        // polynomial, 0 gives 0 and leaves only the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out length, type, body and checksum. The length counts the body alone, while the checksum
// covers type and body; mixing these up would make a decoder reject the chunk for the wrong
// reason.
QByteArray pngChunk(const char* type, const QByteArray& body) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), chunk.data());
    const QByteArray typed = QByteArray(type) + body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return chunk + typed + crc;
}

// A PNG that says in its header it is `width` x `height`: whoever decodes it before looking at
// the size asks for all that memory.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // Width takes bytes 0 to 3 and height 4 to 7, both big-endian. The last three bytes stay zero,
    // which selects the standard compression and filter methods and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    // The explicit length is needed for the IDAT body, since it contains zero bytes that would end
    // a C string early. Those eight bytes are all the image data there is, however large the
    // header claims the picture to be.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", {});
}

QByteArray heic() {
    // The literal is split after \x18 because a hex escape takes in all hex digits that follow,
    // and the f of ftyp is one. The value 0x18 is 24, the length of this box, and is also passed
    // as the size because the data starts with zero bytes.
    QByteArray box(
        "\0\0\0\x18"
        "ftypheic\0\0\0\0mif1heic",
        24);
    // The filler is no picture data; only the leading box marks the bytes as HEIC.
    return box + QByteArray(2000, '\x11');
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

TEST(PhotoIntake, APictureWithinTheLimitsIsKeptAsGivenWithItsThumbnail) {
    const struct {
        const char* format;
        std::string stored;
    } cases[] = {{"jpeg", "JPEG"}, {"png", "PNG"}, {"webp", "WEBP"}};
    for (const auto& c : cases) {
        const QByteArray given = encoded(picture(1200, 800), c.format);
        const PhotoIntake in = takePhotoBytes(given, QStringLiteral("front.x"));
        ASSERT_TRUE(in.taken()) << c.format << ": " << utf8(in.refusal);
        EXPECT_EQ(in.photo.format, c.stored);
        EXPECT_EQ(in.photo.width, 1200);
        EXPECT_EQ(in.photo.height, 800);
        // A picture within the limits must not be encoded again, which would change its bytes and
        // cost quality in the lossy formats.
        EXPECT_EQ(in.photo.bytes, given.toStdString()) << c.format << " byte for byte";
        EXPECT_TRUE(in.photo.note.empty());
        const QImage thumbnail = photoImage(in.photo.thumbnail);
        // The longer side becomes 256 and the shorter follows: 800 * 256 / 1200 = 170.67, cut to
        // 170.
        EXPECT_EQ(thumbnail.size(), QSize(256, 170)) << c.format;
        // FF D8 opens every JPEG file. The thumbnail is a JPEG whatever the format of the photo
        // itself.
        EXPECT_TRUE(in.photo.thumbnail.starts_with("\xFF\xD8")) << "a JPEG";
    }
}

TEST(PhotoIntake, APictureBeyondTheLimitsIsScaledDownToJpegWithANote) {
    // Each case breaks one limit. The first is too wide but compresses well; the second is only
    // 1600 pixels wide, but its noise comes to about 1600 * 1200 * 3 = 5.76 million bytes.
    const struct {
        const char* what;
        QByteArray given;
        int side;  // of the photo kept at most
        const char* note;
    } cases[] = {
        {"wider than 4000 pixels", encoded(picture(6000, 4000), "png"), 4000,
         "Scaled down from 6000 x 4000 pixels, a "},
        {"more than 4 MB", encoded(picture(1600, 1200, true), "png"), 1600, ""},
    };
    for (const auto& c : cases) {
        const PhotoIntake in = takePhotoBytes(c.given, QStringLiteral("big.png"));
        ASSERT_TRUE(in.taken()) << c.what << ": " << utf8(in.refusal);
        EXPECT_EQ(in.photo.format, "JPEG") << c.what;
        EXPECT_LE(static_cast<int64_t>(in.photo.bytes.size()), PhotoStoredBytes) << c.what;
        EXPECT_LE(std::max(in.photo.width, in.photo.height), c.side) << c.what;
        const QImage stored = photoImage(in.photo.bytes);
        // Decodes the stored bytes again, so the recorded width and height are checked against the
        // real picture and not merely against each other.
        EXPECT_EQ(stored.size(), QSize(in.photo.width, in.photo.height)) << c.what;
        EXPECT_NE(in.photo.note.find(c.note), std::string::npos) << c.what << ": " << in.photo.note;
        EXPECT_NE(in.photo.note.find("PNG file"), std::string::npos) << in.photo.note;
        EXPECT_LE(std::max(photoImage(in.photo.thumbnail).width(),
                           photoImage(in.photo.thumbnail).height()),
                  PhotoThumbnailSide);
    }
    // Guards the premise of the second case: if the noise ever encoded to less than the limit, the
    // loop would no longer test scaling by file size.
    EXPECT_GT(cases[1].given.size(), PhotoStoredBytes) << "the case is what it says";
}

TEST(PhotoIntake, WhatIsNotAWholePictureOfAFormatTakenIsRefusedWithAPlainMessage) {
    // Noise makes these files large, so cutting one in half falls inside the image data, well past
    // the headers.
    const QByteArray jpeg = encoded(picture(800, 600, true), "jpeg");
    const QByteArray png = encoded(picture(800, 600, true), "png");
    const QByteArray webp = encoded(picture(800, 600, true), "webp");
    // The two oversized headers sit on either side of plain and borderline: 20000 x 10000 is 200
    // million pixels, and 10001 x 10000 is 100,010,000, only just above the 100 million allowed.
    // The other rows cover foreign data, cut files and formats that are recognised but not taken.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"a text", "Reporting marks, road number, category\n", "is not a picture"},
        {"nothing", QByteArray(), "is not a picture"},
        {"a JPEG cut short", jpeg.left(jpeg.size() / 2), "is cut short or damaged"},
        {"a JPEG cut in its header", jpeg.left(200), "cut short"},
        {"a PNG cut short", png.left(png.size() / 2), "is cut short or damaged"},
        {"a WebP cut short", webp.left(webp.size() / 2), "is cut short or damaged"},
        {"a HEIC", heic(), "is a HEIC picture, which Velmora cannot read"},
        {"a BMP", encoded(picture(40, 30), "bmp"), "is a BMP picture. Photos can be JPEG"},
        {"200 megapixels", pngClaiming(20000, 10000), "20000 x 10000 pixels (200 megapixels)"},
        {"just above 100 megapixels", pngClaiming(10001, 10000), "at most 100 megapixels"},
    };
    for (const auto& c : cases) {
        const PhotoIntake in = takePhotoBytes(c.bytes, QStringLiteral("IMG_0042.x"));
        EXPECT_FALSE(in.taken()) << c.what;
        EXPECT_NE(utf8(in.refusal).find(c.says), std::string::npos)
            << c.what << ": " << utf8(in.refusal);
        // Whatever the reason, the message names the file in curly quotes, so the user can tell
        // which one was refused.
        EXPECT_NE(utf8(in.refusal).find("\u201CIMG_0042.x\u201D"), std::string::npos) << c.what;
        // A refusal must leave no half-filled photo that a caller could store.
        EXPECT_TRUE(in.photo.bytes.empty() && in.photo.thumbnail.empty()) << c.what;
    }
}

TEST(PhotoIntake, AFileIsReadFromItsPathAndAMissingOneIsNamed) {
    const PhotoIntake missing = takePhotoFile(QStringLiteral("/nonexistent/box.jpg"));
    EXPECT_FALSE(missing.taken());
    // The message gives the file name alone, without its directory.
    EXPECT_NE(utf8(missing.refusal).find("\u201Cbox.jpg\u201D could not be opened"),
              std::string::npos)
        << utf8(missing.refusal);
}

TEST(PhotoIntake, APastedPictureIsKeptAsPngOrScaledDown) {
    // A pasted picture has no file bytes to keep, so it is encoded here, as PNG while it is within
    // the limits.
    const PhotoIntake small = takePhotoImage(picture(300, 200));
    ASSERT_TRUE(small.taken()) << utf8(small.refusal);
    EXPECT_EQ(small.photo.format, "PNG");
    EXPECT_EQ(photoImage(small.photo.bytes).size(), QSize(300, 200));
    const PhotoIntake large = takePhotoImage(picture(5000, 2500));
    ASSERT_TRUE(large.taken()) << utf8(large.refusal);
    EXPECT_EQ(large.photo.format, "JPEG");
    // The longer side goes from 5000 to 4000, a factor of 0.8, and 2500 * 0.8 = 2000 keeps the
    // proportions.
    EXPECT_EQ(QSize(large.photo.width, large.photo.height), QSize(4000, 2000));
    // A null image, as from a clipboard without a picture, is refused.
    EXPECT_FALSE(takePhotoImage(QImage()).taken());
}

}  // namespace
}  // namespace velmora::ui
