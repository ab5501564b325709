#include "reports/page_printing.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <memory>

#include "reports/page_photos.h"
#include "ui/shared_printer.h"

namespace velmora::reports {

namespace {

constexpr double kUnitsPerInch = 1000.0;

}  // namespace

bool printPageImages(const PageImageList& pages, const QPrinter& setup) {
    const std::unique_ptr<QPrinter> job = ui::jobPrinter(setup);
    QPrinter& printer = *job;
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    bool complete = true;
    // The painter starts at the corner of the printable area; the pages are laid out from the
    // corner of the sheet.
    const QPoint margin = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
    for (size_t page = 0; page < pages.size(); ++page) {
        if (page > 0) {
            printer.newPage();
        }
        QPicture picture;
        if (!picture.load(QString::fromStdString(pages[page]))) {
            complete = false;
            continue;
        }
        painter.save();
        painter.translate(-margin);
        // Playing a picture scales it from the picture's resolution to the device's; the page
        // is in thousandths of an inch whatever the picture's resolution says.
        const double scale =
            printer.resolution() / kUnitsPerInch * picture.logicalDpiX() / printer.logicalDpiX();
        painter.scale(scale, scale);
        painter.drawPicture(0, 0, picture);
        painter.restore();
        const QRectF sheet(picture.boundingRect());
        const double pixels = printer.resolution() / kUnitsPerInch;
        drawPagePhotos(painter, pages[page], sheet,
                       QRectF(QPointF(-margin), sheet.size() * pixels));
    }
    return painter.end() && complete;
}

}  // namespace velmora::reports
