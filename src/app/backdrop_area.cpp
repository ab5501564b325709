#include "app/backdrop_area.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/icons.h"

namespace velmora::app {

BackdropArea::BackdropArea(QString picture, QWidget* parent)
    : QMdiArea(parent), picture_(std::move(picture)) {
    setAccessibleName(QStringLiteral("Windows"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void BackdropArea::paintEvent(QPaintEvent* event) {
    QWidget* area = viewport();
    const qreal ratio = area->devicePixelRatioF();
    // Fitted to the whole area, scroll bars or not: a document window that brings a scroll bar
    // (every new one does, for a moment) only covers a strip of the picture, and the picture is
    // drawn again only when the user gives the frame another size.
    const QSize fitted = maximumViewportSize();
    if (cache_.isNull() || cache_.deviceIndependentSize().toSize() != fitted ||
        cache_.devicePixelRatio() != ratio) {
        cache_ = ui::picture(picture_, fitted, Qt::KeepAspectRatioByExpanding, ratio);
    }
    QPainter painter(area);
    painter.fillRect(event->rect(), palette().dark());
    if (!cache_.isNull()) {
        painter.drawPixmap(
            event->rect(), cache_,
            QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
    }
}

}  // namespace velmora::app
