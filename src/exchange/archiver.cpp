#include "exchange/archiver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "data/store.h"

namespace velmora::exchange {

namespace {

QString canonical(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

QString dataFolder() {
    const QString folder = QString::fromStdString(data::Store::instance().directory());
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

}  // namespace

QString findArchiver(const QString& searchPath, const QStringList& refused) {
    QStringList refusedCanonical;
    for (const QString& folder : refused) {
        if (const QString c = canonical(folder); !c.isEmpty()) {
            refusedCanonical << c;
        }
    }
    QStringList folders;
    for (const QString& entry : searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // A relative entry ("." or "bin") means a folder below wherever we happen to be.
        if (QDir::isRelativePath(entry)) {
            continue;
        }
        const QString c = canonical(entry);
        if (!c.isEmpty() && !refusedCanonical.contains(c)) {
            folders << c;
        }
    }
    // With no folders at all findExecutable would search PATH itself.
    if (folders.isEmpty()) {
        return {};
    }
    return QStandardPaths::findExecutable(QLatin1String(ArchiverProgram), folders);
}

bool startArchiver(const QStringList& arguments) {
    const QString data = dataFolder();
    const QString program = findArchiver(qEnvironmentVariable("PATH"), {QDir::currentPath(), data});
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments, data);
}

}  // namespace velmora::exchange
