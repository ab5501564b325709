/*
 * Shows a set of photos in one window, loading only the one on view, fitted or zoomed inside a
 * scroll area. Stepping and zooming, by button, key or wheel, end in showPhoto or setZoom.
 * showPhoto loads into image_ and goes back to fitted through setZoom; setZoom sizes the canvas
 * and calls showState to bring caption, title and buttons up to date. The canvas draws from image_
 * through a pointer, so both see the same picture. A zoom of 0 stands for fitted throughout.
 */
#include "ui/photo_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/icons.h"

namespace velmora::ui {

namespace {

// A step in and a step out cancel each other within the limits: 0.2 becomes 0.25, then 0.2 again.
constexpr double kZoomStep = 1.25;
constexpr double kLeastZoom = 0.02;
constexpr double kMostZoom = 16.0;

// A null iconName leaves the button without an icon. The "&" marks the shortcut letter and is
// taken out of the accessible name, so that a screen reader gets "Zoom In" and not "Zoom &In".
QPushButton* button(const QString& text, const char* iconName, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    if (iconName)
        made->setIcon(icon(QLatin1String(iconName)));
    made->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    made->setAutoDefault(false);
    return made;
}

}  // namespace

// Most of the screen the form is on, in its middle.
void PhotoViewer::placeOnScreen(const QWidget* over) {
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Three quarters of each side: 1920 x 1080 of free room gives a window of 1440 x 810.
    QRect placed(QPoint(), QSize(room.width() * 3 / 4, room.height() * 3 / 4));
    placed.moveCenter(room.center());
    resize(placed.size());
    move(placed.topLeft());
}

// Draws the photo: fitted into itself, or at the zoom it was sized for inside the scroll area.
class PhotoCanvas : public QWidget {
  public:
    explicit PhotoCanvas(QWidget* parent) : QWidget(parent) {
        setAccessibleName(QStringLiteral("Photo"));
        setFocusPolicy(Qt::StrongFocus);
    }
    void setImage(const QImage* image) {
        // Borrowed, not copied: the image has to stay alive as long as the canvas may paint it.
        image_ = image;
        update();
    }
    // 0: fit.
    double zoom = 0;

    // Where the photo lies on the canvas, centred and in its own proportions. When fitted, the
    // smaller ratio wins so that neither side is cut off: 4000 x 2000 on an 800 x 600 canvas takes
    // min(0.2, 0.3) = 0.2 and is drawn 800 x 400 from (0, 100).
    QRectF placed() const {
        if (!image_ || image_->isNull())
            return {};
        const QSizeF photo = image_->size();
        const double scale =
            zoom > 0 ? zoom : std::min(width() / photo.width(), height() / photo.height());
        const QSizeF shown = photo * scale;
        return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                      shown);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        if (!image_ || image_->isNull()) {
            painter.setPen(palette().brightText().color());
            painter.drawText(rect(), Qt::AlignCenter,
                             QStringLiteral("This photo cannot be shown."));
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed(), *image_);
    }

  private:
    const QImage* image_ = nullptr;
};

