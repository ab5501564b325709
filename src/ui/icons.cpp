/*
 * Finds named SVG drawings and turns them into icons, pixmaps or direct painting. Lookups go
 * through rendererFor, which registers the resources first, then parses a drawing and keeps it.
 * Bitmaps are made by render, which shares finished ones through QPixmapCache. It works in device
 * pixels, so callers that start from device-independent sizes multiply by the pixel ratio
 * beforehand and set that ratio on the result. paintPicture bypasses the bitmaps and draws with
 * the caller's painter.
 */
#include "ui/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <memory>
#include <utility>

// Outside any namespace: the macro declares the resource's registration function where it stands.
static void registerVelmoraResources() {
    Q_INIT_RESOURCE(velmora);
}

namespace velmora::ui {

void ensureResources() {
    // The initializer of a local static runs once, on the first call, so later calls cost only a
    // check.
    static const bool registered = [] {
        registerVelmoraResources();
        return true;
    }();
    (void)registered;
}

namespace {

// The resource file keeps every drawing under its window name in lower case.
constexpr char kImageFolder[] = ":/velmora/images";

// Trimming and lowering make spellings of one name meet: " STOP.ICO" gives
// ":/velmora/images/stop.ico".
QString resourcePath(const QString& name) {
    return QStringLiteral("%1/%2").arg(kImageFolder, name.trimmed().toLower());
}

// Each drawing is parsed once per run; unknown names give nullptr.
QSvgRenderer* rendererFor(const QString& name) {
    ensureResources();
    // Entries are never removed, so the raw pointers handed out stay good while the program runs;
    // a rehash moves the shared pointers, not the renderers. Failed lookups are not stored and are
    // tried again at the next call.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    const QString path = resourcePath(name);
    if (auto found = renderers.constFind(path); found != renderers.constEnd()) {
        return found->get();
    }
    if (!QFileInfo(path).isFile()) {
        return nullptr;
    }
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid()) {
        return nullptr;
    }
    renderers.insert(path, renderer);
    return renderer.get();
}

// The view box gives the proportions; a drawing whose view box is empty falls back to the
// renderer's default size.
QSizeF drawnSize(const QSvgRenderer& renderer) {
    const QRectF box = renderer.viewBoxF();
    return box.isEmpty() ? QSizeF(renderer.defaultSize()) : box.size();
}

// Centres the scaled drawing on the target. A 40 x 20 drawing in a 100 x 100 target becomes 100 x
// 50 at (0, 25) when kept inside, and 200 x 100 at (-50, 0) when expanding, where the caller's
// clip cuts off the sides.
QRectF placement(const QSizeF& drawn, const QRectF& target, Qt::AspectRatioMode mode) {
    if (mode == Qt::IgnoreAspectRatio || drawn.isEmpty()) {
        return target;
    }
    const QSizeF size = drawn.scaled(target.size(), mode);
    return QRectF(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2,
                  size.width(), size.height());
}

// A disabled control shows its drawing in light greys, a little transparent, as the platform
// does with its own icons.
QImage greyed(const QImage& source) {
    // Straight alpha is needed here: in premultiplied form the colours of half-transparent pixels
    // are already darkened and would give the wrong grey.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps black to 112 and white to 255, so the result stays within a byte; an opaque
            // pixel's alpha drops from 255 to 159.
            const int grey = 112 + qGray(line[x]) * 9 / 16;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 5 / 8);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

qreal applicationPixelRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

// Renders into `pixels` device pixels; the caller sets the pixel ratio.
QPixmap render(const QString& name, const QSize& pixels, Qt::AspectRatioMode mode,
               QIcon::Mode iconMode) {
    QSvgRenderer* renderer = rendererFor(name);
    if (renderer == nullptr || pixels.isEmpty()) {
        return {};
    }
    const bool disabled = iconMode == QIcon::Disabled;
    // The key holds whatever changes the pixels. The normalized path lets different letter cases
    // share an entry, and icon modes other than disabled share one too, as they look the same.
    // Anything new that affects the drawing must be added here.
    const QString key = QStringLiteral("velmora-image|%1|%2x%3|%4|%5")
                            .arg(resourcePath(name))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(int(mode))
                            .arg(disabled ? 1 : 0);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the drawing need not cover all of it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read for greying or conversion.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), QSizeF(pixels));
        painter.setClipRect(area);
        renderer->render(&painter, placement(drawnSize(*renderer), area, mode));
    }
    QPixmap result = QPixmap::fromImage(disabled ? greyed(image) : image);
    QPixmapCache::insert(key, result);
    return result;
}

// Renders the drawing afresh for every size asked, rather than scaling one bitmap.
class SvgIconEngine final : public QIconEngine {
  public:
    explicit SvgIconEngine(QString name) : name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The ratio comes from the device painted on, so a 16 x 16 rectangle at ratio 1.5 is
        // rendered as 24 x 24 pixels and drawn back into 16 x 16.
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pixmap = render(name_, rect.size() * ratio, Qt::KeepAspectRatio, mode);
        // Setting the ratio detaches this copy; the pixmap in the cache keeps its own ratio.
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return render(name_, size, Qt::KeepAspectRatio, mode);
    }

    // QIcon hands the size in device pixels already and sets the ratio on the result.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        return render(name_, size, Qt::KeepAspectRatio, mode);
    }

    // Only the name is copied; clones find the same parsed renderer through it.
    QIconEngine* clone() const override { return new SvgIconEngine(name_); }
    QString key() const override { return QStringLiteral("velmora-svg"); }
    bool isNull() override { return rendererFor(name_) == nullptr; }

  private:
    QString name_;
};

}  // namespace

bool hasImage(const QString& name) {
    return rendererFor(name) != nullptr;
}

QStringList imageNames() {
    ensureResources();
    QStringList names = QDir(kImageFolder).entryList(QDir::Files);
    names.sort();
    return names;
}

QIcon icon(const QString& name) {
    if (!hasImage(name)) {
        return {};
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new SvgIconEngine(name));
}

QPixmap picture(const QString& name, const QSize& size, Qt::AspectRatioMode mode,
                qreal devicePixelRatio) {
    // Zero or a negative ratio selects the application's. At ratio 2 a 33 x 20 picture is rendered
    // as 66 x 40 pixels.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : applicationPixelRatio();
    QPixmap pixmap = render(name, (QSizeF(size) * ratio).toSize(), mode, QIcon::Normal);
    if (!pixmap.isNull()) {
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}

QSize pictureSize(const QString& name) {
    const QSvgRenderer* renderer = rendererFor(name);
    return renderer != nullptr ? drawnSize(*renderer).toSize() : QSize();
}

bool paintPicture(QPainter& painter, const QString& name, const QRectF& target,
                  Qt::AspectRatioMode mode) {
    QSvgRenderer* renderer = rendererFor(name);
    if (renderer == nullptr) {
        return false;
    }
    // Saving and restoring keeps the hints and the clip set here from leaking into the caller's
    // later painting. The unknown-name return comes before it, so the pair stays balanced.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Intersecting keeps any clip the caller has already set in force.
    painter.setClipRect(target, Qt::IntersectClip);
    renderer->render(&painter, placement(drawnSize(*renderer), target, mode));
    painter.restore();
    return true;
}

}  // namespace velmora::ui
