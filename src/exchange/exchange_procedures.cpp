/*
 * Pairs window names with factories in the one shared registry, so that a window can be made by
 * name and none is built during registration.
 */
#include "exchange/exchange_procedures.h"

#include <memory>

#include "exchange/backup_window.h"
#include "exchange/csv_export_window.h"
#include "exchange/export_window.h"
#include "exchange/import_window.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"

namespace velmora::exchange {

void registerExchangeProcedures() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    // The factories capture nothing, so they stay usable after this function returns; each call
    // makes a fresh object that the caller owns.
    registry.add(QLatin1String(runtime::names::WindowExportFile),
                 [] { return std::make_unique<WindowExportFile>(); });
    registry.add(QLatin1String(runtime::names::warning),
                 [] { return std::make_unique<warning>(); });
    registry.add(QLatin1String(runtime::names::ImportModels),
                 [] { return std::make_unique<ImportModelsWindow>(); });
    registry.add(QLatin1String(runtime::names::ExportRosterCsv),
                 [] { return std::make_unique<ExportRosterCsvWindow>(); });
}

}  // namespace velmora::exchange
