#include "exchange/import_memory.h"

#include <QCryptographicHash>
#include <QStringList>

#include "runtime/procedure_names.h"
#include "ui/profile_file.h"
#include "ui/window_positions.h"

namespace velmora::exchange {

namespace {

// A header line can hold anything, "=" and "]" among it: the settings file keeps its digest
// as the key, and the header itself beside the mapping so that a digest met by another header
// is not taken for it.
QString keyOf(const std::vector<std::string>& header, QString* joined) {
    QByteArray text;
    for (const std::string& name : header) {
        text += QByteArray::fromStdString(name);
        text += '\x1f';
    }
    *joined = QString::fromUtf8(text.toPercentEncoding());
    return QStringLiteral("Columns.") +
           QString::fromLatin1(
               QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
}

QString sectionName() {
    return QLatin1String(runtime::names::ImportModels);
}

QString settingsPath() {
    return ui::settingsFilePath(QLatin1String(ui::kSettingsFileName));
}

}  // namespace

std::optional<std::vector<ImportTarget>> rememberedMapping(const std::vector<std::string>& header) {
    QString joined;
    const QString key = keyOf(header, &joined);
    const QString kept = ui::ProfileFile::read(settingsPath()).value(sectionName(), key);
    // "header|title|title...": the titles are the export's, which never hold a "|".
    const QStringList parts = kept.split(QLatin1Char('|'));
    if (parts.size() < 2 || parts.front() != joined) {
        return std::nullopt;
    }
    std::vector<ImportTarget> mapping;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const std::string title = parts[i].toStdString();
        const auto target = targetNamed(title);
        if (!target && title != targetTitle(ImportTarget::leaveOut())) {
            return std::nullopt;
        }
        mapping.push_back(target.value_or(ImportTarget::leaveOut()));
    }
    return mapping;
}

void rememberMapping(const std::vector<std::string>& header,
                     const std::vector<ImportTarget>& mapping) {
    QString joined;
    const QString key = keyOf(header, &joined);
    QString value = joined;
    for (const ImportTarget& target : mapping) {
        value += QLatin1Char('|') + QString::fromStdString(targetTitle(target));
    }
    const QString path = settingsPath();
    ui::ProfileFile profile = ui::ProfileFile::read(path);
    profile.setValue(sectionName(), key, value);
    profile.write(path);
}

}  // namespace velmora::exchange
