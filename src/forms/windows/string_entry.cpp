/*
 * A line edit whose picture sets how many characters it takes and whose validator turns away text
 * that code page 1252 cannot hold.
 */
#include "forms/windows/string_entry.h"

#include <QRegularExpression>
#include <QValidator>

#include "data/codepage.h"

namespace velmora::forms {

namespace {

// Accepts the texts that fit the buffer's single-byte character set.
class SingleByteValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Invalid rather than Intermediate, so that the line edit drops the offending keystroke at
        // once.
        return data::utf8ToCp1252(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

int StringEntry::widthOf(const QString& picture) {
    static const QRegularExpression pattern(QStringLiteral("^@?[sS](\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(picture);
    // "@s30" gives 30; "@n8" does not match and gives 0, which the constructor raises to 1.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

StringEntry::StringEntry(const QString& picture, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(qMax(1, widthOf(picture)));
    setValidator(new SingleByteValidator(this));
}

}  // namespace velmora::forms
