#include "ui/picture_entry.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

#include <optional>

#include "data/picture.h"
#include "ui/string_entry.h"

namespace velmora::ui {

namespace {

// Takes what the number picture reads back: while the user types, a lone sign or nothing is
// still on its way to a number.
class NumberValidator : public QValidator {
  public:
    NumberValidator(data::NumberPicture picture, QObject* parent)
        : QValidator(parent), picture_(picture) {}
    State validate(QString& input, int&) const override {
        if (picture_.read(input.toStdString()).ok()) {
            return Acceptable;
        }
        const QString typed = input.trimmed();
        return typed.isEmpty() || (typed == QLatin1String("-") && picture_.sign()) ? Intermediate
                                                                                   : Invalid;
    }

  private:
    data::NumberPicture picture_;
};

}  // namespace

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
            // The picture's own reading decides what the entry takes.
            const std::optional<data::NumberPicture> number =
                data::NumberPicture::parse(picture.toStdString());
            auto* entry = new QLineEdit(parent);
            entry->setMaxLength(std::max(1, shape.characters));
            if (number) {
                entry->setValidator(new NumberValidator(*number, entry));
            }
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
