/*
 * Converts between dialog units and pixels for a given font and screen. The factory functions find
 * the font's base units, from two fixed entries or by measuring, and the screen's logical DPI; the
 * constructor folds both into one factor per axis. The point, size and rectangle conversions go
 * through the four single-axis ones, so rounding is the same throughout.
 */
#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "ui/fonts.h"

namespace velmora::ui {

namespace {

constexpr double kBaseDpi = 96.0;
// Dots per metre of a 96 DPI image, to measure fonts as they come out at the base DPI.
constexpr int kBaseDotsPerMetre = 3780;

const QSizeF kMsSansSerif8Base(6, 13);
const QSizeF kSystemFontBase(8, 16);

bool sameFamily(const QFont& font, const char* family) {
    return font.family().compare(QLatin1String(family), Qt::CaseInsensitive) == 0;
}

// The dialog manager's rule: half the average width of the 52 letters, rounded in its integer
// way, and the full character height.
QSizeF measuredBaseUnits(const QFont& font) {
    // The one-pixel image is never drawn on; it only lends the metrics its resolution, so the
    // result does not depend on the screen.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(kBaseDotsPerMetre);
    device.setDotsPerMeterY(kBaseDotsPerMetre);
    const QFontMetrics metrics(font, &device);
    const int extent = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Adding 1 before halving rounds a half up: an extent of 338 gives 13, then 14 / 2 = 7, where
    // plain halving would give 6.
    const int width = (extent / 26 + 1) / 2;
    const int height = metrics.height();
    if (width <= 0 || height <= 0) {
        return kMsSansSerif8Base;
    }
    return QSizeF(width, height);
}

QSizeF baseUnitsOf(const QFont& font) {
    // The size must be exactly 8 points; a font set in pixels reports -1 here and is measured, as
    // are the bold and italic faces.
    if (sameFamily(font, kMsSansSerif) && font.pointSizeF() == 8.0 && !font.bold() &&
        !font.italic()) {
        return kMsSansSerif8Base;
    }
    // Size and weight are not looked at for this family.
    if (sameFamily(font, kSystemFontFamily)) {
        return kSystemFontBase;
    }
    return measuredBaseUnits(font);
}

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// A factor of zero or less yields 0 instead of a division by zero.
int unitsOf(int pixels, double pixelsPerUnit) {
    return pixelsPerUnit > 0.0 ? rounded(pixels / pixelsPerUnit) : 0;
}

}  // namespace

DialogUnits::DialogUnits(QSizeF baseUnits, double dpiX, double dpiY)
    : base_(baseUnits),
      pixelsPerUnitX_(baseUnits.width() / 4.0 * dpiX / kBaseDpi),
      pixelsPerUnitY_(baseUnits.height() / 8.0 * dpiY / kBaseDpi) {}

DialogUnits DialogUnits::forFont(const QFont& font, const QScreen* screen) {
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all, the base DPI leaves the factors unscaled.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : kBaseDpi;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : kBaseDpi;
    return DialogUnits(baseUnitsOf(font), dpiX, dpiY);
}

DialogUnits DialogUnits::forWidget(const QWidget* widget) {
    return forFont(widget->font(), widget->screen());
}

int DialogUnits::toPixelsX(int units) const {
    return rounded(units * pixelsPerUnitX_);
}
int DialogUnits::toPixelsY(int units) const {
    return rounded(units * pixelsPerUnitY_);
}
int DialogUnits::toUnitsX(int pixels) const {
    return unitsOf(pixels, pixelsPerUnitX_);
}
int DialogUnits::toUnitsY(int pixels) const {
    return unitsOf(pixels, pixelsPerUnitY_);
}

QPoint DialogUnits::toPixels(QPoint units) const {
    return QPoint(toPixelsX(units.x()), toPixelsY(units.y()));
}

QSize DialogUnits::toPixels(QSize units) const {
    return QSize(toPixelsX(units.width()), toPixelsY(units.height()));
}

// Position and size are rounded separately, so neighbours can overlap by a pixel: at 1.5 pixels
// per unit, x = 5 with width 5 covers 8 to 16, while a control at x = 10 starts at 15.
QRect DialogUnits::toPixels(const QRect& units) const {
    return QRect(toPixels(units.topLeft()), toPixels(units.size()));
}

QPoint DialogUnits::toUnits(QPoint pixels) const {
    return QPoint(toUnitsX(pixels.x()), toUnitsY(pixels.y()));
}

QSize DialogUnits::toUnits(QSize pixels) const {
    return QSize(toUnitsX(pixels.width()), toUnitsY(pixels.height()));
}

QRect DialogUnits::toUnits(const QRect& pixels) const {
    return QRect(toUnits(pixels.topLeft()), toUnits(pixels.size()));
}

}  // namespace velmora::ui
