// Velmora: the model-railway collector's roster.

#include <QCoreApplication>

#include <cstdio>

#include "app/data_folder.h"
#include "app/program.h"
#include "runtime/application.h"

int main(int argc, char** argv) {
    // Help is told before the window system is asked for a screen, so it works anywhere.
    {
        const QCoreApplication commandLine(argc, argv);
        if (const std::optional<QString> help = velmora::app::commandLineHelp(
                QCoreApplication::arguments())) {
            std::fputs(qPrintable(*help), stdout);
            return 0;
        }
    }
    velmora::runtime::Application application(argc, argv);
    velmora::runtime::Application::setApplicationName(QStringLiteral("Velmora"));
    return velmora::app::runProgram(velmora::runtime::Application::arguments());
}
