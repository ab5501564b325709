/*
 * Turns the command line into the place the program works on: a folder or a database server.
 * commandLineHelp() and chooseDataFolder() each parse the arguments for themselves, so neither
 * depends on the other having run. Choosing a folder creates it when needed but does not enter it;
 * enterDataFolder() does that as a separate step. Relative paths are taken from the current
 * directory, so the choice has to be made before it changes.
 */
#include "app/data_folder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace velmora::app {

QString userDataFolder() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("Velmora"));
}

namespace {

// The program's command line, read once by the help and by the choice of folder.
struct CommandLine {
    // The options below are members so that both readers can query the parser by option object and
    // not by a repeated name.
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this text.")};
    QCommandLineOption dir{QStringLiteral("dir"),
                           QStringLiteral("Work on the data files of <folder>, made when "
                                          "missing."),
                           QStringLiteral("folder")};
    QCommandLineOption server{
        QStringLiteral("server"),
        QStringLiteral("Work on the club's roster on the database server <conninfo> (a "
                       "connection string or URI; the password comes from ~/.pgpass or the "
                       "service file)."),
        QStringLiteral("conninfo")};
    QCommandLineOption schema{QStringLiteral("schema"),
                              QStringLiteral("The schema of the roster on the server (default: "
                                             "velmora)."),
                              QStringLiteral("name")};
    QCommandLineOption user{QStringLiteral("user-folder"),
                            QStringLiteral("Work on the data files of %1, made when missing.")
                                .arg(userDataFolder())};
    bool parsed = false;

    explicit CommandLine(const QStringList& arguments) {
        parser.setApplicationDescription(
            QStringLiteral("Keeps the roster of a model railway collection.  Works on the "
                           "data files of the current directory unless told otherwise."));
        parser.addOption(help);
        parser.addOption(dir);
        parser.addOption(user);
        parser.addOption(server);
        parser.addOption(schema);
        // parse() only reports failure, where process() would print a message and end the program.
        // The result is kept so that each caller can decide what to do.
        parsed = parser.parse(arguments);
    }
};

// Makes `folder` when missing; an existing one must be a folder.
QString prepare(const QString& folder, QString* error) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("%1 is not a folder.").arg(folder);
        return {};
    }
    // mkpath() also makes the missing parents, so a nested new folder works in one step.
    if (!info.exists() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return {};
    }
    // Asked for last because canonicalPath() gives an empty string for a path that does not exist.
    // It also resolves symbolic links.
    return QDir(folder).canonicalPath();
}

}  // namespace

std::optional<QString> commandLineHelp(const QStringList& arguments) {
    CommandLine line(arguments);
    // Arguments that do not parse yield no help even if -h is among them; chooseDataFolder()
    // reports the error for the same arguments.
    if (!line.parsed || !line.parser.isSet(line.help)) {
        return std::nullopt;
    }
    return line.parser.helpText();
}

// The checks stop at the first problem, with `error` set and `folder` still empty. Conflicts
// between options are settled before anything is made on disk, so a refused command line leaves no
// new folder behind.
DataFolderChoice chooseDataFolder(const QStringList& arguments) {
    CommandLine line(arguments);
    QCommandLineParser& parser = line.parser;
    DataFolderChoice choice;
    if (!line.parsed) {
        choice.error = parser.errorText();
        return choice;
    }
    // No option-free argument has a meaning here: a bare "trains" is refused, and not taken for
    // --dir trains.
    if (!parser.positionalArguments().isEmpty()) {
        choice.error =
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return choice;
    }
    if (parser.isSet(line.dir) && parser.isSet(line.user)) {
        choice.error = QStringLiteral("Name one folder: --dir or --user-folder, not both.");
        return choice;
    }
    if (parser.isSet(line.server)) {
        if (parser.isSet(line.dir) || parser.isSet(line.user)) {
            choice.error = QStringLiteral("Name one home: a folder or --server, not both.");
            return choice;
        }
        choice.server = parser.value(line.server);
        // An empty value must not pass, since an empty `server` in the result means that the
        // roster is in a folder.
        if (choice.server.isEmpty()) {
            choice.error = QStringLiteral("--server needs a connection string.");
            return choice;
        }
        // Without --schema the default from DataFolderChoice stands.
        if (parser.isSet(line.schema))
            choice.schema = parser.value(line.schema);
        choice.folder = QDir::currentPath();
        return choice;
    }
    // Reached only without --server, where a schema would have no effect; it is refused and not
    // silently ignored.
    if (parser.isSet(line.schema)) {
        choice.error = QStringLiteral("--schema names the schema of a roster on --server.");
        return choice;
    }
    QString wanted = QDir::currentPath();
    if (parser.isSet(line.dir)) {
        wanted = parser.value(line.dir);
        if (wanted.isEmpty()) {
            choice.error = QStringLiteral("--dir needs a folder.");
            return choice;
        }
    } else if (parser.isSet(line.user)) {
        wanted = userDataFolder();
    }
    // An absolute path passes through unchanged, a relative one is joined to the current
    // directory: from /home/ann/work, "../trains" becomes /home/ann/trains. prepare() fills the
    // error itself when it returns an empty folder.
    choice.folder =
        prepare(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(wanted)), &choice.error);
    return choice;
}

bool enterDataFolder(const QString& folder, QString* error) {
    // This changes the directory of the whole process, so relative file names used afterwards
    // resolve in `folder`.
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("The folder %1 cannot be opened.").arg(folder);
        return false;
    }
    return true;
}

}  // namespace velmora::app
