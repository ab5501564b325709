#pragma once
// The report engine: lays a layout's bands out on pages as the run prints details, and writes
// each finished page at once as a vector page image (a QPicture file drawn in thousandths of
// an inch, its bounding rectangle the whole sheet) whose name goes into the page image list;
// a page's photos go beside its image by id (page_photos.h), drawn whenever the page is.
// Only the page being drawn is held in memory, however long the report.  Closing prints the
// images on a printer or discards them; they are removed either way.
//
//     Report report(layout, values, runDate);
//     report.open(pages);                // preview mode: pages go into `pages`
//     for (...) report.printDetail();    // group breaks, headers and footers follow
//     report.endReport();                // open groups' footers, the last page footer
//     report.setPrintOnClose(true);
//     report.close(&printer);            // prints, then removes every image

#include <QFont>

#include <memory>
#include <string>
#include <vector>

#include "data/decimal.h"
#include "reports/page_image_list.h"
#include "reports/page_photos.h"
#include "reports/report_layout.h"
#include "reports/report_values.h"

class QPainter;
class QPicture;
class QPrinter;

namespace velmora::reports {

class PageImageFolder;

class Report {
  public:
    // `layout` and `values` must outlive the report.  Pages go into `folder` (by default the
    // process's own).
    Report(const ReportLayout& layout, const ValueSource& values, RunDate runDate,
           PageImageFolder* folder = nullptr);
    ~Report();  // discards whatever images are left
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Opens in preview mode: every finished page becomes an image named in `pages`, which
    // must outlive the report.  False when no private folder for the images can be had.
    bool open(PageImageList* pages);
    bool isOpen() const { return pages_ != nullptr; }

    // Prints the detail band with the variables' values now, after the group footers and
    // headers its values call for.  An empty detail band only counts for the groups and their
    // totals; it takes no room on the page.
    void printDetail();
    // Prints the footers of all open groups and ends the last page.  A report on which no
    // band was printed still gets one page with its header and footer.
    void endReport();

    void setPrintOnClose(bool print) { printOnClose_ = print; }
    // Prints the images on `printer` when so marked (and a printer is given), then removes
    // them and empties the list.  False when printing was asked for and failed.
    bool close(QPrinter* printer);

    int pageCount() const { return pageCount_; }
    // A page image could not be written (the folder's disk is full, say): the report is
    // incomplete.
    bool writeFailed() const { return writeFailed_; }
    // The folder the page images go to, for messages.
    QString pageFolder() const;

  private:
    struct CompiledItem;
    struct CompiledBand;
    using Snapshot = std::vector<ReportValue>;

    CompiledBand compile(const Band& band);
    Snapshot snapshot() const;
    void printBand(const CompiledBand& band, const Snapshot& values, int group);
    void startPage(const Snapshot& values);
    void finishPage();
    void paintBand(const CompiledBand& band, int x, int y, const Snapshot& values, int group);
    std::string itemText(const CompiledItem& item, const Snapshot& values, int group) const;
    void paintPhoto(const Item& item, int x, int y, const ReportValue& value);
    void printGroupFooters(size_t fromGroup);
    void printGroupHeaders(size_t fromGroup, const Snapshot& values);
    void removeImages();

    const ReportLayout& layout_;
    const ValueSource& values_;
    RunDate runDate_;
    PageImageFolder* folder_;
    int run_ = 0;

    std::vector<int> slots_;  // source index of each variable the layout uses
    std::vector<std::unique_ptr<CompiledBand>> bands_;
    CompiledBand* pageHeader_ = nullptr;
    CompiledBand* pageFooter_ = nullptr;
    CompiledBand* detail_ = nullptr;
    std::vector<CompiledBand*> groupHeaders_;
    std::vector<CompiledBand*> groupFooters_;
    std::vector<int> breakSlots_;
    // The sums of each group footer's totals since the group last started.
    std::vector<std::vector<data::Decimal>> totals_;

    PageImageList* pages_ = nullptr;
    std::unique_ptr<QPicture> picture_;
    std::unique_ptr<QPainter> painter_;
    std::vector<PagePhoto> pagePhotos_;  // the photos of the page being drawn
    int cursor_ = 0;                     // top of the next band in the page area
    bool bandOnPage_ = false;
    int pageCount_ = 0;
    Snapshot previous_;
    bool detailPrinted_ = false;
    bool ended_ = false;
    bool printOnClose_ = false;
    bool writeFailed_ = false;
};

}  // namespace velmora::reports
