#pragma once
// Page images as the report engine writes them: QPicture files drawn in thousandths of an
// inch, each with its bounding rectangle set to the whole sheet.  The preview measures page 1
// once, loads a page only while it shows it, and draws it scaled from its vectors, so that it
// is sharp at any size.

#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace velmora::reports::preview {

// Thousandths of an inch per inch: the unit page images are drawn in.
inline constexpr double kPageUnitsPerInch = 1000.0;

// The page image in the file; none when it cannot be read or holds no sheet.
std::optional<QPicture> loadPageImage(const QString& path);

// The sheet of a page image, in thousandths of an inch.
QRectF sheetOf(const QPicture& picture);

// The sheet's natural size on a screen of this logical DPI: what 100 percent shows.
QSizeF naturalSize(const QRectF& sheet, double dpiX, double dpiY);

// Draws the sheet into `target` (device coordinates), scaled in both directions to fill it,
// on a device of any resolution.
void drawPageImage(QPainter& painter, const QPicture& picture, const QRectF& target);

}  // namespace velmora::reports::preview
