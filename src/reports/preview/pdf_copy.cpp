/*
 * Draws the pages one after another into a PDF file through a single painter. Page 1 is drawn once
 * beforehand just to measure its sheet, which then sets the paper size and scale for the whole
 * file.
 */
#include "reports/preview/pdf_copy.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "reports/preview/page_pictures.h"

namespace velmora::reports::preview {

namespace {

constexpr int kPdfResolution = 1200;

}  // namespace

bool savePagesAsPdf(ReportPages& pages, const QString& path) {
    if (pages.count() == 0) {
        return false;
    }
    const std::optional<QPicture> first = pages.draw(1);
    if (!first || sheetOf(*first).isEmpty()) {
        return false;
    }
    const QRectF sheet = sheetOf(*first);
    bool complete = true;
    {
        // The block ends the writer's life before a failed file is removed, so the file is no
        // longer in use by then.
        QPdfWriter writer(path);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(sheet.size() / kPageUnitsPerInch, QPageSize::Inch));
        // Without margins, the writer's width and height are those of the whole sheet, as the
        // scales need.
        writer.setPageMargins(QMarginsF());
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        // Each page drawn straight into the file, in thousandths of an inch from its corner.
        const double scaleX = writer.width() / sheet.width();
        // An 11000 high sheet is 11 inches, 13200 dots at 1200 to the inch, so the scale is 1.2.
        const double scaleY = writer.height() / sheet.height();
        for (int page = 1; page <= pages.count() && complete; ++page) {
            if (page > 1) {
                writer.newPage();
            }
            painter.save();
            painter.scale(scaleX, scaleY);
            painter.translate(-sheet.topLeft());
            complete = pages.drawOn(page, painter);
            painter.restore();
        }
        // end() stands first so that it runs even after a page has failed.
        complete = painter.end() && complete;
    }
    if (!complete) {
        QFile::remove(path);
    }
    return complete;
}

}  // namespace velmora::reports::preview
