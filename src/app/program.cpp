#include "app/program.h"

#include <QCoreApplication>
#include <QDir>

#include "app/about_window.h"
#include "app/main_frame.h"
#include "app/procedure_message_boxes.h"
#include "app/procedure_registry.h"
#include "app/splash_screen.h"
#include "data/message_boxes.h"
#include "data/store.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"

namespace velmora::app {

void registerAppProcedures() {
    ProcedureRegistry& registry = ProcedureRegistry::instance();
    registry.add(QStringLiteral("About"), [] { return std::make_unique<About>(); });
    registry.add(QStringLiteral("SplashScreen"), [] { return std::make_unique<SplashScreen>(); });
}

int runProgram() {
    ui::installFontSubstitutions();
    ProcedureMessageBoxes boxes;
    data::setMessageBoxes(&boxes);
    // The help file is read now, so that the first help request opens at once; it shows
    // nothing until asked.
    (void)ui::HelpTopics::standard();
    data::Store::setDirectory(QDir::currentPath().toStdString());
    registerAppProcedures();

    bool frameClosed = false;
    ProcedureThreads& threads = ProcedureThreads::instance();
    const auto endWhenDone = [&] {
        if (frameClosed && threads.startedCount() == 0) {
            QCoreApplication::quit();
        }
    };
    auto frame = std::make_unique<Main>();
    QObject::connect(frame.get(), &Procedure::ended, QCoreApplication::instance(), [&] {
        frameClosed = true;
        endWhenDone();
    });
    const QMetaObject::Connection allEnded = QObject::connect(
        &threads, &ProcedureThreads::allEnded, QCoreApplication::instance(), endWhenDone);
    Procedure::startOnFirstThread(std::move(frame));
    int status = 0;
    if (!frameClosed || threads.startedCount() > 0) {
        status = QCoreApplication::exec();
    }
    QObject::disconnect(allEnded);
    // Windows closed in the last round are deleted before the message boxes go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    data::setMessageBoxes(nullptr);
    return status;
}

}  // namespace velmora::app
