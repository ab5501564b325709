#pragma once
// A spin box for whole numbers shown through a number picture ("n4", "N2", "n5": at most that
// many characters).  Any number that fits the picture may be typed; when it is taken (Enter,
// Tab, leaving the box) a value above the range becomes the high bound and one below it the low
// bound, where a plain QSpinBox would refuse the keystrokes and leave the old value standing.
//
//     auto* across = new BoundedSpinBox(QStringLiteral("N2"), parent);
//     across->setRange(1, 10);
//     connect(across, &QSpinBox::valueChanged, ...);   // once per value taken, not per key

#include <QSpinBox>
#include <QString>

namespace velmora::ui {

class BoundedSpinBox : public QSpinBox {
    Q_OBJECT

  public:
    explicit BoundedSpinBox(const QString& picture, QWidget* parent = nullptr);

    // The most characters the picture shows ("n4" gives 4); 9 for a picture without a width.
    static int pictureWidth(const QString& picture);
    int digits() const { return digits_; }

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

  private:
    int digits_;
};

}  // namespace velmora::ui
