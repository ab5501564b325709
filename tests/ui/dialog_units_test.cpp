#include "ui/dialog_units.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/qt_application.h"
#include "ui/fonts.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

const QSizeF kClassicBase(6, 13);

struct Conversion {
    int units;
    int pixelsAcross;
    int pixelsDown;
};

// 1.5 pixels across and 1.625 down per unit; halves round away from zero.
TEST(DialogUnits, ClassicBaseAt96Dpi) {
    const DialogUnits units(kClassicBase);
    EXPECT_DOUBLE_EQ(units.pixelsPerUnitX(), 1.5);
    EXPECT_DOUBLE_EQ(units.pixelsPerUnitY(), 1.625);
    const Conversion table[] = {
        {0, 0, 0},    {1, 2, 2},       {2, 3, 3},       {3, 5, 5},    {4, 6, 7},    {8, 12, 13},
        {10, 15, 16}, {196, 294, 319}, {347, 521, 564}, {-1, -2, -2}, {-3, -5, -5},
    };
    for (const Conversion& row : table) {
        SCOPED_TRACE(row.units);
        EXPECT_EQ(units.toPixelsX(row.units), row.pixelsAcross);
        EXPECT_EQ(units.toPixelsY(row.units), row.pixelsDown);
    }
}

TEST(DialogUnits, ScaleWithTheScreenDpi) {
    const DialogUnits at144(kClassicBase, 144, 144);
    EXPECT_DOUBLE_EQ(at144.pixelsPerUnitX(), 2.25);
    EXPECT_DOUBLE_EQ(at144.pixelsPerUnitY(), 2.4375);
    EXPECT_EQ(at144.toPixels(QSize(4, 8)), QSize(9, 20));
    const DialogUnits at120(kClassicBase, 120, 96);
    EXPECT_EQ(at120.toPixels(QPoint(8, 8)), QPoint(15, 13));
}

// A design coordinate survives the trip to pixels and back at any DPI of at least 96.
TEST(DialogUnits, UnitsSurviveTheRoundTrip) {
    for (double dpi : {96.0, 120.0, 144.0, 192.0}) {
        const DialogUnits units(kClassicBase, dpi, dpi);
        for (int value = -50; value <= 700; ++value) {
            ASSERT_EQ(units.toUnitsX(units.toPixelsX(value)), value) << dpi;
            ASSERT_EQ(units.toUnitsY(units.toPixelsY(value)), value) << dpi;
        }
    }
}

// Each of the four values is converted on its own, as the dialog manager does: the width does
// not depend on where the left edge fell.
TEST(DialogUnits, RectanglesConvertValueByValue) {
    const DialogUnits units(kClassicBase);
    EXPECT_EQ(units.rect(5, 2, 243, 191), QRect(8, 3, 365, 310));
    EXPECT_EQ(units.toUnits(QRect(8, 3, 365, 310)), QRect(5, 2, 243, 191));
    EXPECT_EQ(units.toPixels(QRect(1, 1, 1, 1)), QRect(2, 2, 2, 2));
}

TEST(DialogUnits, KnownWindowFonts) {
    EXPECT_EQ(DialogUnits::forFont(designFont(kMsSansSerif, 8)).baseUnits(), kClassicBase);
    EXPECT_EQ(DialogUnits::forFont(systemFont()).baseUnits(), QSizeF(8, 16));
}

// Any other font is measured; a larger font gives larger units, never nothing.
TEST(DialogUnits, OtherFontsAreMeasured) {
    const QSizeF small = DialogUnits::forFont(designFont(kTimesNewRoman, 8)).baseUnits();
    const QSizeF large = DialogUnits::forFont(designFont(kTimesNewRoman, 12, true)).baseUnits();
    const QSizeF sans10 = DialogUnits::forFont(designFont(kMsSansSerif, 10)).baseUnits();
    EXPECT_GE(small.width(), 4);
    EXPECT_GE(small.height(), 10);
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    EXPECT_GE(sans10.width(), 6);
    EXPECT_GE(sans10.height(), 14);
}

TEST(DialogUnits, WidgetUsesItsOwnFont) {
    QWidget window;
    window.setFont(designFont(kMsSansSerif, 8));
    QWidget plain;
    plain.setFont(systemFont());
    EXPECT_DOUBLE_EQ(DialogUnits::forWidget(&window).pixelsPerUnitX(), 1.5);
    EXPECT_DOUBLE_EQ(DialogUnits::forWidget(&plain).pixelsPerUnitX(), 2.0);
    EXPECT_DOUBLE_EQ(DialogUnits::forWidget(&plain).pixelsPerUnitY(), 2.0);
}

}  // namespace
}  // namespace velmora::ui
