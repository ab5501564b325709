#include "ui/string_entry.h"

#include <QValidator>

#include "data/codepage.h"
#include "ui/picture_entry.h"

namespace velmora::ui {

namespace {

// Accepts the texts that fit the buffer's single-byte character set.
class SingleByteValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return data::utf8ToCp1252(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

int StringEntry::widthOf(const QString& picture) {
    const PictureShape shape = pictureShape(picture);
    return shape.kind == PictureKind::String ? shape.characters : 0;
}

StringEntry::StringEntry(const QString& picture, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(qMax(1, widthOf(picture)));
    setValidator(new SingleByteValidator(this));
}

}  // namespace velmora::ui
