/*
 * Turns a display picture into the line edit that suits it: pictureShape sorts the text into a
 * kind with its sizes, and makePictureEntry builds the entry for that kind.
 */
#include "ui/picture_entry.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "data/picture.h"
#include "ui/number_entry.h"
#include "ui/string_entry.h"

namespace velmora::ui {

PictureShape pictureShape(const QString& picture) {
    static const QRegularExpression pattern(
        QStringLiteral("^@?(?:([sS])(\\d+)|([nN])[-_]*(\\d+)(?:\\.(\\d+))?|([dD])\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(picture);
    if (!match.hasMatch()) {
        return {};
    }
    // The group that matched tells the kind: "@n-15.2" fills groups 3 to 5 and gives 15 characters
    // and 2 places. Without decimals group 5 is empty and reads as 0.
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
            return new StringEntry(shape.characters, parent);
        case PictureKind::Number:
            if (const auto number = data::NumberPicture::parse(picture.toStdString())) {
                return new NumberEntry(*number, 0, parent);
            }
            // A number picture that parse turns down gets the plain entry below.
            break;
        case PictureKind::Date: {
            auto* entry = new QLineEdit(parent);
            entry->setMaxLength(shape.characters);
            entry->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^\\d{0,2}(/\\d{0,2}(/\\d{0,4})?)?$")), entry));
            // Each later part is optional, so "1", "12/" and "12/31/2024" all match while typing.
            return entry;
        }
        case PictureKind::Other:
            break;
    }
    return new QLineEdit(parent);
}

}  // namespace velmora::ui
