#pragma once
// How a report calls its print preview: the procedure made for the report's pages, called on
// the report's own thread with them as its parameter.  The preview's library puts its maker
// here when the preview is registered; a test may put a stand-in in its place.
//
//     call(makePreview(run.pages(), {print, "Complete Roster"}), 0, answered);

#include <functional>
#include <memory>

#include "reports/preview_printing.h"
#include "reports/report_pages.h"
#include "runtime/procedure.h"

namespace velmora::reports {

// `pages` outlives the preview: it is the calling report's.
using PreviewMaker =
    std::function<std::unique_ptr<runtime::Procedure>(ReportPages& pages, PreviewPrinting)>;

void setPreviewMaker(PreviewMaker maker);
// The preview of `pages`; none while no preview is registered.
std::unique_ptr<runtime::Procedure> makePreview(ReportPages& pages, PreviewPrinting printing);

}  // namespace velmora::reports
