#include "app/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

#include "app/about_window.h"
#include "app/club_roster_window.h"
#include "app/club_rosters.h"
#include "app/data_folder.h"
#include "app/index_progress.h"
#include "app/main_frame.h"
#include "app/splash_screen.h"
#include "browse/windows/browse_window.h"
#include "data/message_boxes.h"
#include "data/store.h"
#include "exchange/exchange_procedures.h"
#include "forms/windows/update_form.h"
#include "reports/preview/preview_procedures.h"
#include "reports/windows/overview_window.h"
#include "reports/windows/report_procedures.h"
#include "runtime/procedure_message_boxes.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/termination_requests.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"

namespace velmora::app {

using runtime::Procedure;
using runtime::ProcedureRegistry;
using runtime::ProcedureThreads;
namespace names = runtime::names;

void registerAppProcedures() {
    ProcedureRegistry& registry = ProcedureRegistry::instance();
    registry.add(QLatin1String(names::About), [] { return std::make_unique<About>(); });
    registry.add(QLatin1String(kOpenClubRoster),
                 [] { return std::make_unique<OpenClubRosterWindow>(); });
    registry.add(QLatin1String(names::SplashScreen),
                 [] { return std::make_unique<SplashScreen>(); });
}

void registerAllProcedures() {
    // Before the frame builds its menu: an item is enabled by its procedure being there.
    registerAppProcedures();
    browse::registerBrowseProcedures();
    forms::registerFormProcedures();
    exchange::registerExchangeProcedures();
    reports::registerReportProcedures();
    reports::registerOverviewProcedure();
    reports::preview::registerPreviewProcedures();
}

int runProgram() {
    ui::installFontSubstitutions();
    runtime::ProcedureMessageBoxes boxes;
    data::setMessageBoxes(&boxes);
    // The help file is read now, so that the first help request opens at once; it shows
    // nothing until asked.
    (void)ui::HelpTopics::standard();
    data::Store::setDirectory(QDir::currentPath().toStdString());
    registerAllProcedures();
    const IndexProgress indexProgress;

    bool frameClosed = false;
    ProcedureThreads& threads = ProcedureThreads::instance();
    const auto endWhenDone = [&] {
        if (frameClosed && threads.startedCount() == 0) {
            QCoreApplication::quit();
        }
    };
    auto frame = std::make_unique<Main>();
    // Asked to end from outside: closed as the user closes it, every window with it.
    runtime::TerminationRequests terminations;
    QObject::connect(&terminations, &runtime::TerminationRequests::requested, [] {
        if (Main* open = Main::instance()) {
            open->frameWindow()->close();
        }
    });
    QObject::connect(frame.get(), &Procedure::ended, QCoreApplication::instance(), [&] {
        frameClosed = true;
        endWhenDone();
    });
    const QMetaObject::Connection allEnded = QObject::connect(
        &threads, &ProcedureThreads::allEnded, QCoreApplication::instance(), endWhenDone);
    Procedure::startOnFirstThread(std::move(frame));
    // A frame that ended before its window (its file on a server out of reach, the user told)
    // is a start that failed.
    int status = frameClosed && !Main::instance() ? 1 : 0;
    // A roster on a server this program was started on is offered again as the ones opened
    // from File > Open Club Roster are, once it proved it can be opened.
    const data::ServerHome* server = data::Store::configuredServerHome();
    if (server && Main::instance()) {
        rememberClubRoster(
            {QString::fromStdString(server->conninfo), QString::fromStdString(server->schema)});
    }
    if (!frameClosed || threads.startedCount() > 0) {
        status = QCoreApplication::exec();
    }
    QObject::disconnect(allEnded);
    // Windows closed in the last round are deleted before the message boxes go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    data::setMessageBoxes(nullptr);
    return status;
}

int runProgram(const QStringList& arguments) {
    const DataFolderChoice choice = chooseDataFolder(arguments);
    QString error = choice.error;
    if (error.isEmpty() && enterDataFolder(choice.folder, &error)) {
        if (!choice.server.isEmpty()) {
            data::Store::setServer({choice.server.toStdString(), choice.schema.toStdString()});
        }
        return runProgram();
    }
    std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
    // Started from the desktop menu nobody reads the standard error.
    QMessageBox::critical(nullptr, QStringLiteral("Velmora"), error);
    return 2;
}

}  // namespace velmora::app
