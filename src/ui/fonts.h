#pragma once
// The fonts our windows and reports were designed with, brought out on the fonts of a Linux
// desktop: "Times New Roman" and "Arial" on their metric twins Liberation Serif and Liberation
// Sans, "MS Sans Serif" (a narrow bitmap face) and the Windows system font on Liberation Sans
// narrowed to the width of the original, so that every text fits where the design puts it.

#include <QFont>
#include <QString>

#include "ui/font_families.h"

namespace velmora::ui {

// Makes the design families resolve to the installed ones.  Call once at program start, before
// the first window; calling it again does nothing.
void installFontSubstitutions();

// The font of a design: the family by its design name (QFont::family() keeps that name, so
// DialogUnits recognises it), the size in points.  Installs the substitutions if needed.
QFont designFont(const QString& family, double points, bool bold = false, bool italic = false);

// The font of a window whose design names no font: the Windows system font.
QFont systemFont();

}  // namespace velmora::ui
