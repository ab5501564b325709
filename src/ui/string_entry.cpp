#include "ui/string_entry.h"

#include <QValidator>

#include "data/codepage.h"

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

StringEntry::StringEntry(int characters, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(qMax(1, characters));
    setValidator(new SingleByteValidator(this));
}

}  // namespace velmora::ui
