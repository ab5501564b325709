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

QRectF sheetOf(const QPicture& picture) {
    return QRectF(picture.boundingRect());
}

QSizeF naturalSize(const QRectF& sheet, double dpiX, double dpiY) {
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
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.width(), target.height() / sheet.height());
    painter.translate(-sheet.topLeft());
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

}  // namespace velmora::reports::preview
