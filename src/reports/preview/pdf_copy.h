#pragma once
// A report's pages saved as a PDF file, on sheets of the size the report was laid out for
// (page 1's sheet), whatever the printer is set up for: a report designed for US Letter comes
// out on US Letter.
//
//     if (!savePagesAsPdf(pages, path)) ... tell the user

#include <QString>

#include "reports/report_pages.h"

namespace velmora::reports::preview {

// False when a page cannot be drawn or the file cannot be written; a partial file is not left
// behind.
bool savePagesAsPdf(ReportPages& pages, const QString& path);

}  // namespace velmora::reports::preview
