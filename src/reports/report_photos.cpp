/*
 * Finds, decodes and places the photos of a report. drawPhoto() works out how many pixels the box
 * needs, asks the current source for an image of at most that size, and centres it in the box. The
 * source is one function shared by the whole program; unless replaced it reads the shared roster
 * file, choosing thumbnail or full photo by the size asked for.
 */
#include "reports/report_photos.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "data/file_opening.h"
#include "data/store_photos.h"

namespace velmora::reports {

namespace {

// A thumbnail is at most this large: a photo shown no larger is drawn from it.
constexpr int kThumbnailSide = 256;

QImage fromRoster(data::DataFile& roster, int64_t photo, QSize pixels) {
    if (!roster.isOpen())
        return {};
    std::string bytes;
    // Both sides have to fit: 256 by 256 is served from the thumbnail, 257 by 100 from the full
    // photo.
    const bool small = pixels.width() <= kThumbnailSide && pixels.height() <= kThumbnailSide;
    const int read = small ? data::readPhotoThumbnail(roster, photo, &bytes)
                           : data::readPhoto(roster, photo, &bytes);
    return read == 0 ? decodeAtMost(bytes, pixels) : QImage();
}

QImage fromStore(int64_t photo, QSize pixels) {
    return fromRoster(data::sharedSlot(data::FileId::Roster).file, photo, pixels);
}

PhotoImageSource& source() {
    static PhotoImageSource current = fromStore;
    return current;
}

}  // namespace

void setPhotoImageSource(PhotoImageSource given) {
    // An empty function brings the default source back.
    source() = given ? std::move(given) : PhotoImageSource(fromStore);
}

PhotoImageSource photosOf(data::DataFile& roster) {
    return [&roster](int64_t photo, QSize pixels) { return fromRoster(roster, photo, pixels); };
}

QImage photoImage(int64_t photo, QSize pixels) {
    return source()(photo, pixels);
}

QImage decodeAtMost(const std::string& bytes, QSize pixels) {
    // The array refers to the caller's bytes without copying them, which holds because decoding
    // ends before this returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    // Only a photo too large on some side is scaled: 4000 by 3000 asked for at 600 by 600 decodes
    // as 600 by 450. If the size can't be read beforehand, the photo is decoded as it is.
    if (own.isValid() && pixels.isValid() &&
        (own.width() > pixels.width() || own.height() > pixels.height()))
        reader.setScaledSize(own.scaled(pixels, Qt::KeepAspectRatio));
    return reader.read();
}

bool drawPhoto(QPainter& painter, const QRect& box, int64_t photo) {
    if (box.isEmpty()) {
        return false;
    }
    // A page image is shown on the screen at whatever zoom; what it keeps stays small.
    const bool pageImage = painter.device() && painter.device()->devType() == QInternal::Picture;
    QSize pixels(kThumbnailSide, kThumbnailSide);
    if (!pageImage) {
        const QRectF onDevice = painter.deviceTransform().mapRect(QRectF(box));
        // A box that rounds to nothing on the device still asks for one pixel.
        pixels = QSize(std::max(1, int(std::lround(onDevice.width()))),
                       std::max(1, int(std::lround(onDevice.height()))));
    }
    const QImage image = photoImage(photo, pixels);
    if (image.isNull()) {
        return false;
    }
    // The drawn size may exceed the image's: 256 by 192 in a box of 2400 by 1740 is drawn 2320 by
    // 1740, with 40 units free at either side.
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), fitted);
    placed.moveCenter(QRectF(box).center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed, image);
    painter.restore();
    return true;
}

}  // namespace velmora::reports
