#include "app/data_folder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace velmora::app {

QString userDataFolder() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("Velmora"));
}

namespace {

// Makes `folder` when missing; an existing one must be a folder we may enter.
QString prepare(const QString& folder, QString* error) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("%1 is not a folder.").arg(folder);
        return {};
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return {};
    }
    return QDir(folder).canonicalPath();
}

}  // namespace

DataFolderChoice chooseDataFolder(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps the roster of a model railway collection.  Works on the data "
                       "files of the current directory unless told otherwise."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text."));
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("Work on the data files of <folder>, made when "
                                                "missing."),
                                 QStringLiteral("folder"));
    const QCommandLineOption user(QStringLiteral("user-folder"),
                                  QStringLiteral("Work on the data files of %1, made when "
                                                 "missing.")
                                      .arg(userDataFolder()));
    parser.addOption(help);
    parser.addOption(dir);
    parser.addOption(user);

    DataFolderChoice choice;
    if (!parser.parse(arguments)) {
        choice.error = parser.errorText();
        return choice;
    }
    if (parser.isSet(help)) {
        choice.showHelp = true;
        choice.helpText = parser.helpText();
        return choice;
    }
    if (!parser.positionalArguments().isEmpty()) {
        choice.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return choice;
    }
    if (parser.isSet(dir) && parser.isSet(user)) {
        choice.error = QStringLiteral("Name one folder: --dir or --user-folder, not both.");
        return choice;
    }
    QString wanted = QDir::currentPath();
    if (parser.isSet(dir)) {
        wanted = parser.value(dir);
        if (wanted.isEmpty()) {
            choice.error = QStringLiteral("--dir needs a folder.");
            return choice;
        }
    } else if (parser.isSet(user)) {
        wanted = userDataFolder();
    }
    choice.folder = prepare(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(wanted)),
                            &choice.error);
    return choice;
}

bool enterDataFolder(const QString& folder, QString* error) {
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("The folder %1 cannot be opened.").arg(folder);
        return false;
    }
    return true;
}

}  // namespace velmora::app
