/*
 * Draws the column headings of a list and decides whether any of them needs a second line. label()
 * is the hub: it takes a section's room from sectionRoom() and the text widths from measured(),
 * and both paintSection() and linesNeeded() go by its answer, so the height asked for fits the
 * text drawn. A section resize counts the lines again and, when the count changes, has the parent
 * lay itself out. A font or style change empties the measurements, which are filled again at the
 * next request.
 */
#include "browse/windows/list_header.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <optional>

#include "ui/dialog_units.h"

namespace velmora::browse {

Qt::Alignment horizontalAlignment(Align align) {
    switch (align) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

namespace {

// The two lines of `text` broken at the blank that leaves the longer line shortest; the text
// as one line when it has no blank.
QStringList twoLines(const QString& text, const QFontMetrics& metrics) {
    // The unbroken text is the first candidate, so a break must be strictly narrower to win, and
    // of two equal breaks the earlier stays. Counting characters as widths, "Road Name Code" is
    // 14; breaking at either blank leaves a longer line of 9, so "Road" over "Name Code" is kept.
    QStringList best{text};
    int bestWidth = metrics.horizontalAdvance(text);
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0;
         at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = text.left(at).trimmed();
        const QString second = text.mid(at + 1).trimmed();
        const int width =
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            best = {first, second};
            bestWidth = width;
        }
    }
    return best;
}

}  // namespace

ListHeader::ListHeader(std::vector<ListColumn> columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), columns_(std::move(columns)) {
    // A column the user widens or narrows may take a header off or onto a second line; the
    // table takes the header's new height when it lays itself out again.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        // One resized column can decide the height of the whole header, so all visible sections
        // are counted, not just the one that changed.
        const int lines = linesNeeded();
        if (lines != lines_) {
            lines_ = lines;
            updateGeometry();
            if (QWidget* table = parentWidget()) {
                // Queued, so the table lays itself out after the resize signal has been dealt with
                // and not in the middle of it.
                QMetaObject::invokeMethod(table, "updateGeometries", Qt::QueuedConnection);
            }
        }
    });
}

// Walks the sections from the right in the order they stand on screen, which differs from the
// column order once sections are moved. The result is a column index, or -1 when there is no
// visible section.
int ListHeader::lastVisibleSection() const {
    for (int visual = count() - 1; visual >= 0; --visual) {
        const int logical = logicalIndex(visual);
        if (!isSectionHidden(logical)) {
            return logical;
        }
    }
    return -1;
}

QRect ListHeader::sectionRoom(int logicalIndex) const {
    QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                  viewport()->height());
    if (logicalIndex == lastVisibleSection()) {
        // The larger of the two edges is taken, so a last section that already runs past the
        // viewport is not cut back. A section at 200, 80 wide, in a viewport of 300 has its right
        // edge moved from 279 to 299.
        section.setRight(std::max(section.right(), viewport()->width() - 1));
    }
    return section;
}

const std::vector<ListHeader::Measured>& ListHeader::measured() const {
    // Entries are made in the order of columns_, so one column index serves both vectors.
    if (measured_.empty()) {
        const QFontMetrics metrics = fontMetrics();
        // Indents are designed in dialog units, like the column widths.
        const ui::DialogUnits units = ui::DialogUnits::forWidget(this);
        for (const ListColumn& c : columns_) {
            const QString text = QString::fromStdString(c.header);
            measured_.push_back({text, metrics.horizontalAdvance(text),
                                 units.toPixelsX(c.headerIndent), std::nullopt, QSize()});
        }
    }
    return measured_;
}

void ListHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cleared before the base class handles the event, so that anything it measures in
        // response uses the new font.
        measured_.clear();
    }
    QHeaderView::changeEvent(event);
}

QSize ListHeader::sectionSizeFromContents(int logicalIndex) const {
    // The view has the style measure the header's text again whenever its size is asked for.
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(columns_.size())) {
        // Sections without a designed column have no entry in measured_ and are left to the view.
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    }
    const Measured& m = measured()[static_cast<size_t>(logicalIndex)];
    // A default QSize is invalid, which marks a size not asked for yet.
    if (!m.contents.isValid()) {
        m.contents = QHeaderView::sectionSizeFromContents(logicalIndex);
    }
    return m.contents;
}

ListHeader::Label ListHeader::label(int logicalIndex) const {
    Label label;
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(columns_.size())) {
        return label;
    }
    const ListColumn& c = columns_[static_cast<size_t>(logicalIndex)];
    const Measured& m = measured()[static_cast<size_t>(logicalIndex)];
    // Two pixels are kept free on each side, then the indent is taken from the side the text is
    // aligned to; a centred header ignores it. A left-aligned column of 100 with an indent of 6
    // leaves 90, so a header 92 wide goes to twoLines().
    label.room = sectionRoom(logicalIndex).adjusted(2, 0, -2, 0);
    if (c.headerAlign == Align::Right) {
        label.room.adjust(0, 0, -m.indent, 0);
    } else if (c.headerAlign != Align::Center) {
        label.room.adjust(m.indent, 0, 0, 0);
    }
    if (m.width <= label.room.width()) {
        label.lines = QStringList{m.text};
    } else {
        // The best break depends on the font and not on the column's width, so it is kept through
        // later resizes until the measurements are cleared.
        if (!m.twoLines) {
            m.twoLines = twoLines(m.text, fontMetrics());
        }
        label.lines = *m.twoLines;
    }
    return label;
}

int ListHeader::linesNeeded() const {
    int lines = 1;
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i)) {
            lines = std::max(lines, static_cast<int>(label(i).lines.size()));
        }
    }
    return lines;
}

QSize ListHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    const int lines = linesNeeded();
    if (lines > 1) {
        // The view's own height already holds one line, so only the extra ones are added.
        size.rheight() += (lines - 1) * fontMetrics().lineSpacing();
    }
    return size;
}

void ListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    // The last header covers the free room beside it as well; paintEvent draws it there.
    option.rect = logicalIndex == lastVisibleSection() ? sectionRoom(logicalIndex) : rect;
    // The style paints just the section's background and frame; the text is drawn below from
    // label(), which knows the indent and the break.
    option.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const Label label = this->label(logicalIndex);
    const ListColumn& c = columns_[static_cast<size_t>(logicalIndex)];
    // The view uses the same painter for its other sections, so the pen must not leak out.
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(QRect(label.room.left(), rect.top(), label.room.width(), rect.height()),
                      static_cast<int>(horizontalAlignment(c.headerAlign) | Qt::AlignVCenter),
                      label.lines.join(QLatin1Char('\n')));
    painter->restore();
}

void ListHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // The view paints the room beyond its last section as empty after the sections: the last
    // header is drawn again over it.
    const int last = lastVisibleSection();
    if (last < 0) {
        return;
    }
    const QRect room = sectionRoom(last);
    const int sectionEnd = sectionViewportPosition(last) + sectionSize(last);
    // sectionEnd is the first pixel past the section. With a section from 200 to 279 it is 280, so
    // a room ending at 299 has free space to cover, while one ending at 279 is already painted in
    // full.
    if (room.right() < sectionEnd || !event->rect().intersects(room)) {
        return;
    }
    QPainter painter(viewport());
    // Only the section's own width is passed; paintSection() widens the last section to its room
    // itself.
    paintSection(&painter, QRect(room.left(), 0, sectionSize(last), viewport()->height()), last);
}

}  // namespace velmora::browse
