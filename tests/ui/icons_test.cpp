/*
 * Checks the image lookup of the user interface by drawing real images and counting or comparing
 * their pixels. One table of names drives the broad test, which asks for each name as an icon and
 * as a picture at three sizes. The other tests take single names and look at letter case, unknown
 * names, screen density, the disabled look, aspect modes and painting through a caller's QPainter.
 * Device pixel ratios are passed in most calls, so the sizes expected there do not depend on the
 * screen the tests run on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include "support/qt_application.h"
#include "ui/icons.h"

namespace velmora::ui {
namespace {

VELMORA_TEST_QAPPLICATION();

// Every image name the windows ask for, spelt as the windows spell them.
const char* const kNamesInUse[] = {
    // frame toolbar
    "VCRFIRST.ICO", "VCRPRIOR.ICO", "VCRUP.ICO", "FIND.ICO", "VCRDOWN.ICO", "VCRNEXT.ICO",
    "VCRLAST.ICO", "MARK.ICO", "INSERT.ICO", "EDIT.ICO", "DELETE.ICO", "DITTO.ICO",
    // buttons of browses, forms, the preview, export and backup windows
    "DOOROUT.ICO", "HELP.ICO", "HELP1.ICO", "LOOKUP.ICO", "PRINT.ICO", "TICK.ICO", "CROSS.ICO",
    "ZOOM.ICO", "EXIT.ICO", "EXPORT.ICO", "ARCSAFE.ICO",
    // window icons and images
    "VLMORA.ICO", "VLMORA.ico", "STOP.ICO",
    // pictures
    "10WHEEL.bmp", "VLMORA.BMP", "BOXCAR.BMP", "STEAMTRN.JPG", "TRAINPIC.BMP"};

// Counts the pixels whose alpha is above 128 of 255, so the faint edge pixels of a smoothed
// drawing do not count as ink.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return count;
}

TEST(Icons, EveryNameInUseDrawsSomethingAtSmallAndLargeSizes) {
    for (const char* name : kNamesInUse) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(hasImage(name));
        const QIcon asIcon = icon(name);
        ASSERT_FALSE(asIcon.isNull());
        // With integer division the least ink is more than 25 of 256 pixels at side 16, more than
        // 102 of 1024 at 32, and more than 6553 of 65536 at 256.
        for (int side : {16, 32, 256}) {
            SCOPED_TRACE(side);
            const QPixmap fromIcon = asIcon.pixmap(QSize(side, side), 1.0);
            ASSERT_FALSE(fromIcon.isNull());
            EXPECT_EQ(fromIcon.size(), QSize(side, side));
            // At least a tenth of a small square is ink: the drawing is there, not a blank.
            EXPECT_GT(opaquePixels(fromIcon.toImage()), side * side / 10);

            // The pixmap has the full square size even for a picture that is not square; the rest
            // stays transparent. A wide drawing may therefore cover little of it, and one opaque
            // pixel is enough here.
            const QPixmap asPicture = picture(name, QSize(side, side), Qt::KeepAspectRatio, 1.0);
            ASSERT_FALSE(asPicture.isNull());
            EXPECT_EQ(asPicture.size(), QSize(side, side));
            EXPECT_GT(opaquePixels(asPicture.toImage()), 0);
        }
    }
}

TEST(Icons, EveryKeptDrawingIsValid) {
    const QStringList names = imageNames();
    // The table has 31 entries, two of which differ only in case, so at least 30 drawings must be
    // kept. Further drawings that no window asks for are allowed.
    EXPECT_GE(names.size(), int(std::size(kNamesInUse)) - 1);  // VLMORA.ico is VLMORA.ICO
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, name.toLower());
        EXPECT_TRUE(hasImage(name));
        EXPECT_TRUE(pictureSize(name).isValid());
    }
}

TEST(Icons, NamesIgnoreLetterCaseAndSurroundingBlanks) {
    const QImage upper = picture("VCRFIRST.ICO", QSize(32, 32), Qt::KeepAspectRatio, 1).toImage();
    const QImage lower = picture("vcrfirst.ico", QSize(32, 32), Qt::KeepAspectRatio, 1).toImage();
    const QImage padded =
        picture(" VcrFirst.Ico ", QSize(32, 32), Qt::KeepAspectRatio, 1).toImage();
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper, padded);
    // The program icon and the splash logo share a base name but are different drawings.
    EXPECT_NE(pictureSize("VLMORA.ICO"), pictureSize("VLMORA.BMP"));
}

TEST(Icons, UnknownNamesGiveNothing) {
    // The extension is part of the name: VCRFIRST without one and 10WHEEL with another one are
    // both unknown, though VCRFIRST.ICO and 10WHEEL.bmp exist.
    for (const char* name : {"NOSUCH.ICO", "", "VCRFIRST", "10WHEEL.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(hasImage(name));
        EXPECT_TRUE(icon(name).isNull());
        EXPECT_TRUE(picture(name, QSize(32, 32)).isNull());
        EXPECT_FALSE(pictureSize(name).isValid());
        QImage target(8, 8, QImage::Format_ARGB32);
        // Declared after its image so that it is destroyed first; a QPainter must not outlive the
        // device it paints on.
        QPainter painter(&target);
        EXPECT_FALSE(paintPicture(painter, name, QRectF(0, 0, 8, 8)));
    }
    // A known name with an invalid size, which is what QSize() gives, also yields a null pixmap.
    EXPECT_TRUE(picture("BOXCAR.BMP", QSize()).isNull());
}

TEST(Icons, HighDensityScreensGetMorePixelsNotABlurredCopy) {
    const QPixmap sharp = picture("VLMORA.ICO", QSize(32, 32), Qt::KeepAspectRatio, 2.0);
    EXPECT_EQ(sharp.size(), QSize(64, 64));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(32, 32));
    // Rendered afresh at 64 pixels, it equals the drawing asked for at 64 directly.
    EXPECT_EQ(sharp.toImage().convertToFormat(QImage::Format_ARGB32),
              picture("VLMORA.ICO", QSize(64, 64), Qt::KeepAspectRatio, 1.0)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32));

    const QPixmap fromIcon = icon("VLMORA.ICO").pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(fromIcon.size(), QSize(64, 64));
    EXPECT_DOUBLE_EQ(fromIcon.devicePixelRatio(), 2.0);
}

TEST(Icons, DisabledIconsAreGrey) {
    const QIcon edit = icon("EDIT.ICO");
    const QImage normal = edit.pixmap(QSize(32, 32), 1.0, QIcon::Normal).toImage();
    const QImage disabled = edit.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
    // The loop below reads both images at the same coordinates, so the test stops here if their
    // sizes differ.
    ASSERT_EQ(normal.size(), disabled.size());
    EXPECT_NE(normal, disabled);
    bool anyColour = false;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QColor c = disabled.pixelColor(x, y);
            if (c.alpha() > 0) {
                // Grey means equal channels, with a little room for rounding: 120, 121, 120 gives
                // 1 + 1 = 2 and passes, while 120, 123, 120 gives 6 and fails. Fully transparent
                // pixels are skipped because their colour is never seen.
                EXPECT_LE(std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()), 2);
            }
            const QColor n = normal.pixelColor(x, y);
            // A visible pixel whose red and blue differ cannot be grey. Without one in the normal
            // icon, the grey check would prove nothing about disabling.
            anyColour = anyColour || (n.alpha() > 0 && n.red() != n.blue());
        }
    }
    EXPECT_TRUE(anyColour);  // the pencil is yellow when enabled
}

TEST(Icons, AspectModesFitStretchOrFill) {
    // The background locomotive is wider than tall: in a square it leaves transparent bands
    // above and below when fitted, and covers the square when filling.
    const QSize square(200, 200);
    const QImage fitted = picture("10WHEEL.bmp", square, Qt::KeepAspectRatio, 1).toImage();
    const QImage filled =
        picture("10WHEEL.bmp", square, Qt::KeepAspectRatioByExpanding, 1).toImage();
    const QImage stretched = picture("10WHEEL.bmp", square, Qt::IgnoreAspectRatio, 1).toImage();
    // Rows 2 and 197 lie equally far from the edges of the 200 rows, 0 to 199, so the picture must
    // be centred with a band on either side.
    EXPECT_EQ(qAlpha(fitted.pixel(100, 2)), 0);
    EXPECT_EQ(qAlpha(fitted.pixel(100, 197)), 0);
    EXPECT_EQ(qAlpha(fitted.pixel(100, 100)), 255);
    EXPECT_EQ(opaquePixels(filled), 200 * 200);
    EXPECT_EQ(opaquePixels(stretched), 200 * 200);
    // Both cover all 40000 pixels, so only their content tells cropping from distortion.
    EXPECT_NE(filled, stretched);

    const QSize drawn = pictureSize("10WHEEL.bmp");
    EXPECT_GT(drawn.width(), drawn.height());
}

TEST(Icons, PaintsStraightIntoAPainterWithinTheTarget) {
    QImage canvas(300, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, the untouched areas could not be told
    // from painted ones.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read. The target is the middle
        // third, columns 100 to 199, which leaves a free strip on each side to show any spill.
        QPainter painter(&canvas);
        ASSERT_TRUE(paintPicture(painter, "STEAMTRN.JPG", QRectF(100, 0, 100, 100),
                                 Qt::KeepAspectRatioByExpanding));
    }
    EXPECT_EQ(qAlpha(canvas.pixel(50, 50)), 0);   // left of the target: untouched
    EXPECT_EQ(qAlpha(canvas.pixel(250, 50)), 0);  // right of it: clipped
    EXPECT_EQ(qAlpha(canvas.pixel(150, 50)), 255);
}

}  // namespace
}  // namespace velmora::ui
