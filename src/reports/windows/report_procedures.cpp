#include "reports/windows/report_procedures.h"

#include <QCoreApplication>

#include "reports/page_image_folder.h"
#include "reports/report_definition.h"
#include "reports/windows/report_procedure.h"
#include "runtime/procedure_registry.h"

namespace velmora::reports {

namespace {

// Registers the reports when the preview is there, and takes them away when it is not; every
// change of the registry runs it again, and it changes the registry only when something is to
// be changed, so it settles.
void followPreview() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    const bool preview = registry.contains(QLatin1String(ReportProcedure::kPreviewProcedure));
    for (const ReportDefinition& report : reportCatalogue()) {
        const QString name = QString::fromStdString(report.procedure);
        if (preview && !registry.contains(name)) {
            registry.add(name, [&report] { return std::make_unique<ReportProcedure>(report); });
        } else if (!preview && registry.contains(name)) {
            registry.remove(name);
        }
    }
}

}  // namespace

void registerReportProcedures() {
    PageImageFolder::removeLeftovers();
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    static bool following = false;
    if (!following) {
        following = true;
        QObject::connect(&registry, &runtime::ProcedureRegistry::changed, &registry, followPreview);
    }
    followPreview();
}

}  // namespace velmora::reports
