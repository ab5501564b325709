#pragma once
// Dialog units: every window is designed in units of its font's base units (a quarter of the
// average character width across, an eighth of the character height down), so that a design
// keeps its proportions on any screen.  The base units are those of Windows at 96 DPI, scaled by
// the screen's logical DPI; "MS Sans Serif" 8 pt, the font of most of our windows, has the
// classic 6 x 13 pixels, which makes one unit 1.5 pixels across and 1.625 pixels down.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

class QFont;
class QScreen;
class QWidget;

namespace velmora::ui {

class DialogUnits {
  public:
    // `baseUnits` are the font's base units in pixels at 96 DPI; `dpiX` and `dpiY` the logical
    // DPI of the screen the window is on.
    explicit DialogUnits(QSizeF baseUnits, double dpiX = 96.0, double dpiY = 96.0);

    // The base units of a window font on a screen (the primary screen when none is given):
    // "MS Sans Serif" 8 pt and the Windows system font are known; any other font is measured
    // the way Windows measures a dialog font.
    static DialogUnits forFont(const QFont& font, const QScreen* screen = nullptr);
    // The units of a window, from its font and the screen it is on.
    static DialogUnits forWidget(const QWidget* widget);

    QSizeF baseUnits() const { return base_; }
    double pixelsPerUnitX() const { return pixelsPerUnitX_; }
    double pixelsPerUnitY() const { return pixelsPerUnitY_; }

    // Each value is converted on its own and rounded half away from zero, as the dialog
    // manager places controls; a rectangle's width does not depend on its left edge.
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    int toUnitsX(int pixels) const;
    int toUnitsY(int pixels) const;

    QPoint toPixels(QPoint units) const;
    QSize toPixels(QSize units) const;
    QRect toPixels(const QRect& units) const;
    QPoint toUnits(QPoint pixels) const;
    QSize toUnits(QSize pixels) const;
    QRect toUnits(const QRect& pixels) const;

    // Shorthand for placing a control at its designed place.
    QRect rect(int x, int y, int width, int height) const {
        return toPixels(QRect(x, y, width, height));
    }

  private:
    QSizeF base_;
    double pixelsPerUnitX_;
    double pixelsPerUnitY_;
};

}  // namespace velmora::ui
