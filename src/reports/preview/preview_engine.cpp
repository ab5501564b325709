/*
 * Keeps the preview's state and works out from it what the window should show. Actions change just
 * the current page, the layout or the zoom mode; refresh then turns that state into a PreviewView,
 * by way of the thumbnail or the zoomed branch. The number of thumbnails from the last refresh is
 * shared state: paging and clicks depend on it, so a refresh has to follow each action before the
 * next one.
 */
#include "reports/preview/preview_engine.h"

#include <algorithm>

namespace velmora::reports::preview {

namespace {

// Any proportion serves when there is no page to measure: no thumbnail is visible then.
constexpr double kUnmeasuredPageRatio = 11.0 / 8.5;

}  // namespace

// With 12 pages and 4 thumbnails, page 5 gives "Pages 5-8 of 12", page 11 gives "Pages 11-12 of
// 12" and page 12 gives "Page 12 of 12".
std::string pageZoneText(int currentPage, int pageCount, int thumbnailsShown) {
    const std::string of = " of " + std::to_string(pageCount);
    if (thumbnailsShown <= 1 || currentPage == pageCount) {
        return "Page " + std::to_string(currentPage) + of;
    }
    const int last = std::min(currentPage + thumbnailsShown - 1, pageCount);
    return "Pages " + std::to_string(currentPage) + "-" + std::to_string(last) + of;
}

// Expects low to be no greater than high; lastSelectablePage keeps that true for pages by never
// going below 1.
int clampToBounds(int value, int low, int high) {
    if (value > high) {
        return high;
    }
    return value < low ? low : value;
}

// Negative sizes count as 0, and the ratio is height over width, taken from the page only when
// both are positive, so there is no division by zero.
PreviewEngine::PreviewEngine(int pageCount, double firstPageWidth, double firstPageHeight)
    : pageCount_(std::max(0, pageCount)),
      pageWidth_(std::max(0.0, firstPageWidth)),
      pageHeight_(std::max(0.0, firstPageHeight)),
      pageRatio_(firstPageWidth > 0.0 && firstPageHeight > 0.0 ? firstPageHeight / firstPageWidth
                                                               : kUnmeasuredPageRatio) {}

int PreviewEngine::lastSelectablePage() const {
    return std::max(1, pageCount_);
}

std::string PreviewEngine::pageBoxMessage() const {
    if (singlePage()) {
        return {};
    }
    return "Enter a page number from 1 to " + std::to_string(pageCount_);
}

void PreviewEngine::next() {
    if (zoomed()) {
        if (currentPage_ < pageCount_) {
            ++currentPage_;
        }
        return;
    }
    // Moves a whole screen, and only if the next one starts on an existing page. With 10 pages and
    // 4 thumbnails the first page goes 1, 5, 9 and then stays, as 13 is past the end.
    if (currentPage_ + thumbnailsShown_ <= pageCount_) {
        currentPage_ += thumbnailsShown_;
    }
}

void PreviewEngine::previous() {
    if (zoomed()) {
        if (currentPage_ > 1) {
            --currentPage_;
        }
        return;
    }
    // Stops at page 1: from page 3 with 4 thumbnails it goes to 1, not -1. The inner max still
    // steps one page when no thumbnails are laid out.
    currentPage_ = std::max(1, currentPage_ - std::max(1, thumbnailsShown_));
}

void PreviewEngine::goToPage(int page) {
    currentPage_ = clampToBounds(page, 1, lastSelectablePage());
}

// Leaves any zoom, unlike setDisplay, which keeps the mode so that the new layout waits for the
// return to thumbnails.
void PreviewEngine::setAcross(int across) {
    across_ = clampToBounds(across, 1, kMaxThumbnailsAcross);
    zoomMode_ = ZoomMode::NoZoom;
}

void PreviewEngine::setDown(int down) {
    down_ = clampToBounds(down, 1, kMaxThumbnailsDown);
    zoomMode_ = ZoomMode::NoZoom;
}

void PreviewEngine::setDisplay(int across, int down) {
    across_ = clampToBounds(across, 1, kMaxThumbnailsAcross);
    down_ = clampToBounds(down, 1, kMaxThumbnailsDown);
}

void PreviewEngine::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
}

