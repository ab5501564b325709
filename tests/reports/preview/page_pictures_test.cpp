// Page images as files: the sheet survives saving and loading, and what cannot be read is
// nothing rather than an empty page.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cstdlib>
#include <optional>

#include "reports/preview/page_pictures.h"
#include "reports/preview/test_pages.h"
#include "support/qt_application.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::reports::preview {
namespace {

TEST(PageImages, KeepTheirSheetAndReadAsNothingWhenMissing) {
    const test::TestPages pages(2, QSizeF(11000, 8500));
    const std::optional<QPicture> picture = loadPageImage(pages.path(2));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(sheetOf(*picture), QRectF(0, 0, 11000, 8500));
    EXPECT_EQ(naturalSize(sheetOf(*picture), 96, 120), QSizeF(1056, 1020));
    EXPECT_FALSE(loadPageImage(pages.path(1) + QStringLiteral(".gone")).has_value());
    EXPECT_FALSE(loadPageImage(QString()).has_value());
}

// Page 1 drawn into an image of 400 by 518 pixels that says it has `dpi` dots per inch.
QImage drawnAt(const QPicture& picture, int dpi) {
    QImage image(400, 518, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPageImage(painter, picture, QRectF(image.rect()));
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        }
    }
    return differing;
}

TEST(PageImages, FillTheirTargetWhateverTheDevicesResolution) {
    // A picture plays scaled by the device's resolution over its own; a screen set to 120 or
    // a printer at 300 must still get the sheet in the target, not a part of it enlarged.
    const test::TestPages pages(1);
    const std::optional<QPicture> picture = loadPageImage(pages.path(1));
    ASSERT_TRUE(picture.has_value());
    const QImage reference = drawnAt(*picture, 96);
    int dark = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            dark += qGray(reference.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    ASSERT_GT(dark, 1000);
    for (const int dpi : {120, 300}) {
        SCOPED_TRACE(dpi);
        EXPECT_LT(differingPixels(reference, drawnAt(*picture, dpi)), dark / 10);
    }
}

}  // namespace
}  // namespace velmora::reports::preview
