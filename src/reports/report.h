#pragma once
// The report engine: lays a layout's bands out on pages as the run prints details.  Band
// heights alone decide where a page ends, so a report can be laid out in one pass without
// drawing anything, and any page drawn later from where it started: the engine's state then
// (the page's place, the group totals) and the records from there on.  A photo is read and
// drawn with its page (report_photos.h): from the thumbnail into a page image for the screen,
// from the full photo on a printer's painter.
//
// A straight run draws every page as it is laid out, into pictures held in memory (for short
// reports, such as the overview):
//
//     Report report(layout, values, runDate);
//     report.open(&pictures);            // every page drawn into `pictures`
//     for (...) report.printDetail();    // group breaks, headers and footers follow
//     report.endReport();                // open groups' footers, the last page footer
//     report.setPrintOnClose(true);
//     report.close(&printer);            // prints, then lets the pictures go
//
// A long report is laid out without drawing, noting where each page starts, and a page is
// drawn again from its start when it is wanted:
//
//     report.paginate([&](int page, const Report::State& before) { ... keep it });
//     ... printDetail(), endReport() ...
//     drawer.drawPage(page, kept, [&](QPainter& painter) { ... a last word on the page });
//     ... the records from the page's start, printDetail() until pageDrawn() ...
//     std::optional<QPicture> picture = drawer.takeDrawnPage();

#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/decimal.h"
#include "reports/drawn_pages.h"
#include "reports/report_layout.h"
#include "reports/report_values.h"

class QPainter;
class QPicture;
class QPrinter;

namespace velmora::reports {

class Report {
  public:
    // Where the layout stands between two details: what a page needs, besides the records
    // from there on, to be drawn again exactly as the run drew it.
    struct Place {
        int pagesBefore = 0;  // pages started so far
        int cursor = 0;       // top of the next band in the page area
        bool pageOpen = false;
        bool bandOnPage = false;
        bool detailPrinted = false;
    };
    struct State {
        Place place;
        // The sums of every group footer's totals, group after group.
        std::vector<data::Decimal> totals;
    };
    // Told of every page as it starts, with the state the report had before the detail (or
    // the end of the report) that started it.
    using PageStarted = std::function<void(int page, const State& before)>;
    // The last word on a page being drawn, over everything else, before its picture ends.
    using PageFinishing = std::function<void(QPainter& painter)>;

    // `layout` and `values` must outlive the report.
    Report(const ReportLayout& layout, const ValueSource& values, RunDate runDate);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // A straight run: every page is drawn as it is laid out, into `pages`, which must outlive
    // the report.
    void open(DrawnPages* pages);
    // A run that lays the pages out and draws none of them.
    void paginate(PageStarted started);
    // Draws page `page` alone, the report standing as `from` (the state its start was told
    // with) and the variables holding the detail printed last before it (when one was).  The
    // details from there on follow until pageDrawn().  The page is drawn into a picture, or
    // straight on `onto` (in thousandths of an inch from the sheet's corner: a printer's), which
    // is left as it was.
    void drawPage(int page, const State& from, PageFinishing finishing = {},
                  QPainter* onto = nullptr);
    bool isOpen() const { return mode_ != Mode::Closed; }

    // Prints the detail band with the variables' values now, after the group footers and
    // headers its values call for.  An empty detail band only counts for the groups and their
    // totals; it takes no room on the page.
    void printDetail();
    // Prints the footers of all open groups and ends the last page.  A report on which no
    // band was printed still gets one page with its header and footer.
    void endReport();

    // The page asked of drawPage is drawn; its picture (none when drawn on a painter), once.
    bool pageDrawn() const { return pageDone_; }
    std::optional<QPicture> takeDrawnPage();

    void setPrintOnClose(bool print) { printOnClose_ = print; }
    // Prints the pages of a straight run on `printer` when so marked (and a printer is
    // given), then lets them go.  False when printing was asked for and failed.
    bool close(QPrinter* printer);

    int pageCount() const { return state_.place.pagesBefore; }

  private:
    enum class Mode { Closed, Straight, Paginate, DrawOne };
    struct CompiledItem;
    struct CompiledBand;
    using Snapshot = std::vector<ReportValue>;

    Snapshot snapshot() const;
    void printBand(const CompiledBand& band, const Snapshot& values, int group);
    void startPage(const Snapshot& values);
    void finishPage();
    bool drawsPage(int page) const;
    void paintBand(const CompiledBand& band, int x, int y, const Snapshot& values, int group);
    std::string itemText(const CompiledItem& item, const Snapshot& values, int group) const;
    void paintPhoto(const Item& item, int x, int y, const ReportValue& value);
    void printGroupFooters(size_t fromGroup);
    void printGroupHeaders(size_t fromGroup, const Snapshot& values);
    void begin(Mode mode);
    // The page's painter let go: its own ended, or one drawn on given back as it was.
    void endPainting();

    const ReportLayout& layout_;
    const ValueSource& values_;
    RunDate runDate_;

    std::vector<int> slots_;  // source index of each variable the layout uses
    // The variables laying out needs (group breaks and totals); the rest only draw.
    std::vector<bool> layoutSlot_;
    std::vector<std::unique_ptr<CompiledBand>> bands_;
    CompiledBand* pageHeader_ = nullptr;
    CompiledBand* pageFooter_ = nullptr;
    CompiledBand* detail_ = nullptr;
    std::vector<CompiledBand*> groupHeaders_;
    std::vector<CompiledBand*> groupFooters_;
    std::vector<size_t> firstTotal_;  // each group footer's first sum in State::totals
    std::vector<int> breakSlots_;

    Mode mode_ = Mode::Closed;
    DrawnPages* pages_ = nullptr;
    PageStarted started_;
    PageFinishing finishing_;
    int target_ = 0;
    QPainter* onto_ = nullptr;
    bool pageDone_ = false;
    std::optional<QPicture> drawn_;
    State state_;
    State before_;
    std::unique_ptr<QPicture> picture_;
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;  // while a page is drawn
    Snapshot previous_;
    bool ended_ = false;
    bool printOnClose_ = false;
};

}  // namespace velmora::reports
