/*
 * Keeps the photos of a page as text lines in a file beside the page image and draws them over the
 * page later. writePagePhotos makes that file and readPagePhotos parses it. drawPagePhotos maps
 * each box from the sheet to the target, asks photoImage for a picture suited to the box's size on
 * the device, and centres it there. photoImage goes through one replaceable source shared by the
 * whole program, which is fromStore until setPhotoImageSource gives another.
 */
#include "reports/page_photos.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#include "data/file_opening.h"
#include "data/store_photos.h"

namespace velmora::reports {

namespace {

// A thumbnail is at most this large: a photo shown no larger is drawn from it.
constexpr int kThumbnailSide = 256;

QImage fromStore(int64_t photo, QSize pixels) {
    data::DataFile& roster = data::sharedSlot(data::FileId::Roster).file;
    // With the roster closed the image is null, and drawPagePhotos then leaves the box empty and
    // goes on with the next photo.
    if (!roster.isOpen())
        return {};
    std::string bytes;
    // Both sides must fit the thumbnail: a box of 256 x 200 pixels is drawn from it, while 300 x
    // 100 reads the full photo because of its width.
    const bool small = pixels.width() <= kThumbnailSide && pixels.height() <= kThumbnailSide;
    const int read = small ? data::readPhotoThumbnail(roster, photo, &bytes)
                           : data::readPhoto(roster, photo, &bytes);
    return read == 0 ? decodeAtMost(bytes, pixels) : QImage();
}

// Handed out by reference so that setPhotoImageSource can replace it in place. Being a local
// static, it is ready at the first call, however early that comes.
PhotoImageSource& source() {
    static PhotoImageSource current = fromStore;
    return current;
}

}  // namespace

QString pagePhotosName(const std::string& pageImage) {
    return QString::fromStdString(pageImage) + QStringLiteral(".photos");
}

bool writePagePhotos(const std::string& pageImage, const std::vector<PagePhoto>& photos) {
    if (photos.empty())
        return true;
    // One line a photo, its numbers parted by single spaces: photo 7 at QRect(31, 50, 2400, 1800)
    // becomes "31 50 2400 1800 7".
    QByteArray text;
    for (const PagePhoto& p : photos) {
        text += QByteArray::number(p.place.x()) + ' ' + QByteArray::number(p.place.y()) + ' ' +
                QByteArray::number(p.place.width()) + ' ' + QByteArray::number(p.place.height()) +
                ' ' + QByteArray::number(p.photo) + '\n';
    }
    QFile file(pagePhotosName(pageImage));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers what it is given, so a full disk may show only at the flush. A file cut short
    // is removed, else readPagePhotos would take its lines for the whole list.
    const bool whole = file.write(text) == text.size() && file.flush();
    file.close();
    if (!whole)
        file.remove();
    return whole;
}

std::vector<PagePhoto> readPagePhotos(const std::string& pageImage) {
    std::vector<PagePhoto> photos;
    QFile file(pagePhotosName(pageImage));
    if (!file.open(QIODevice::ReadOnly))
        return photos;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        // A line without exactly five parts is skipped and the rest still read. A doubled space
        // counts as an empty part, so it spoils its line too.
        if (parts.size() != 5)
            continue;
        bool ok[5] = {};
        PagePhoto p;
        p.place = QRect(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                        parts[3].toInt(&ok[3]));
        p.photo = parts[4].toLongLong(&ok[4]);
        // A failed conversion gives 0, which could pass for a real coordinate or id, so one bad
        // number drops the whole line.
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            photos.push_back(p);
    }
    return photos;
}

void removePagePhotos(const std::string& pageImage) {
    QFile::remove(pagePhotosName(pageImage));
}

void setPhotoImageSource(PhotoImageSource given) {
    // An empty function brings the default back; kept as it is, it would throw when photoImage
    // called it.
    source() = given ? std::move(given) : PhotoImageSource(fromStore);
}

QImage photoImage(int64_t photo, QSize pixels) {
    return source()(photo, pixels);
}

QImage decodeAtMost(const std::string& bytes, QSize pixels) {
    // The array only points into `bytes` without copying, which is enough because the picture is
    // fully decoded before this function returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    // Only shrinks: 4000 x 3000 asked for at 800 x 800 is read as 800 x 600, while 200 x 100 stays
    // as it is. A format that cannot tell its size beforehand is decoded whole.
    if (own.isValid() && pixels.isValid() &&
        (own.width() > pixels.width() || own.height() > pixels.height()))
        reader.setScaledSize(own.scaled(pixels, Qt::KeepAspectRatio));
    return reader.read();
}

void drawPagePhotos(QPainter& painter, const std::string& pageImage, const QRectF& sheet,
                    const QRectF& target) {
    const std::vector<PagePhoto> photos = readPagePhotos(pageImage);
    // An empty sheet would make the scale below divide by zero.
    if (photos.empty() || sheet.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The step set last acts first on a point: the sheet's corner goes to the origin, is scaled,
    // then moved to the target. With a sheet 8500 wide and a target 850 wide, a box 1000 from the
    // sheet's left lands 100 from the target's left.
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.translate(-sheet.topLeft());
    for (const PagePhoto& p : photos) {
        // The size the box takes on the device, in its pixels: the photo is decoded no larger.
        const QRectF onDevice = painter.deviceTransform().mapRect(QRectF(p.place));
        // At least one pixel each way, since a tiny box would otherwise round to an empty size.
        const QSize pixels(std::max(1, int(std::lround(onDevice.width()))),
                           std::max(1, int(std::lround(onDevice.height()))));
        const QImage image = photoImage(p.photo, pixels);
        if (image.isNull())
            continue;
        // Fitted in sheet units, whatever size was decoded: an 800 x 600 image in a 2000 x 2000
        // box becomes 2000 x 1500 and is centred 250 from top and bottom. A small photo is
        // enlarged to its box.
        const QSizeF fitted =
            QSizeF(image.size()).scaled(QSizeF(p.place.size()), Qt::KeepAspectRatio);
        QRectF placed(QPointF(), fitted);
        placed.moveCenter(QRectF(p.place).center());
        painter.drawImage(placed, image);
    }
    painter.restore();
}

}  // namespace velmora::reports
