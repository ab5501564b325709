#pragma once
// Small builders for windows laid out at designed places in dialog units: panels, boxes and
// strings as the splash and the About window have them.

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/dialog_units.h"

class QFrame;
class QLabel;
class QWidget;

namespace velmora::ui {

// Puts `widget` at (x, y) with the size width x height, all in dialog units.
void placeAt(QWidget* widget, const ui::DialogUnits& units, int x, int y, int width, int height);

// A panel: a filled rectangle with a bevelled edge, raised or sunken.
QFrame* makePanel(QWidget* parent, const QColor& fill, bool raised);
// A box: a rectangle drawn in `border`, filled with `fill` (an invalid colour: not filled).
QFrame* makeBox(QWidget* parent, const QColor& border, const QColor& fill = QColor());
// A string: one line of text in its own font and colour, transparent around the letters.
QLabel* makeString(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace velmora::ui
