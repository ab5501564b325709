#pragma once
// The widget of each kind of control in a window design, as the window builder makes and
// finishes it: what a control is before the builder gives it its place, names and tab stop.

#include <QColor>
#include <QSize>
#include <QString>

#include "ui/dialog_units.h"
#include "ui/resizer.h"
#include "ui/window_design.h"

class QPushButton;
class QWidget;

namespace velmora::ui {

QColor colourOf(Rgb rgb);
// A table's text; a null text is empty.
QString latin(const char* text);
// What the resizer takes each kind of the table for.
ControlKind resizerKind(Kind kind);
// The controls a prompt or a group's caption names.
bool isValueControl(Kind kind);
void setTextColour(QWidget* widget, Rgb rgb);

// The widget of one control on `parent`, before it is placed.
QWidget* makeWidget(const ControlDesign& c, QWidget* parent, const QWidget* window);
// The designed size of a control given without one: what its content needs.
QSize naturalSize(const ControlDesign& c, QWidget* widget, const DialogUnits& units);
// A placed button's icon at its side (iconSide) and its caption, on two lines when too wide.
void finishButton(QPushButton* button, const ControlDesign& c, const DialogUnits& units);

}  // namespace velmora::ui
