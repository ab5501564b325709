#pragma once
// Drawing one item of a band on a page, in thousandths of an inch.

#include <QFont>
#include <QString>

#include "reports/report_layout.h"

class QPainter;

namespace velmora::reports {

// The design font at the page's scale: Arial and Times New Roman come out on their metric
// twins, so texts fill their boxes as designed.
QFont reportFont(const ItemFont& font);

// A text in the item's box, aligned in it, on a white ground when `onWhite`.  Where the box
// has no size it takes its natural one: the full width in digits of the item's number picture,
// `numberWidth` characters (so that numbers of one column end, or start, at one x), or else,
// for a text (`numberWidth` 0), the text's own.  The band's top-left corner is at (x, y).
void paintText(QPainter& painter, const Item& item, const QFont& font, int x, int y,
               const QString& text, bool onWhite, int numberWidth);
// A box or a rule.
void paintShape(QPainter& painter, const Item& item, int x, int y);

}  // namespace velmora::reports
