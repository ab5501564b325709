/*
 * Lets out-of-range numbers be typed and pulls them to the nearest bound when the entry is
 * finished. validate rates such a number Intermediate, which makes Qt call fixup before taking the
 * value. The picture's width, kept in digits_, limits the typing.
 */
#include "ui/bounded_spin_box.h"

#include <QLineEdit>

#include <algorithm>

#include "data/picture.h"

namespace velmora::ui {

namespace {

constexpr int kWidestNumber = 9;  // what an int holds whatever the picture says

}  // namespace

BoundedSpinBox::BoundedSpinBox(const QString& picture, QWidget* parent)
    : QSpinBox(parent), digits_(pictureWidth(picture)) {
    // One value per entry: typing "15" must not pass through 1 on the way.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit()->setMaxLength(digits_);
}

int BoundedSpinBox::pictureWidth(const QString& picture) {
    const std::optional<data::NumberPicture> number =
        data::NumberPicture::parse(picture.toStdString());
    if (!number) {
        return kWidestNumber;
    }
    // Nine digits at most, so even 999999999 fits an int.
    return std::clamp(number->width(), 1, kWidestNumber);
}

QValidator::State BoundedSpinBox::validate(QString& input, int& pos) const {
    (void)pos;
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return QValidator::Intermediate;
    }
    if (text.size() > digits_) {
        return QValidator::Invalid;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A minus sign passes only in first place and only when the range goes below zero; it uses
        // up one of the digits_ characters.
        const bool sign = i == 0 && text[i] == QLatin1Char('-') && minimum() < 0;
        if (!text[i].isDigit() && !sign) {
            return QValidator::Invalid;
        }
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        return QValidator::Intermediate;
    }
    // With range 1 to 10 and picture "N2", 15 is Intermediate here and fixup makes it 10.
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                    : QValidator::Intermediate;
}

void BoundedSpinBox::fixup(QString& input) const {
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    // An empty entry or a lone minus sign goes back to the current value.
    if (!ok) {
        input = textFromValue(this->value());
        return;
    }
    input = textFromValue(std::clamp(value, minimum(), maximum()));
}

}  // namespace velmora::ui
