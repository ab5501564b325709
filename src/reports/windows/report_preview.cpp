/*
 * Keeps one replaceable preview maker for the whole program; while none is set, makePreview
 * returns null and its caller must cope.
 */
#include "reports/windows/report_preview.h"

namespace velmora::reports {

namespace {

PreviewMaker& maker() {
    static PreviewMaker made;
    return made;
}

}  // namespace

void setPreviewMaker(PreviewMaker made) {
    maker() = std::move(made);
}

std::unique_ptr<runtime::Procedure> makePreview(ReportPages& pages, PreviewPrinting printing) {
    return maker() ? maker()(pages, std::move(printing)) : nullptr;
}

}  // namespace velmora::reports
