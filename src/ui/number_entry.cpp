#include "ui/number_entry.h"

#include <QValidator>

namespace velmora::ui {

namespace {

// Everything may be typed; only what the picture reads is acceptable.
class PictureValidator : public QValidator {
  public:
    explicit PictureValidator(const NumberEntry* entry) : QValidator(nullptr), entry_(entry) {}
    State validate(QString& input, int&) const override {
        return entry_->picture().read(input.toStdString(), entry_->fieldDigits()).ok()
                   ? Acceptable
                   : Intermediate;
    }

  private:
    const NumberEntry* entry_;
};

}  // namespace

NumberEntry::NumberEntry(const data::NumberPicture& picture, int fieldDigits, QWidget* parent)
    : QLineEdit(parent), picture_(picture), fieldDigits_(fieldDigits) {
    // No length limit: a value longer than the picture shows stays as typed and is refused
    // with the number of digits the field takes, never shortened without a word.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* validator = new PictureValidator(this);
    validator->setParent(this);
    setValidator(validator);
}

void NumberEntry::setValue(const data::Decimal& value) {
    setText(QString::fromStdString(picture_.formatTrimmed(value)));
}

data::PictureReading NumberEntry::reading() const {
    return picture_.read(text().toStdString(), fieldDigits_);
}

QString NumberEntry::refusal(const QString& fieldName) const {
    const data::PictureReading read = reading();
    if (read.ok())
        return {};
    return QString::fromStdString(
        picture_.refusal(read.fault, fieldName.toStdString(), fieldDigits_));
}

}  // namespace velmora::ui
