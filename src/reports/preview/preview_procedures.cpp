#include "reports/preview/preview_procedures.h"

#include <memory>

#include "reports/preview/print_preview.h"
#include "reports/windows/report_preview.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"

namespace velmora::reports::preview {

void registerPreviewProcedures() {
    setPreviewMaker([](ReportPages& pages, PreviewPrinting printing) {
        return std::make_unique<PrintPreview>(pages, std::move(printing));
    });
    // Registered by name as well: the reports are offered while the preview is there.
    runtime::ProcedureRegistry::instance().add(QLatin1String(runtime::names::PrintPreview),
                                               [] { return std::make_unique<PrintPreview>(); });
}

}  // namespace velmora::reports::preview
