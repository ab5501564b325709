#pragma once
// An entry field for a number picture ("@n9.2", "@n_12", ...).  It shows a value the way the
// picture formats it and reads back what the user typed through the same picture, on exact
// decimals.  Text the picture cannot read is kept as typed (so the user sees and mends it),
// but fails hasAcceptableInput(); refusal() says in words what the field takes.

#include <QLineEdit>
#include <QString>

#include <string>

#include "data/decimal.h"
#include "data/picture.h"

namespace velmora::ui {

class NumberEntry : public QLineEdit {
    Q_OBJECT

  public:
    // `fieldDigits` is the digits the record field holds (0: only the picture limits).
    NumberEntry(const data::NumberPicture& picture, int fieldDigits, QWidget* parent = nullptr);

    const data::NumberPicture& picture() const { return picture_; }
    // The digits of the record field the entry edits, once it is known.
    void setFieldDigits(int fieldDigits) { fieldDigits_ = fieldDigits; }
    int fieldDigits() const { return fieldDigits_; }

    // Shows `value` as the picture formats it.
    void setValue(const data::Decimal& value);
    // What the text reads as.
    data::PictureReading reading() const;
    // Why the text is refused, naming the field by `fieldName`; empty when it is accepted.
    QString refusal(const QString& fieldName) const;

  private:
    data::NumberPicture picture_;
    int fieldDigits_;
};

}  // namespace velmora::ui
