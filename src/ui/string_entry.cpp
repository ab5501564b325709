#include "ui/string_entry.h"

#include <QValidator>

#include "data/codepage.h"
#include "data/field_values.h"

namespace velmora::ui {

namespace {

// Accepts the texts that fit the buffer's single-byte character set, without the control
// characters that no entry shows (a paste may bring them).
class SingleByteValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const auto bytes = data::utf8ToCp1252(input.toStdString());
        return bytes && !data::hasControlCharacter(*bytes) ? Acceptable : Invalid;
    }
};

}  // namespace

StringEntry::StringEntry(int characters, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(qMax(1, characters));
    setValidator(new SingleByteValidator(this));
}

}  // namespace velmora::ui
