#include "reports/preview/pdf_copy.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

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
        QPdfWriter writer(path);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(sheet.size() / kPageUnitsPerInch, QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        const QRectF target(0, 0, writer.width(), writer.height());
        for (int page = 1; page <= pages.count() && complete; ++page) {
            const std::optional<QPicture> picture = page == 1 ? first : pages.draw(page);
            if (!picture) {
                complete = false;
                break;
            }
            if (page > 1) {
                writer.newPage();
            }
            drawPageImage(painter, *picture, target);
        }
        complete = painter.end() && complete;
    }
    if (!complete) {
        QFile::remove(path);
    }
    return complete;
}

}  // namespace velmora::reports::preview
