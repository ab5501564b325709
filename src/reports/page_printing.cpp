#include "reports/page_printing.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

#include "ui/shared_printer.h"

namespace velmora::reports {

namespace {

constexpr double kUnitsPerInch = 1000.0;

}  // namespace

bool printPages(ReportPages& pages, const QPrinter& setup) {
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
    for (int page = 1; page <= pages.count(); ++page) {
        if (page > 1) {
            printer.newPage();
        }
        painter.save();
        painter.translate(-margin);
        const double scale = printer.resolution() / kUnitsPerInch;
        painter.scale(scale, scale);
        complete = pages.drawOn(page, painter) && complete;
        painter.restore();
    }
    return painter.end() && complete;
}

}  // namespace velmora::reports
