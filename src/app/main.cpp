// Velmora: the model-railway collector's roster.

#include "app/program.h"
#include "runtime/application.h"

int main(int argc, char** argv) {
    velmora::runtime::Application application(argc, argv);
    velmora::runtime::Application::setApplicationName(QStringLiteral("Velmora"));
    return velmora::app::runProgram(velmora::runtime::Application::arguments());
}
