// Page images as files: the sheet survives saving and loading, and what cannot be read is
// nothing rather than an empty page.

#include <gtest/gtest.h>

#include <QPicture>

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

}  // namespace
}  // namespace velmora::reports::preview
