#pragma once
// Entries chosen by their display picture: "@s30" a text of at most 30 storable characters
// (StringEntry), "@n_12", "@n10.2", "@n-15.2" a number as the picture shows and reads it
// (NumberEntry: what it cannot read stays as typed, to be mended, and says why), "@d2" a date
// as month/day/four-digit year.  A text that breaks the picture fails hasAcceptableInput().

#include <QString>

class QLineEdit;
class QWidget;

namespace velmora::ui {

enum class PictureKind { String, Number, Date, Other };

struct PictureShape {
    PictureKind kind = PictureKind::Other;
    int characters = 0;  // how many characters it shows
    int places = 0;      // decimals of a number
};

// "@s40", "s40", "@n10.2", "N3", "@d2"; the leading "@" and the letter's case do not matter.
PictureShape pictureShape(const QString& picture);

QLineEdit* makePictureEntry(const QString& picture, QWidget* parent = nullptr);

}  // namespace velmora::ui
