#include "reports/preview/pdf_copy.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

#include "reports/page_photos.h"
#include "reports/preview/page_pictures.h"

namespace velmora::reports::preview {

namespace {

constexpr int kPdfResolution = 1200;

}  // namespace

bool savePagesAsPdf(const PageImageList& pages, const QString& path) {
    if (pages.empty()) {
        return false;
    }
    const std::optional<QPicture> first = loadPageImage(QString::fromStdString(pages.front()));
    if (!first) {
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
        for (size_t page = 0; page < pages.size() && complete; ++page) {
            const std::optional<QPicture> picture =
                page == 0 ? first : loadPageImage(QString::fromStdString(pages[page]));
            if (!picture) {
                complete = false;
                break;
            }
            if (page > 0) {
                writer.newPage();
            }
            drawPageImage(painter, *picture, target);
            drawPagePhotos(painter, pages[page], sheetOf(*picture), target);
        }
        complete = painter.end() && complete;
    }
    if (!complete) {
        QFile::remove(path);
    }
    return complete;
}

}  // namespace velmora::reports::preview
