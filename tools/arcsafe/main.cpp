// arcsafe.exe: the archiver that the backup window starts.  Without arguments it backs up the
// data files of its current directory; with -r it restores them.

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include "arcsafe_window.h"

namespace {

// Everything is checked before the first assignment, so `options` is untouched when this returns
// false; the reason has then gone to stderr. An option the parser does not know never gets that
// far: process() prints an error and ends the program itself.
bool parseOptions(const QStringList& arguments, arcsafe::RunOptions* options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Backs up the Velmora data files of the current directory into one archive, or with -r "
        "restores them from one.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption restore(QStringList{"r", "restore"},
                                     "Restore the data files from an archive.");
    const QCommandLineOption archive(
        "archive", "The archive to write or read.  For a backup, a folder gets the dated name.",
        "path");
    const QCommandLineOption yes("yes",
                                 "Ask nothing (replace an existing archive, restore without "
                                 "confirming) and close when done.");
    // The default is text and passes through the same conversion and range check as a typed value:
    // "30" becomes a waitMs of 30000.
    const QCommandLineOption wait("wait",
                                  "How long to wait for other stations to finish writing "
                                  "(default 30).",
                                  "seconds", "30");
    const QCommandLineOption finishRestore(
        "finish", "Finish a restore that was cut short: the data files of its backup.");
    const QCommandLineOption undoRestore(
        "undo", "Undo a restore that was cut short: the data files as they were before it.");
    const QCommandLineOption clubRoster(
        "club-roster",
        "The data files are a copy of the club roster on this server (\"server club-pc, "
        "database velmora\"), which Velmora made for a backup or copies to the server after a "
        "restore; the window names the roster.",
        "server");
    parser.addOptions({restore, archive, yes, wait, finishRestore, undoRestore, clubRoster});
    parser.process(arguments);  // --help and --version end here

    // The backup window's command line is the name and one blank, which some starters pass
    // on as an empty argument.
    for (const QString& extra : parser.positionalArguments()) {
        if (!extra.trimmed().isEmpty()) {
            std::fprintf(stderr, "arcsafe: unexpected argument: %s\n", qPrintable(extra));
            return false;
        }
    }
    bool validWait = false;
    const int waitSeconds = parser.value(wait).toInt(&validWait);
    // toInt() yields 0 for text that is no number, which the range alone would accept, so
    // validWait is what tells "abc" from "0". The upper limit of one day also keeps the later
    // conversion to milliseconds inside an int: 86400 * 1000 is 86,400,000.
    if (!validWait || waitSeconds < 0 || waitSeconds > 24 * 3600) {
        std::fprintf(stderr, "arcsafe: --wait takes a number of seconds\n");
        return false;
    }
    if (parser.isSet(finishRestore) && parser.isSet(undoRestore)) {
        std::fprintf(stderr, "arcsafe: --finish and --undo exclude each other\n");
        return false;
    }
    options->job = parser.isSet(restore) ? arcsafe::Job::Restore : arcsafe::Job::Backup;
    // --finish and --undo override the choice just made from -r, so "-r --finish" gives
    // FinishRestore and not Restore.
    if (parser.isSet(finishRestore)) {
        options->job = arcsafe::Job::FinishRestore;
    } else if (parser.isSet(undoRestore)) {
        options->job = arcsafe::Job::UndoRestore;
    }
    options->archive = parser.value(archive);
    options->clubRoster = parser.value(clubRoster);
    options->assumeYes = parser.isSet(yes);
    options->waitMs = waitSeconds * 1000;
    // An absolute path, while the archive path above is kept just as it was typed.
    options->dataDir = QDir::currentPath();
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Name and version are set before the options are parsed because --version prints them, here
    // as "arcsafe 2.0".
    QApplication::setApplicationName("arcsafe");
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationVersion("2.0");
    // The exit code is the job's, not the closing of the last window's.
    QApplication::setQuitOnLastWindowClosed(false);

    arcsafe::RunOptions options;
    // QApplication::arguments() is used instead of argv because Qt has already taken out the
    // options meant for itself, such as -style, which the parser would reject as unknown.
    if (!parseOptions(QApplication::arguments(), &options)) {
        return arcsafe::ExitFailed;
    }
    arcsafe::ArcsafeWindow window(options);
    // Connected before the job can start, so that an early end is not missed. Closing the window
    // does not end exec(); the exit code carried by ended() does, and it becomes the exit code of
    // the process.
    QObject::connect(&window, &arcsafe::ArcsafeWindow::ended, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    window.show();
    // The zero timer fires only once exec() is running. Called directly, start() could emit
    // ended() before there is an event loop, where QCoreApplication::exit() has no effect, and the
    // program would then go on running with its job over.
    QTimer::singleShot(0, &window, &arcsafe::ArcsafeWindow::start);
    return QApplication::exec();
}
