#pragma once
// The pages of a report, as the print preview shows them and the printer takes them: each page
// is drawn when it is asked for, as a page image (a QPicture drawn in thousandths of an inch
// with the page's top-left corner at 0,0 and its bounding rectangle set to the whole sheet), so
// that whoever shows or prints it can scale the sheet to its target from the picture alone.
// Nothing of a page is kept once its picture is let go: a report of a million models holds no
// more than the few pages on screen.
//
//     ReportPages& pages = run.pages();
//     for (int page = 1; page <= pages.count(); ++page)
//         if (std::optional<QPicture> image = pages.draw(page)) ... show or print it

#include <QPicture>

#include <optional>

namespace velmora::reports {

class ReportPages {
  public:
    virtual ~ReportPages() = default;
    virtual int count() const = 0;
    // Page `number` (1 to count()); none when it cannot be had.
    virtual std::optional<QPicture> draw(int number) = 0;
};

}  // namespace velmora::reports
