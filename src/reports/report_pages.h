#pragma once
// The pages of a report, as the print preview shows them and the printer takes them: each page
// is drawn when it is asked for, as a page image (a QPicture drawn in thousandths of an inch
// with the page's top-left corner at 0,0 and its bounding rectangle set to the whole sheet), so
// that whoever shows or prints it can scale the sheet to its target from the picture alone.
// Nothing of a page is kept once its picture is let go: a report of a million models holds no
// more than the few pages on screen.
//
//     ReportPages& pages = run.pages();
//     for (int page = 1; page <= pages.count(); ++page)
//         if (std::optional<QPicture> image = pages.draw(page)) ... show or print it

#include <QPainter>
#include <QPicture>

#include <optional>

namespace velmora::reports {

class ReportPages {
  public:
    virtual ~ReportPages() = default;
    virtual int count() const = 0;
    // Page `number` (1 to count()); none when it cannot be had.
    virtual std::optional<QPicture> draw(int number) = 0;
    // Draws page `number` on `painter`, whose coordinates are the sheet's in thousandths of an
    // inch from its top-left corner (a printer's page, scaled); false when it cannot be had.
    // Pages that can be drawn straight on the painter, without a picture between, do so.
    virtual bool drawOn(int number, QPainter& painter) {
        const std::optional<QPicture> picture = draw(number);
        if (!picture) {
            return false;
        }
        painter.save();
        // Playing a picture scales it from the picture's resolution to the device's; the page
        // is in thousandths of an inch whatever the picture's resolution says.
        if (const QPaintDevice* device = painter.device()) {
            painter.scale(double(picture->logicalDpiX()) / device->logicalDpiX(),
                          double(picture->logicalDpiY()) / device->logicalDpiY());
        }
        painter.drawPicture(0, 0, *picture);
        painter.restore();
        return true;
    }
};

}  // namespace velmora::reports
