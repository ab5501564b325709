#pragma once
// The column headers of a browse list, each with its designed alignment and indent, and never
// cut.  A header wider than its column is drawn on two lines, broken between words, and the
// headers grow to hold the second line; the last column's header also has the free room right
// of the column, up to the list's edge, which nothing else uses.

#include <QHeaderView>
#include <QRect>
#include <QStringList>

#include <optional>
#include <vector>

#include "browse/browse_spec.h"

namespace velmora::browse {

// A designed horizontal alignment as Qt's (the default one is left).
Qt::Alignment horizontalAlignment(Align align);

class ListHeader : public QHeaderView {
  public:
    ListHeader(std::vector<ListColumn> columns, QWidget* parent);

    // Where the header of column `logicalIndex` is drawn, in the header's viewport, and its
    // lines, as the columns now stand.
    struct Label {
        QRect room;
        QStringList lines;
    };
    Label label(int logicalIndex) const;

    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

  private:
    int lastVisibleSection() const;
    // The section's rectangle, the last one reaching to the viewport's right edge.
    QRect sectionRoom(int logicalIndex) const;
    int linesNeeded() const;

    // What each header needs of the font, measured once: shaping the texts is the dearest part
    // of laying a list out, and the headers are laid out again at every change of a column.
    struct Measured {
        QString text;
        int width = 0;  // on one line
        int indent = 0;
        mutable std::optional<QStringList> twoLines;  // once needed
        mutable QSize contents;                       // the view's own, once asked for
    };
    const std::vector<Measured>& measured() const;

    std::vector<ListColumn> columns_;
    mutable std::vector<Measured> measured_;  // empty until asked for, and after a font change
    int lines_ = 1;
};

}  // namespace velmora::browse
