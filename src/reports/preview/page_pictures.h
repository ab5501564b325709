#pragma once
// Page images as the report engine draws them: QPictures drawn in thousandths of an inch, each
// with its bounding rectangle set to the whole sheet.  The preview measures page 1 once, has a
// page drawn only while it shows it, and draws it scaled from its vectors, so that it is sharp
// at any size.

#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "reports/page_image_list.h"
#include "reports/report_pages.h"

class QPainter;

namespace velmora::reports::preview {

// Thousandths of an inch per inch: the unit page images are drawn in.
inline constexpr double kPageUnitsPerInch = 1000.0;

// The page image in the file; none when it cannot be read or holds no sheet.
std::optional<QPicture> loadPageImage(const QString& path);

// Pages written as page image files, read as they are asked for.
class PageImageFiles : public ReportPages {
  public:
    // `files` must outlive the pages.
    explicit PageImageFiles(const PageImageList& files) : files_(files) {}
    int count() const override { return static_cast<int>(files_.size()); }
    std::optional<QPicture> draw(int number) override;

  private:
    const PageImageList& files_;
};

// The sheet of a page image, in thousandths of an inch.
QRectF sheetOf(const QPicture& picture);

// The sheet's natural size on a screen of this logical DPI: what 100 percent shows.
QSizeF naturalSize(const QRectF& sheet, double dpiX, double dpiY);

// Draws the sheet into `target` (device coordinates), scaled in both directions to fill it,
// on a device of any resolution.
void drawPageImage(QPainter& painter, const QPicture& picture, const QRectF& target);

}  // namespace velmora::reports::preview
