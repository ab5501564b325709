// Velmora: the model-railway collector's roster.

#include "app/application.h"
#include "app/program.h"

int main(int argc, char** argv) {
    velmora::app::Application application(argc, argv);
    velmora::app::Application::setApplicationName(QStringLiteral("Velmora"));
    // Each layer's procedures are made known here, beside the frame's own, as it is built.
    velmora::app::registerAppProcedures();
    return velmora::app::runProgram();
}
