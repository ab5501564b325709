/*
 * Loads page images, measures their sheets and draws them scaled into a target. The bounding
 * rectangle stored in a picture serves as its sheet throughout, so a picture whose rectangle is
 * empty is refused on loading and not drawn.
 */
#include "reports/preview/page_pictures.h"

#include <QFileInfo>
#include <QPainter>

namespace velmora::reports::preview {

std::optional<QPicture> loadPageImage(const QString& path) {
    QPicture picture;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.load(path)) {
        return std::nullopt;
    }
    if (sheetOf(picture).isEmpty()) {
        return std::nullopt;
    }
    return picture;
}

std::optional<QPicture> PageImageFiles::draw(int number) {
    // Pages count from 1 and the files from 0: page 3 is files_[2], and page 0 or one past the end
    // gives none.
    if (number < 1 || number > count()) {
        return std::nullopt;
    }
    return loadPageImage(QString::fromStdString(files_[static_cast<size_t>(number - 1)]));
}

QRectF sheetOf(const QPicture& picture) {
    return QRectF(picture.boundingRect());
}

QSizeF naturalSize(const QRectF& sheet, double dpiX, double dpiY) {
    // A sheet of 8500 x 11000 at 96 DPI measures 816 x 1056.
    return QSizeF(sheet.width() * dpiX / kPageUnitsPerInch,
                  sheet.height() * dpiY / kPageUnitsPerInch);
}

void drawPageImage(QPainter& painter, const QPicture& picture, const QRectF& target) {
    const QRectF sheet = sheetOf(picture);
    if (sheet.isEmpty() || target.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has already set, where replacing it would let the page
    // paint outside it.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.translate(-sheet.topLeft());
    // Playing a picture scales it from the picture's resolution to the device's (a printer's
    // 1200, a screen set to 120); the sheet is in thousandths of an inch whatever that is.
    if (const QPaintDevice* device = painter.device()) {
        // For a 96 DPI picture on a 1200 DPI printer, playing enlarges 12.5 times and this factor
        // of 0.08 cancels it.
        painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                      double(picture.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

}  // namespace velmora::reports::preview