void PreviewEngine::clickThumbnail(int k) {
    if (zoomed() || k < 1 || k > thumbnailsShown_) {
        return;
    }
    // Thumbnail 3 on a screen starting at page 5 is page 7. It becomes the current page, so
    // returning from the zoom starts the thumbnails at 7.
    const int page = currentPage_ + k - 1;
    if (page > pageCount_) {
        return;
    }
    currentPage_ = page;
    zoomMode_ = ZoomMode::PageWidth;
}

void PreviewEngine::clickZoomedPage() {
    if (zoomed()) {
        zoomMode_ = ZoomMode::NoZoom;
    }
}

// The result refers to view_ and is overwritten by the next refresh.
const PreviewView& PreviewEngine::refresh(int windowWidth, int windowHeight) {
    view_.zoomZone = zoomZoneText(zoomMode_);
    if (zoomed()) {
        refreshZoomed(windowWidth);
    } else {
        refreshThumbnails(windowWidth, windowHeight);
    }
    return view_;
}

void PreviewEngine::refreshThumbnails(int windowWidth, int windowHeight) {
    view_.zoomed = false;
    // A count of 0 means no thumbnails exist, either before the first refresh or after a zoom, so
    // they are made even if the layout is unchanged.
    view_.thumbnailsRebuilt =
        thumbnailsShown_ == 0 || across_ != layoutAcross_ || down_ != layoutDown_;
    if (view_.thumbnailsRebuilt) {
        thumbnailsShown_ = across_ * down_;
        layoutAcross_ = across_;
        layoutDown_ = down_;
    }

    const std::vector<ThumbnailPlace> places =
        layOutThumbnails(windowWidth, windowHeight, across_, down_, pageRatio_);
    view_.thumbnails.clear();
    // Places past the last page stay in the list, marked not visible, so the list's length always
    // matches the layout. The indexing needs layOutThumbnails to give at least that many places.
    for (int k = 1; k <= thumbnailsShown_; ++k) {
        const int page = currentPage_ + k - 1;
        view_.thumbnails.push_back(
            {places[static_cast<std::size_t>(k - 1)], page, page <= pageCount_});
    }

    if (!singlePage()) {
        view_.previousEnabled = currentPage_ != 1;
        // The same test as in next(), so the item is enabled exactly when a step would move.
        view_.nextEnabled = pageCount_ >= currentPage_ + thumbnailsShown_;
    }
    view_.pageZone = pageZoneText(currentPage_, pageCount_, thumbnailsShown_);
}

void PreviewEngine::refreshZoomed(int windowWidth) {
    view_.zoomed = true;
    view_.thumbnailsRebuilt = false;
    view_.thumbnails.clear();
    // Forgetting the layout makes the next thumbnail refresh rebuild, since the window removes its
    // thumbnail controls while zoomed.
    thumbnailsShown_ = 0;
    layoutAcross_ = 0;
    layoutDown_ = 0;

    if (zoomMode_ == ZoomMode::PageWidth) {
        view_.zoomFactor = pageWidthFactor(windowWidth, pageWidth_);
        view_.horizontalScrollBar = false;
    } else {
        // A mode without a fixed factor falls back to natural size.
        view_.zoomFactor = fixedZoomFactor(zoomMode_).value_or(1.0);
        view_.horizontalScrollBar = true;
    }
    view_.zoomedPage = currentPage_;
    // One page at a time here, so Next and Previous say whether there is one more that way.
    if (!singlePage()) {
        view_.previousEnabled = currentPage_ > 1;
        view_.nextEnabled = currentPage_ < pageCount_;
    }
    view_.pageZone = pageZoneText(currentPage_, pageCount_, 1);
}

}  // namespace velmora::reports::preview
