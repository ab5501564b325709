#pragma once
// What the print preview shows and how its actions change it, free of widgets: the current
// page, the thumbnail layout across by down, the zoom mode, the texts of the status bar and
// the states of Next and Previous.  The window asks for a refresh after every action and
// makes its controls match the answer.
//
//     PreviewEngine engine(pages.size(), firstPageWidth, firstPageHeight);
//     const PreviewView& view = engine.refresh(windowWidth, windowHeight);   // dialog units
//     engine.next();
//     engine.refresh(windowWidth, windowHeight);

#include <string>
#include <vector>

#include "reports/preview/thumbnail_layout.h"
#include "reports/preview/zoom_mode.h"

namespace velmora::reports::preview {

// One thumbnail place and the page it shows; a place past the last page is hidden.
struct ThumbnailView {
    ThumbnailPlace place;
    int page = 0;
    bool visible = false;

    bool operator==(const ThumbnailView&) const = default;
};

struct PreviewView {
    bool zoomed = false;
    // Thumbnail view: the places were made anew by this refresh (the layout changed, or the
    // view came back from a zoom), so the old controls go.
    bool thumbnailsRebuilt = false;
    std::vector<ThumbnailView> thumbnails;
    // Zoomed view: the page shown, its factor on the page image's natural size, and whether a
    // horizontal scroll bar is offered (not for Page Width, which fits the width).
    int zoomedPage = 0;
    double zoomFactor = 1.0;
    bool horizontalScrollBar = false;
    // The status bar's second and third zones.
    std::string pageZone;
    std::string zoomZone;
    // "&Next Page(s)" and "&Previous Page(s)"; the whole "&View" menu is off for one page.
    bool nextEnabled = false;
    bool previousEnabled = false;
};

// The second zone of the status bar for the first page shown and the number of thumbnails.
std::string pageZoneText(int currentPage, int pageCount, int thumbnailsShown);

// A typed or spun value outside a box's range takes the bound it passed.
int clampToBounds(int value, int low, int high);

class PreviewEngine {
  public:
    // `pageCount` entries in the page image list; the natural size of page 1 in dialog units
    // (0 by 0 when there is no page to measure).
    PreviewEngine(int pageCount, double firstPageWidth, double firstPageHeight);

    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    int across() const { return across_; }
    int down() const { return down_; }
    ZoomMode zoomMode() const { return zoomMode_; }
    double pageRatio() const { return pageRatio_; }
    double pageImageWidth() const { return pageWidth_; }
    double pageImageHeight() const { return pageHeight_; }
    int thumbnailsShown() const { return thumbnailsShown_; }
    bool printChosen() const { return printChosen_; }

    // A one-page report leaves nothing to page through: the three boxes and the "&View" menu
    // are off.
    bool singlePage() const { return pageCount_ == 1; }
    // The page box and the jump window's box run from 1 to this.
    int lastSelectablePage() const;
    // The page box's status bar message; empty for one page.
    std::string pageBoxMessage() const;

    // --- Actions ------------------------------------------------------------------------
    void next();
    void previous();
    // The page box or the jump window's OK: a page out of range takes the nearest bound.
    void goToPage(int page);
    // The "&Across:" and "&Down:" boxes: back to the thumbnail view with the new layout.
    void setAcross(int across);
    void setDown(int down);
    // The display window, when it closes: the layout stays, in the current zoom mode.
    void setDisplay(int across, int down);
    void setZoomMode(ZoomMode mode);
    // Left click on thumbnail k (1-based): its page, at Page Width.  A hidden one is not there
    // to be clicked.
    void clickThumbnail(int k);
    // Left click on the zoomed page: back to the thumbnails.
    void clickZoomedPage();
    void choosePrint() { printChosen_ = true; }

    // Brings the view up to date for a window of this size (dialog units, toolbar included).
    const PreviewView& refresh(int windowWidth, int windowHeight);
    const PreviewView& view() const { return view_; }

  private:
    bool zoomed() const { return zoomMode_ != ZoomMode::NoZoom; }
    void refreshThumbnails(int windowWidth, int windowHeight);
    void refreshZoomed(int windowWidth);

    int pageCount_;
    double pageWidth_;
    double pageHeight_;
    double pageRatio_;
    int currentPage_ = 1;
    int across_ = 1;
    int down_ = 1;
    ZoomMode zoomMode_ = ZoomMode::NoZoom;
    int thumbnailsShown_ = 0;
    // The layout the existing thumbnails were made for; 0 by 0 when none exist.
    int layoutAcross_ = 0;
    int layoutDown_ = 0;
    bool printChosen_ = false;
    PreviewView view_;
};

}  // namespace velmora::reports::preview
