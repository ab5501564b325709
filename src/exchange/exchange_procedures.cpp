#include "exchange/exchange_procedures.h"

#include <memory>

#include "app/procedure_registry.h"
#include "exchange/backup_window.h"
#include "exchange/export_window.h"

namespace velmora::exchange {

void registerExchangeProcedures() {
    app::ProcedureRegistry& registry = app::ProcedureRegistry::instance();
    registry.add(QStringLiteral("WindowExportFile"),
                 [] { return std::make_unique<WindowExportFile>(); });
    registry.add(QStringLiteral("warning"), [] { return std::make_unique<warning>(); });
}

}  // namespace velmora::exchange
