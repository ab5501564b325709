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
    if (cache_.isNull() || cache_.deviceIndependentSize().toSize() != area->size() ||
        cache_.devicePixelRatio() != ratio) {
        cache_ = ui::picture(picture_, area->size(), Qt::KeepAspectRatioByExpanding, ratio);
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
