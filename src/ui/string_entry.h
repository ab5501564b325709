#pragma once
// An entry field for a string picture ("@s30"; made by makePictureEntry): at most that many
// characters, each one the record buffers can hold.  Anything else typed is rejected
// (inputRejected()), and a text put in by the program that breaks the picture fails
// hasAcceptableInput().

#include <QLineEdit>

namespace velmora::ui {

class StringEntry : public QLineEdit {
    Q_OBJECT

  public:
    // At most `characters` characters (at least 1).
    explicit StringEntry(int characters, QWidget* parent = nullptr);

    int pictureWidth() const { return maxLength(); }
};

}  // namespace velmora::ui
