/*
 * Renders numbered sample sheets and saves them as picture files, whose paths go into a list the
 * tests hand on. The constructor does the whole job: page by page it records paintTestPage's
 * drawing in a QPicture, ends the painter, saves into the object's temporary folder and appends
 * the path. The painting function keeps no state and takes its extent from the sheet size, so it
 * can draw the same page on a caller's own painter.
 */
#include "reports/preview/test_pages.h"

#include <QFont>
#include <QPainter>
#include <QPicture>

namespace velmora::test {

namespace {

QFont pageFont(int pixelSize, bool bold = false) {
    // Pixel sizes, so that the type is as large in thousandths of an inch on every device.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

void paintTestPage(QPainter& painter, int page, QSizeF sheet) {
    const double width = sheet.width();
    const double height = sheet.height();
    painter.setPen(QPen(Qt::black, 10));

    painter.setFont(pageFont(220, true));
    painter.drawText(QRectF(500, 400, width - 1000, 300), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Roster Test Report"));
    painter.setFont(pageFont(1200, true));
    painter.drawText(QRectF(500, 800, width - 1000, 1500), Qt::AlignCenter, QString::number(page));

    painter.setFont(pageFont(139));
    double top = 2600;
    // A box is drawn only if it ends more than 1000 above the foot, clear of the rule at height -
    // 750. On a height of 11000 the third ends at 9200 and fits; on 8500 there are two.
    for (int box = 0; box < 3 && top + 2000 < height - 1000; ++box) {
        painter.setBrush(box == 1 ? QColor(225, 225, 225) : QColor(Qt::white));
        painter.drawRect(QRectF(750, top, width - 1500, 2000));
        for (int line = 0; line < 8; ++line) {
            painter.drawText(QRectF(900, top + 100 + line * 230, width - 1800, 200),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Page %1, box %2, line %3: HO scale boxcar")
                                 .arg(page)
                                 .arg(box + 1)
                                 .arg(line + 1));
        }
        top += 2300;
    }

    painter.drawLine(QPointF(1000, height - 750), QPointF(width - 1000, height - 750));
    painter.setFont(pageFont(111));
    painter.drawText(QRectF(1000, height - 700, width - 2000, 200), Qt::AlignHCenter,
                     QStringLiteral("Page %1").arg(page, 4));
}

TestPages::TestPages(int count, QSizeF sheet) {
    for (int page = 1; page <= count; ++page) {
        QPicture picture;
        // Before painting: the rectangle goes into the file when the painter ends, and one
        // set afterwards would be lost on saving.
        picture.setBoundingRect(QRectF(QPointF(0, 0), sheet).toRect());
        QPainter painter(&picture);
        paintTestPage(painter, page, sheet);
        painter.end();
        const std::string name = folder_.file("page" + std::to_string(page) + ".pic");
        picture.save(QString::fromStdString(name));
        // Appended in page order, which path() relies on: page 1 is entry 0.
        list_.push_back(name);
    }
}

}  // namespace velmora::test
