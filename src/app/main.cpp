// Velmora: the model-railway collector's roster.

#include "app/application.h"
#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "exchange/exchange_procedures.h"
#include "forms/windows/update_form.h"
#include "reports/preview/preview_procedures.h"

int main(int argc, char** argv) {
    velmora::app::Application application(argc, argv);
    velmora::app::Application::setApplicationName(QStringLiteral("Velmora"));
    // Every window is made known by name before the frame builds its menu: a menu item is
    // enabled by its procedure being there, and browses call their forms by name.
    velmora::app::registerAppProcedures();
    velmora::browse::registerBrowseProcedures();
    velmora::forms::registerFormProcedures();
    velmora::exchange::registerExchangeProcedures();
    velmora::reports::preview::registerPreviewProcedures();
    return velmora::app::runProgram();
}
