/*
 * Turns one layout item into painter calls, with a thousandth of an inch as the unit throughout.
 * Text takes a font from reportFont(), which is sized in those same units, and paintText() works
 * out the box, the white ground and the alignment; boxes and rules go through paintShape(). Both
 * add the item's own offset to the band corner they are given.
 */
#include "reports/report_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "data/picture.h"
#include "ui/fonts.h"

namespace velmora::reports {

namespace {

// About 13.89 units to a point: a 10-point font becomes 139 units high.
constexpr double kUnitsPerPoint = 1000.0 / 72.0;

QColor colour(uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

Qt::Alignment alignment(Align align) {
    switch (align) {
        case Align::Right:
            return Qt::AlignRight;
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

// For a number of 9 characters whose zero is 77 units wide this gives at least 693, however short
// the value is.
int naturalWidth(int numberWidth, const QFontMetrics& metrics, const QString& text) {
    const int own = metrics.horizontalAdvance(text);
    if (numberWidth > 0) {
        // Digits have one width in the report fonts, and no character of a number is wider.
        return std::max(own, numberWidth * metrics.horizontalAdvance(QLatin1Char('0')));
    }
    return own;
}

}  // namespace

QFont reportFont(const ItemFont& font) {
    QFont made =
        ui::designFont(QString::fromStdString(font.family), font.points, font.bold, font.italic);
    // Sized in page units, so that the page image is the same on any device it is played on.
    made.setPixelSize(static_cast<int>(std::lround(font.points * kUnitsPerPoint)));
    // Kerning would draw some digit pairs closer together, and naturalWidth() counts on equal
    // digit steps.
    made.setKerning(false);
    return made;
}

void paintText(QPainter& painter, const Item& item, const QFont& font, int x, int y,
               const QString& text, bool onWhite, int numberWidth) {
    // A picture records every change of font or pen: only real changes are made.
    if (painter.font() != font) {
        painter.setFont(font);
    }
    const QFontMetrics metrics(font, painter.device());
    const int width = item.width > 0 ? item.width : naturalWidth(numberWidth, metrics, text);
    const int height = item.height > 0 ? item.height : metrics.height();
    const QRect box(x + item.x, y + item.y, width, height);
    // The ground comes before the test for an empty text, so an empty value still blanks its box.
    if (onWhite) {
        painter.fillRect(box, Qt::white);
    }
    if (text.isEmpty()) {
        return;
    }
    if (painter.pen() != QPen(Qt::black)) {
        painter.setPen(Qt::black);
    }
    // A text longer than its box runs on past the edge instead of being cut.
    painter.drawText(box,
                     static_cast<int>(alignment(item.align) | Qt::AlignTop) | Qt::TextDontClip |
                         Qt::TextSingleLine,
                     text);
}

void paintShape(QPainter& painter, const Item& item, int x, int y) {
    if (item.kind == ItemKind::Rule) {
        QPen pen(Qt::black, item.lineWidth);
        // A flat cap ends the line at its exact length; a square one would add half the thickness
        // at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(x + item.x, y + item.y, x + item.x + item.width, y + item.y);
        return;
    }
    const QRect box(x + item.x, y + item.y, item.width, item.height);
    painter.fillRect(box, colour(item.fill));
    if (item.lineWidth > 0) {
        QPen pen(Qt::black, item.lineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the path moves in by half its width: with a border of
        // 10 it moves in 5, and the border's outer edge meets the box's edge.
        const int inset = item.lineWidth / 2;
        painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
    }
}

}  // namespace velmora::reports
