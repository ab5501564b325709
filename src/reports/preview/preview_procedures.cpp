#include "reports/preview/preview_procedures.h"

#include <memory>

#include "app/procedure_registry.h"
#include "reports/preview/print_preview.h"

namespace velmora::reports::preview {

void registerPreviewProcedures() {
    app::ProcedureRegistry::instance().add(QStringLiteral("PrintPreview"),
                                           [] { return std::make_unique<PrintPreview>(); });
}

}  // namespace velmora::reports::preview