PhotoViewer::PhotoViewer(int count, Loader load, int start, const QString& subject, QWidget* parent)
    : QWidget(parent, Qt::Window), count_(count), load_(std::move(load)), subject_(subject) {
    setObjectName(QStringLiteral("PhotoViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A viewer left open does not keep the application running once its main windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(icon(QStringLiteral("VLMORA.ICO")));
    placeOnScreen(parent);

    previous_ = button(tr("&Previous"), "VCRPRIOR.ICO", this);
    next_ = button(tr("&Next"), "VCRNEXT.ICO", this);
    zoomIn_ = button(tr("Zoom &In"), "ZOOM.ICO", this);
    zoomOut_ = button(tr("Zoom &Out"), nullptr, this);
    fit_ = button(tr("&Fit to Window"), nullptr, this);
    auto* copy = button(tr("&Copy"), nullptr, this);
    auto* close = button(tr("Close"), "DOOROUT.ICO", this);
    caption_ = new QLabel(this);
    caption_->setAccessibleName(tr("Photo shown"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {previous_, next_, zoomIn_, zoomOut_, fit_, copy}) buttons->addWidget(b);
    buttons->addWidget(caption_, 1);
    buttons->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(tr("Photo"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::NoFocus);
    canvas_ = new PhotoCanvas(scroll_);
    canvas_->setImage(&image_);
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(true);
    // Both are watched, as the wheel may turn over the canvas or over the empty viewport around a
    // small photo.
    scroll_->viewport()->installEventFilter(this);
    canvas_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(scroll_, 1);

    connect(previous_, &QPushButton::clicked, this, &PhotoViewer::previous);
    connect(next_, &QPushButton::clicked, this, &PhotoViewer::next);
    connect(zoomIn_, &QPushButton::clicked, this, &PhotoViewer::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, this, &PhotoViewer::zoomOut);
    connect(fit_, &QPushButton::clicked, this, &PhotoViewer::fit);
    connect(copy, &QPushButton::clicked, this, &PhotoViewer::copy);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // This comes after all widgets are made, because setZoom and showState use them. A start
    // beyond the end opens the last photo (7 of 5 photos gives place 4); with no photos the call
    // returns at once and current_ stays -1.
    showPhoto(std::clamp(start, 0, std::max(0, count_ - 1)));
    canvas_->setFocus(Qt::OtherFocusReason);
}

double PhotoViewer::zoom() const {
    return canvas_->zoom;
}

void PhotoViewer::showPhoto(int place) {
    // next, previous and the End key rely on this check and make none of their own. Asking for the
    // photo already shown neither loads it again nor changes its zoom.
    if (place < 0 || place >= count_ || place == current_)
        return;
    current_ = place;
    image_ = load_ ? load_(place) : QImage();
    setZoom(0);
}

// The scale the photo is shown at now, fitted or zoomed.
double PhotoViewer::shownScale() const {
    if (canvas_->zoom > 0 || image_.isNull())
        return canvas_->zoom;
    // While fitted, zoom is 0 and cannot be multiplied, so the scale is taken from what is drawn:
    // a photo 4000 wide drawn 800 wide gives 0.2, and zooming in goes on from there to 0.25.
    return canvas_->placed().width() / image_.width();
}

void PhotoViewer::zoomIn() {
    setZoom(shownScale() * kZoomStep);
}

void PhotoViewer::zoomOut() {
    setZoom(shownScale() / kZoomStep);
}

void PhotoViewer::fit() {
    setZoom(0);
}

void PhotoViewer::actualSize() {
    setZoom(1);
}

void PhotoViewer::copy() {
    if (!image_.isNull())
        QApplication::clipboard()->setImage(image_);
}

void PhotoViewer::setZoom(double zoom) {
    // 0 has to pass unclamped, or fitted would turn into a zoom of 0.02.
    if (zoom > 0)
        zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    canvas_->zoom = zoom;
    if (zoom > 0 && !image_.isNull()) {
        // Resizing by the scroll area has to be off first, else it would stretch the canvas back
        // to the viewport. Each side keeps at least one pixel: 10 pixels at 0.02 would round to 0.
        scroll_->setWidgetResizable(false);
        canvas_->resize(std::max(1, int(std::lround(image_.width() * zoom))),
                        std::max(1, int(std::lround(image_.height() * zoom))));
    } else {
        // The scroll area now keeps the canvas as large as the viewport, so a fitted photo follows
        // the window's size.
        scroll_->setWidgetResizable(true);
    }
    canvas_->update();
    showState();
}

void PhotoViewer::showState() {
    const QString place = tr("Photo %1 of %2").arg(current_ + 1).arg(count_);
    const QString size =
        image_.isNull() ? QString() : tr("%1 x %2").arg(image_.width()).arg(image_.height());
    const QString scale =
        canvas_->zoom > 0 ? tr("%1%").arg(std::lround(canvas_->zoom * 100)) : tr("fitted");
    caption_->setText(QStringLiteral("%1    %2    %3").arg(place, size, scale));
    // Both texts go in with one arg call, so a "%2" inside the subject is not taken for a
    // placeholder.
    setWindowTitle(subject_.isEmpty() ? place : QStringLiteral("%1 - %2").arg(subject_, place));
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < count_);
    fit_->setEnabled(canvas_->zoom > 0);
}

void PhotoViewer::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards this is the plus key without Shift.
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        case Qt::Key_0:
        case Qt::Key_Asterisk:
            fit();
            return;
        case Qt::Key_1:
            actualSize();
            return;
        case Qt::Key_Left:
        case Qt::Key_PageUp:
        case Qt::Key_Backspace:
            previous();
            return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            next();
            return;
        case Qt::Key_Home:
            showPhoto(0);
            return;
        case Qt::Key_End:
            showPhoto(count_ - 1);
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool PhotoViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // Only the direction counts: each wheel event is one zoom step however far it turned. The
        // event is swallowed even when it moves sideways only, so the wheel does not scroll the
        // photo.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (steps > 0)
            zoomIn();
        else if (steps < 0)
            zoomOut();
        return true;
    }
    if (watched == canvas_ && event->type() == QEvent::KeyPress) {
        // The canvas holds the focus; the window's keys go to the window, not the scroll area.
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab go on to Qt, which moves the focus to the buttons with them.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora::ui
