#pragma once
// Buttons of the export and backup windows: text in the design font, an optional icon drawn
// to fit the button's height, and Enter pressing the button that has the focus (these are
// plain windows, not dialogs, where Qt would not do so by itself).

#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace velmora::exchange {

// The accessible name is the text without access-key marks and leading blanks.
QPushButton* makeDesignedButton(QWidget* parent, const QString& text, const QFont& font,
                                const QString& iconName = QString());

void setButtonTextColor(QPushButton* button, const QColor& color);

// Sizes the icon to the button as placed: three fifths of its height.
void fitIconToButton(QPushButton* button);

}  // namespace velmora::exchange
