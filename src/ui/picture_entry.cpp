#include "ui/picture_entry.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "ui/string_entry.h"

namespace velmora::ui {

PictureShape pictureShape(const QString& picture) {
    static const QRegularExpression pattern(
        QStringLiteral("^@?(?:([sS])(\\d+)|([nN])[-_]*(\\d+)(?:\\.(\\d+))?|([dD])\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(picture);
    if (!match.hasMatch()) {
        return {};
    }
    if (!match.captured(1).isEmpty()) {
        return {PictureKind::String, match.captured(2).toInt(), 0};
    }
    if (!match.captured(3).isEmpty()) {
        return {PictureKind::Number, match.captured(4).toInt(), match.captured(5).toInt()};
    }
    return {PictureKind::Date, 10, 0};
}

QLineEdit* makePictureEntry(const QString& picture, QWidget* parent) {
    const PictureShape shape = pictureShape(picture);
    switch (shape.kind) {
        case PictureKind::String:
            return new StringEntry(picture, parent);
        case PictureKind::Number: {
            auto* entry = new QLineEdit(parent);
            entry->setMaxLength(std::max(1, shape.characters));
            // A sign, digits with or without thousands separators, and the picture's decimals.
            const QString places =
                shape.places > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(shape.places) : QString();
            entry->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^\\s*-?[\\d,]*") + places + QStringLiteral("$")),
                entry));
            entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return entry;
        }
        case PictureKind::Date: {
            auto* entry = new QLineEdit(parent);
            entry->setMaxLength(shape.characters);
            entry->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^\\d{0,2}(/\\d{0,2}(/\\d{0,4})?)?$")), entry));
            return entry;
        }
        case PictureKind::Other:
            break;
    }
    return new QLineEdit(parent);
}

}  // namespace velmora::ui
