/*
 * Checks the fonts the windows are drawn with, first for the installed face each one ends up with,
 * then for its width in pixels. The width checks set a font metrics measurement against a limit
 * that DialogUnits derives from a window font. A change to a font, to its substitute or to the
 * unit conversion can therefore fail here.
 */
#include "ui/fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include "support/qt_application.h"
#include "ui/dialog_units.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

TEST(DesignFonts, ResolveToTheLiberationFaces) {
    struct Row {
        const char* design;
        const char* installed;
    };
    for (const Row& row :
         {Row{kMsSansSerif, "Liberation Sans"}, Row{kArial, "Liberation Sans"},
          Row{kTimesNewRoman, "Liberation Serif"}, Row{kSystemFontFamily, "Liberation Sans"}}) {
        SCOPED_TRACE(row.design);
        // QFont keeps the family that was asked for, while QFontInfo tells which face was matched,
        // so the design name must survive next to its substitute.
        const QFont font = designFont(row.design, 10, true, true);
        EXPECT_EQ(font.family(), row.design);
        EXPECT_EQ(QFontInfo(font).family(), row.installed);
        EXPECT_TRUE(QFontInfo(font).bold());
        EXPECT_TRUE(QFontInfo(font).italic());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 10);
    }
    EXPECT_FALSE(QFontInfo(designFont(kArial, 8)).bold());
    EXPECT_TRUE(QFontInfo(systemFont()).bold());
}

// Texts of the designs, each in its font, within the room its window's design gives it.
TEST(DesignFonts, TextsFitWhereTheDesignPutsThem) {
    // font draws the text, but windowFont sets the size of a unit. The two can differ: the 48
    // point text is still given its room in the units of an 8 point window.
    struct Row {
        const char* text;
        QFont font;
        QFont windowFont;
        int roomInUnits;
    };
    const QFont sans8 = designFont(kMsSansSerif, 8);
    const QFont system = systemFont();
    const Row rows[] = {
        {"Railroad Reporting Marks:", designFont(kMsSansSerif, 8, true), sans8, 108},
        {"Current Value:", sans8, sans8, 60},
        {"Manufacturer:", sans8, sans8, 60},
        {"Use TAB key to move to next field ", designFont(kMsSansSerif, 10, true), sans8, 189},
        {"This field is 3 lines 60 characters each.", designFont(kTimesNewRoman, 12, true), sans8,
         248},
        {"Velmora", designFont(kTimesNewRoman, 48, true, true), sans8, 229},
        {"track your model inventory by model railroad name, category or scale.   You can also "
         "print lists of your models by",
         designFont(kTimesNewRoman, 8), system, 284},
        {"Velmora will help you catalog and keep track of all your model railroad equipment.   "
         "You can",
         designFont(kTimesNewRoman, 8), system, 284},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // With 8 point MS Sans Serif as the window font a unit is 1.5 pixels across, so 108 units
        // leave 162 pixels.
        const int room = DialogUnits::forFont(row.windowFont).toPixelsX(row.roomInUnits);
        EXPECT_LE(QFontMetrics(row.font).horizontalAdvance(QString::fromLatin1(row.text)), room);
    }
}

// The stand-in for the narrow bitmap face must not be the wide default width of its family,
// else prompts run into their entries.
TEST(DesignFonts, MsSansSerifKeepsItsNarrowWidth) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double average =
        QFontMetricsF(designFont(kMsSansSerif, 8)).horizontalAdvance(letters) / letters.size();
    const double unitsAcross = DialogUnits::forFont(designFont(kMsSansSerif, 8)).pixelsPerUnitX();
    // Four units across make one base width, 6 pixels at 1.5 pixels a unit, so the average letter
    // has to lie between 5.25 and 6 pixels.
    EXPECT_LE(average, 4 * unitsAcross);
    EXPECT_GE(average, 3.5 * unitsAcross);
}

}  // namespace
}  // namespace velmora::ui
