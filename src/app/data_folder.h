#pragma once
// The folder whose data files the program works on.  Without arguments it is the current
// directory, as it always was; `--dir FOLDER` names one, and `--user-folder` takes the
// collector's own folder (~/Velmora), which is how the desktop menu starts the program.  A
// named folder is made when missing, so a new collector starts on empty files there.
// `--server CONNINFO` (with `--schema NAME`) works on a club's roster on a database server
// instead; the current directory then only receives the export file.

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::app {

struct DataFolderChoice {
    QString folder;  // absolute; empty when `error` says why none could be had
    QString error;
    QString server;  // a connection string when the roster is on a server
    QString schema = QStringLiteral("velmora");
};

// The command line's help text when it asks for help (-h, --help); it needs no screen.
std::optional<QString> commandLineHelp(const QStringList& arguments);

// The collector's own data folder, whether or not it exists yet.
QString userDataFolder();

// Reads the command line (the program's name first) and makes the folder when missing.
DataFolderChoice chooseDataFolder(const QStringList& arguments);

// Makes `folder` the current directory; false and `error` when it cannot be.
bool enterDataFolder(const QString& folder, QString* error);

}  // namespace velmora::app
