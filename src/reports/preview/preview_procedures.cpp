#include "reports/preview/preview_procedures.h"

#include <memory>

#include "reports/preview/print_preview.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"

namespace velmora::reports::preview {

void registerPreviewProcedures() {
    runtime::ProcedureRegistry::instance().add(QLatin1String(runtime::names::PrintPreview),
                                               [] { return std::make_unique<PrintPreview>(); });
}

}  // namespace velmora::reports::preview
