#pragma once
// An entry field for a string picture ("@s30", or "s30"): at most that many characters, each
// one the record buffers can hold.  Anything else typed is rejected (inputRejected()), and a
// text put in by the program that breaks the picture fails hasAcceptableInput().

#include <QLineEdit>
#include <QString>

namespace velmora::ui {

class StringEntry : public QLineEdit {
    Q_OBJECT

  public:
    // `picture` is a string picture; its width limits the text.
    StringEntry(const QString& picture, QWidget* parent = nullptr);

    int pictureWidth() const { return maxLength(); }

    // The characters a picture of this kind shows: 0 for a picture that is not a string one.
    static int widthOf(const QString& picture);
};

}  // namespace velmora::ui
