#pragma once
// Page images for the preview's tests, drawn the way a report's pages are: QPicture files in
// thousandths of an inch with the sheet as bounding rectangle, one per page, in a temporary
// folder that lives as long as the object.  Each page carries its number in large type, a
// title, a few ruled boxes of lines and a footer, so that a screenshot shows which page is where.

#include <QSizeF>
#include <QString>

#include <string>

#include "reports/page_image_list.h"
#include "support/temp_dir.h"

class QPainter;

namespace velmora::test {

class TestPages {
  public:
    // A US letter sheet: 8.5 by 11 inches.
    static constexpr QSizeF kLetter{8500, 11000};

    explicit TestPages(int count, QSizeF sheet = kLetter);

    const reports::PageImageList& list() const { return list_; }
    QString path(int page) const { return QString::fromStdString(list_.at(page - 1)); }

  private:
    TempDir folder_;
    reports::PageImageList list_;
};

// Draws one page in thousandths of an inch, as TestPages writes it.
void paintTestPage(QPainter& painter, int page, QSizeF sheet);

}  // namespace velmora::test
