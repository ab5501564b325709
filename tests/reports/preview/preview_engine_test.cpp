// The preview's engine without windows: layout arithmetic, zoom modes, the page texts and the
// paging rules.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reports/preview/preview_engine.h"
#include "reports/preview/thumbnail_layout.h"
#include "reports/preview/zoom_mode.h"

namespace velmora::reports::preview {
namespace {

constexpr double kLetterWidth = 544.0;  // 8.5 by 11 inches, in some window's units
constexpr double kLetterHeight = 704.0;
constexpr int kWidth = 400;  // a window of 400 by 300 dialog units
constexpr int kHeight = 300;

// The two sizes give a page ratio (height over width) of 704 / 544 = 1.294; the width is also what
// the window's width is divided by in Page Width mode.
PreviewEngine letterPreview(int pages) {
    return PreviewEngine(pages, kLetterWidth, kLetterHeight);
}

// Places beyond the last page stay in the view's list but are marked hidden, so the size of that
// list does not tell how many pages are shown.
std::vector<int> visiblePages(const PreviewView& view) {
    std::vector<int> pages;
    for (const ThumbnailView& thumbnail : view.thumbnails) {
        if (thumbnail.visible) {
            pages.push_back(thumbnail.page);
        }
    }
    return pages;
}

TEST(ZoomModes, FactorsTextsAndMenuNumbers) {
    // `factor` is empty for the two modes without a fixed scale: thumbnails have none, and Page
    // Width depends on the window.
    struct Case {
        ZoomMode mode;
        std::optional<double> factor;
        const char* zone;
        int menuNumber;
    };
    const Case cases[] = {
        {ZoomMode::NoZoom, std::nullopt, "No Zoom", 10},
        {ZoomMode::PageWidth, std::nullopt, "Zoom (Page Width)", 11},
        {ZoomMode::Percent50, 0.5, "Zoom (50%)", 12},
        {ZoomMode::Percent75, 0.75, "Zoom (75%)", 13},
        {ZoomMode::Percent100, 1.0, "Zoom (100%)", 14},
        {ZoomMode::Percent200, 2.0, "Zoom (200%)", 15},
        {ZoomMode::Percent300, 3.0, "Zoom (300%)", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(fixedZoomFactor(c.mode), c.factor);
        EXPECT_EQ(zoomZoneText(c.mode), c.zone);
        EXPECT_EQ(zoomMenuNumber(c.mode), c.menuNumber);
        // Each number is mapped back as well, so the two functions must be changed together. The
        // numbers run from 10 to 16, which makes 9 and 17 below the nearest ones that have to be
        // refused.
        EXPECT_EQ(zoomModeOfMenuNumber(c.menuNumber), c.mode);
    }
    EXPECT_EQ(zoomModeOfMenuNumber(9), std::nullopt);
    EXPECT_EQ(zoomModeOfMenuNumber(17), std::nullopt);
    EXPECT_DOUBLE_EQ(pageWidthFactor(816, 544), 1.5);
}

TEST(ZoomModes, PopupMenuMarksTheCurrentModeAndMapsChoicesBack) {
    // Items are separated by "|", and "+" marks the current mode. The separator is an item too and
    // takes position 2, so Page Width is choice 3 and 300% is choice 8. These positions are not
    // the menu numbers 10 to 16 tested above.
    EXPECT_EQ(zoomPopupMenu(ZoomMode::NoZoom),
              "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
    EXPECT_EQ(zoomPopupMenu(ZoomMode::Percent200),
              "-No Zoom|-|-Page Width|-50%|-75%|-100%|+200%|-300%");
    EXPECT_EQ(zoomModeOfPopupSelection(0), std::nullopt);  // dismissed
    EXPECT_EQ(zoomModeOfPopupSelection(1), ZoomMode::NoZoom);
    EXPECT_EQ(zoomModeOfPopupSelection(2), std::nullopt);  // the separator
    EXPECT_EQ(zoomModeOfPopupSelection(3), ZoomMode::PageWidth);
    EXPECT_EQ(zoomModeOfPopupSelection(8), ZoomMode::Percent300);
    EXPECT_EQ(zoomModeOfPopupSelection(9), std::nullopt);
}

TEST(ThumbnailLayout, FitsThePageProportionsIntoEachCell) {
    // The ratio is height over width, so it is above 1 for portrait and below 1 for landscape.
    const double portrait = 11.0 / 8.5;
    const double landscape = 8.5 / 11.0;
    struct Case {
        const char* name;
        int width, height, across, down;
        double ratio;
        std::vector<ThumbnailPlace> places;
    };
    // A cell is what remains after 1 unit at each side, 3 between neighbours and 18 more off the
    // height, divided by the count; fractions are cut off, so 106.6 becomes 106. Places follow row
    // by row and step by the page's size, not the cell's: in "two by two" the second starts at 1 +
    // 106 + 3 = 110. The last case leaves a height of 20 - 20 = 0, and its page shrinks to nothing
    // instead of getting a negative size.
    const Case cases[] = {
        // Cell 398 by 280: the page is the taller, so the height decides: 280 / 1.294 = 216.
        {"one page", 400, 300, 1, 1, portrait, {{1, 1, 216, 280}}},
        // Cells (400 - 5) / 2 = 197 by (300 - 18 - 5) / 2 = 138; 138 / 1.294 = 106.
        {"two by two",
         400,
         300,
         2,
         2,
         portrait,
         {{1, 1, 106, 138}, {110, 1, 106, 138}, {1, 142, 106, 138}, {110, 142, 106, 138}}},
        // Cells (400 - 8) / 3 = 130 by 280; a landscape page is the wider: 130 * 0.773 = 100.
        {"landscape in a row",
         400,
         300,
         3,
         1,
         landscape,
         {{1, 1, 130, 100}, {134, 1, 130, 100}, {267, 1, 130, 100}}},
        // A tall narrow window: cell 313 by 700, the width decides: 313 * 1.294 = 405.
        {"narrow window", 315, 720, 1, 1, portrait, {{1, 1, 313, 405}}},
        {"too small for anything", 4, 20, 1, 1, portrait, {{1, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layOutThumbnails(c.width, c.height, c.across, c.down, c.ratio), c.places);
    }
    // Ten by ten is the most there is.
    EXPECT_EQ(layOutThumbnails(800, 600, 10, 10, portrait).size(), 100u);
    // 15 by 12 would make 180 places, yet no more than 100 come back.
    EXPECT_EQ(layOutThumbnails(800, 600, 15, 12, portrait).size(), 100u);
}

TEST(PageZone, TextForTheFirstPageAndTheThumbnailsShown) {
    struct Case {
        int current, count, shown;
        const char* text;
    };
    // The last page named is the smaller of current + shown - 1 and the count: from page 5 with 4
    // shown, 8 is cut to 7. The singular is used when one place is shown or the first and last
    // page are the same, as for page 7 of 7. With no pages and 4 places the end is 0, which
    // differs from 1, hence "Pages 1-0 of 0".
    const Case cases[] = {
        {1, 1, 1, "Page 1 of 1"},
        {3, 9, 1, "Page 3 of 9"},
        {1, 7, 4, "Pages 1-4 of 7"},
        {5, 7, 4, "Pages 5-7 of 7"},
        {7, 7, 4, "Page 7 of 7"},
        {6, 7, 4, "Pages 6-7 of 7"},
        {1, 0, 1, "Page 1 of 0"},
        {1, 0, 4, "Pages 1-0 of 0"},
        {991, 1000, 100, "Pages 991-1000 of 1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageZoneText(c.current, c.count, c.shown), c.text);
    }
}

TEST(PreviewEngine, OpensOnPageOneAsOneThumbnail) {
    PreviewEngine engine = letterPreview(3);
    EXPECT_DOUBLE_EQ(engine.pageRatio(), 704.0 / 544.0);
    EXPECT_FALSE(engine.singlePage());
    // The upper bound in the message is the page count.
    EXPECT_EQ(engine.pageBoxMessage(), "Enter a page number from 1 to 3");
    const PreviewView& view = engine.refresh(kWidth, kHeight);
    EXPECT_FALSE(view.zoomed);
    EXPECT_TRUE(view.thumbnailsRebuilt);
    EXPECT_EQ(visiblePages(view), std::vector<int>{1});
    EXPECT_EQ(view.pageZone, "Page 1 of 3");
    EXPECT_EQ(view.zoomZone, "No Zoom");
    EXPECT_FALSE(view.previousEnabled);
    EXPECT_TRUE(view.nextEnabled);
    // Nothing changed: the controls stay.
    EXPECT_FALSE(engine.refresh(kWidth + 50, kHeight).thumbnailsRebuilt);
}

TEST(PreviewEngine, SevenPagesTwoByTwo) {
    PreviewEngine engine = letterPreview(7);
    engine.refresh(kWidth, kHeight);
    engine.setAcross(2);
    engine.setDown(2);
    // refresh() returns a reference to the view the engine itself keeps, so later calls change
    // what `view` shows. The checks further down rely on this; a copy taken here would still hold
    // the values for pages 1 to 4.
    const PreviewView& view = engine.refresh(kWidth, kHeight);
    EXPECT_TRUE(view.thumbnailsRebuilt);
    EXPECT_EQ(visiblePages(view), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(view.pageZone, "Pages 1-4 of 7");
    EXPECT_TRUE(view.nextEnabled);
    EXPECT_FALSE(view.previousEnabled);

    // Paging moves by the number of places, 1 + 4 = 5. It only gives the existing places new
    // pages, so unlike the change of layout above it must not report them as rebuilt.
    engine.next();
    engine.refresh(kWidth, kHeight);
    EXPECT_FALSE(view.thumbnailsRebuilt);
    EXPECT_EQ(engine.currentPage(), 5);
    EXPECT_EQ(visiblePages(view), (std::vector<int>{5, 6, 7}));
    // The fourth place would hold page 8 of 7; it is kept and hidden, ready for paging back.
    ASSERT_EQ(view.thumbnails.size(), 4u);
    EXPECT_FALSE(view.thumbnails[3].visible);
    EXPECT_EQ(view.pageZone, "Pages 5-7 of 7");
    EXPECT_FALSE(view.nextEnabled);  // 7 < 5 + 4
    EXPECT_TRUE(view.previousEnabled);

    // Page 7 is already in sight, so a further step changes nothing; going back then gives 5 - 4 =
    // 1.
    engine.next();
    EXPECT_EQ(engine.currentPage(), 5);
    engine.previous();
    engine.refresh(kWidth, kHeight);
    EXPECT_EQ(engine.currentPage(), 1);
    EXPECT_EQ(view.pageZone, "Pages 1-4 of 7");
}

TEST(PreviewEngine, PagingByThumbnailsStopsAtBothEnds) {
    // Eight pages fill two screens of four exactly, the boundary case: from page 5 the next step
    // would start at page 9, which does not exist.
    PreviewEngine engine = letterPreview(8);
    engine.setDisplay(2, 2);
    engine.refresh(kWidth, kHeight);
    engine.goToPage(5);
    engine.refresh(kWidth, kHeight);
    EXPECT_FALSE(engine.view().nextEnabled);  // 8 < 5 + 4
    engine.next();                            // and PgDn does nothing either
    EXPECT_EQ(engine.currentPage(), 5);

    engine.goToPage(3);
    engine.refresh(kWidth, kHeight);
    engine.previous();  // down by 4, to no less than 1
    // The current page is right straight after the call, here 3 - 4 = -1 raised to 1. What is read
    // from the view is checked after a refresh().
    EXPECT_EQ(engine.currentPage(), 1);
}

TEST(PreviewEngine, ZoomedViewGoesOnePageAtATime) {
    PreviewEngine engine = letterPreview(3);
    engine.setZoomMode(ZoomMode::Percent200);
    const PreviewView& view = engine.refresh(kWidth, kHeight);
    EXPECT_TRUE(view.zoomed);
    EXPECT_TRUE(view.thumbnails.empty());
    // No places exist while zoomed, so the paging step cannot be taken from this count; it has to
    // be one page.
    EXPECT_EQ(engine.thumbnailsShown(), 0);
    EXPECT_DOUBLE_EQ(view.zoomFactor, 2.0);
    EXPECT_TRUE(view.horizontalScrollBar);
    EXPECT_EQ(view.zoomZone, "Zoom (200%)");
    EXPECT_EQ(view.pageZone, "Page 1 of 3");
    EXPECT_FALSE(view.previousEnabled);

    engine.previous();
    EXPECT_EQ(engine.currentPage(), 1);
    // Three steps from page 1 of 3 go to 2, then 3, and then stay at 3.
    engine.next();
    engine.next();
    engine.next();
    engine.refresh(kWidth, kHeight);
    EXPECT_EQ(engine.currentPage(), 3);
    EXPECT_EQ(view.zoomedPage, 3);
    EXPECT_EQ(view.pageZone, "Page 3 of 3");
    EXPECT_FALSE(view.nextEnabled);
    EXPECT_TRUE(view.previousEnabled);

    // Back to thumbnails: they are made anew.
    engine.setZoomMode(ZoomMode::NoZoom);
    EXPECT_TRUE(engine.refresh(kWidth, kHeight).thumbnailsRebuilt);
    EXPECT_EQ(view.zoomZone, "No Zoom");
}

TEST(PreviewEngine, ClicksSwitchBetweenThumbnailsAndPageWidth) {
    PreviewEngine engine = letterPreview(7);
    // Three across and two down make six places, so the step below leads from page 1 to page 7.
    engine.setDisplay(3, 2);
    engine.refresh(kWidth, kHeight);
    engine.next();
    engine.refresh(kWidth, kHeight);  // pages 7 and five hidden places
    engine.clickThumbnail(2);         // hidden: nothing there
    EXPECT_EQ(engine.zoomMode(), ZoomMode::NoZoom);
    // The argument is the 1-based position on the screen, not a page number: position 1 holds page
    // 7 here.
    engine.clickThumbnail(1);
    EXPECT_EQ(engine.currentPage(), 7);
    EXPECT_EQ(engine.zoomMode(), ZoomMode::PageWidth);

    const PreviewView& view = engine.refresh(kWidth, kHeight);
    EXPECT_DOUBLE_EQ(view.zoomFactor, kWidth / kLetterWidth);
    // The sheet is now exactly as wide as the window, 544 * 400 / 544 = 400, so there is nothing
    // to scroll sideways.
    EXPECT_FALSE(view.horizontalScrollBar);
    EXPECT_EQ(view.zoomZone, "Zoom (Page Width)");
    // Page Width follows the window.
    EXPECT_DOUBLE_EQ(engine.refresh(2 * kWidth, kHeight).zoomFactor, 2 * kWidth / kLetterWidth);

    // Leaving the zoom keeps the page, which becomes the first thumbnail.
    engine.clickZoomedPage();
    EXPECT_EQ(engine.zoomMode(), ZoomMode::NoZoom);
    EXPECT_EQ(engine.currentPage(), 7);

    engine.setDisplay(2, 2);
    engine.goToPage(3);
    engine.refresh(kWidth, kHeight);
    // With page 3 in the first place, position 4 holds page 3 + 4 - 1 = 6.
    engine.clickThumbnail(4);
    EXPECT_EQ(engine.currentPage(), 6);
}

TEST(PreviewEngine, LayoutBoxesAndTheDisplayWindow) {
    PreviewEngine engine = letterPreview(20);
    engine.setZoomMode(ZoomMode::Percent75);
    engine.refresh(kWidth, kHeight);
    // The display window keeps the zoom mode; the boxes go back to thumbnails.
    engine.setDisplay(4, 3);
    EXPECT_TRUE(engine.refresh(kWidth, kHeight).zoomed);
    // Setting a box has two effects: the value is brought into 1 to 10, and the zoom is dropped.
    engine.setAcross(15);  // typed too high: the high bound
    EXPECT_EQ(engine.across(), 10);
    EXPECT_EQ(engine.zoomMode(), ZoomMode::NoZoom);
    engine.setDown(0);
    EXPECT_EQ(engine.down(), 1);
    const PreviewView& view = engine.refresh(kWidth, kHeight);
    // Ten across and one down, after both corrections, give ten places.
    EXPECT_EQ(view.thumbnails.size(), 10u);
    EXPECT_EQ(view.pageZone, "Pages 1-10 of 20");

    // Page numbers outside 1 to 20 go to the nearest end instead of being refused.
    engine.goToPage(25);
    EXPECT_EQ(engine.currentPage(), 20);
    engine.goToPage(-3);
    EXPECT_EQ(engine.currentPage(), 1);
    EXPECT_EQ(clampToBounds(15, 1, 10), 10);
    EXPECT_EQ(clampToBounds(0, 1, 10), 1);
    EXPECT_EQ(clampToBounds(7, 1, 10), 7);
}

TEST(PreviewEngine, OnePageAndNoPages) {
    PreviewEngine one = letterPreview(1);
    EXPECT_TRUE(one.singlePage());
    EXPECT_EQ(one.pageBoxMessage(), "");
    EXPECT_EQ(one.refresh(kWidth, kHeight).pageZone, "Page 1 of 1");

    // With no pages the sheet size is zero as well, so the ratio cannot be height divided by
    // width; it must still come out positive for the thumbnail layout to work with.
    PreviewEngine none(0, 0, 0);
    EXPECT_FALSE(none.singlePage());
    EXPECT_GT(none.pageRatio(), 0.0);
    // The highest page that can be chosen stays at 1, not 0, so the range never becomes empty and
    // the current page remains 1.
    EXPECT_EQ(none.lastSelectablePage(), 1);
    const PreviewView& view = none.refresh(kWidth, kHeight);
    EXPECT_TRUE(visiblePages(view).empty());
    EXPECT_EQ(view.pageZone, "Page 1 of 0");
    EXPECT_FALSE(view.nextEnabled);
    EXPECT_FALSE(view.previousEnabled);
    none.next();
    // One place exists but is hidden, so the click must neither move the page nor start a zoom.
    none.clickThumbnail(1);
    EXPECT_EQ(none.currentPage(), 1);
    EXPECT_EQ(none.zoomMode(), ZoomMode::NoZoom);
    none.setZoomMode(ZoomMode::PageWidth);
    EXPECT_EQ(none.refresh(kWidth, kHeight).pageZone, "Page 1 of 0");
    // A sheet width of zero cannot be divided by, so Page Width falls back to a factor of 1.
    EXPECT_DOUBLE_EQ(none.view().zoomFactor, 1.0);

    // The choice to print is recorded even when there are no pages.
    none.choosePrint();
    EXPECT_TRUE(none.printChosen());
}

}  // namespace
}  // namespace velmora::reports::preview
