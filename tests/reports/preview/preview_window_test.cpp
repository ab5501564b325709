// The "Report Preview" window offscreen, over pages of the test painter: the status bar texts,
// Next and Previous, the boxes, every zoom item, clicks, the layout for a few window sizes, and
// what a thousand pages keep in memory.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "reports/preview/page_image_view.h"
#include "reports/preview/preview_controls.h"
#include "reports/preview/preview_window.h"
#include "reports/preview/test_pages.h"
#include "support/qt_application.h"
#include "ui/bounded_spin_box.h"
#include "ui/fonts.h"

// Opens a PreviewWindow over painted test pages, works it through its boxes, menu items, keys and
// mouse, and compares what it then shows with the expected texts, pages and sizes. Each test
// starts with open(), which fills pages_ and window_; the other helpers look widgets up in window_
// by number. An action only posts part of its work to the event queue, so the tests call settle()
// after acting and before they read the status zones or the thumbnails. Places in the grid are
// numbered from 1, and the page shown in a place is a separate number that changes as the window
// pages on.
VELMORA_TEST_QAPPLICATION();

namespace velmora::reports::preview {
namespace {

// The window is declared after the pages, so it is destroyed first and the page list it was built
// from outlives it at the end of a test.
class PreviewWindowTest : public ::testing::Test {
  protected:
    // Returns void because ASSERT_TRUE leaves its function with a plain return. It can be called
    // again within a test: the new pages and then the new window replace the old ones, with no
    // events processed in between.
    void open(int pageCount, QSize size = QSize(900, 700)) {
        ui::installFontSubstitutions();
        pages_ = std::make_unique<test::TestPages>(pageCount);
        window_ = std::make_unique<PreviewWindow>(pages_->list());
        // Makes the window top-level whatever flags it was built with. This has to come before
        // show(), since changing the flags hides a widget.
        window_->setWindowFlags(Qt::Window);
        window_->resize(size);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settle();
    }
    // Handling one event can post others, such as a layout after a resize, so one round may not be
    // enough. Deferred deletions are sent explicitly because processEvents() leaves them waiting
    // when no event loop runs; without that, widgets given to deleteLater() could still be found
    // by the tests.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QString zone(int number) const { return window_->statusZone(number)->text(); }
    QAction* item(int number) const { return window_->menuItem(number); }
    template <typename T = QWidget>
    T* control(int number) const {
        // Gives null both for a number without a control and for a control of another type. box(),
        // thumbnail() and zoomedImage() pass that null on.
        return qobject_cast<T*>(window_->control(number));
    }
    ui::BoundedSpinBox* box(int number) const { return control<ui::BoundedSpinBox>(number); }
    // Takes a place in the grid, counted from 1, not a page. When the first page shown is 4,
    // thumbnail(3) holds page 6.
    PageImageView* thumbnail(int k) const {
        return control<PageImageView>(kThumbnailImageBase + k);
    }
    // Collects the page numbers in the order of the places, so a comparison checks the order as
    // well as the set. The limit of 100 covers the largest grid, 10 across by 10 down. Places that
    // don't exist or are hidden are passed over, which makes the result empty while a page is
    // zoomed.
    std::vector<int> visiblePages() const {
        std::vector<int> pages;
        for (int k = 1; k <= 100; ++k) {
            PageImageView* image = thumbnail(k);
            if (image && image->isVisible()) {
                pages.push_back(image->page());
            }
        }
        return pages;
    }
    // Types into a box as the user does, and takes the value with Enter.
    void type(int number, const QString& text) {
        ui::BoundedSpinBox* spin = box(number);
        spin->setFocus();
        // Selecting the old value makes the typed text replace it; otherwise a 2 typed into a box
        // holding 1 would give a two-digit number.
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
        settle();
    }
    PageImageView* zoomedImage() const { return control<PageImageView>(kZoomedImage); }

    std::unique_ptr<test::TestPages> pages_;
    std::unique_ptr<PreviewWindow> window_;
};

TEST_F(PreviewWindowTest, OpensOnPageOneFittedToTheWindow) {
    open(7);
    EXPECT_EQ(window_->windowTitle(), "Report Preview");
    // Sizes and positions are converted with the window's own units, so the checks state the
    // layout in units and don't depend on the pixel size of the font.
    EXPECT_EQ(window_->minimumWidth(), window_->units().toPixelsX(315));
    EXPECT_EQ(window_->font().family(), "MS Sans Serif");
    EXPECT_EQ(window_->font().pointSizeF(), 10.0);
    EXPECT_EQ(window_->statusZone(2)->width(), window_->units().toPixelsX(90));
    EXPECT_EQ(window_->statusZone(3)->width(), window_->units().toPixelsX(70));
    EXPECT_EQ(control(kPageBox)->geometry().topLeft(), window_->units().toPixels(QPoint(85, 3)));
    EXPECT_EQ(zone(2), "Page 1 of 7");
    EXPECT_EQ(zone(3), "No Zoom");
    EXPECT_EQ(visiblePages(), std::vector<int>{1});
    EXPECT_TRUE(control(kThumbnailBoxBase + 1)->isVisible());
    EXPECT_TRUE(item(kItemNext)->isEnabled());
    EXPECT_FALSE(item(kItemPrevious)->isEnabled());
    EXPECT_TRUE(item(zoomMenuNumber(ZoomMode::NoZoom))->isChecked());
    EXPECT_EQ(box(kPageBox)->maximum(), 7);
    EXPECT_EQ(box(kPageBox)->statusTip(), "Enter a page number from 1 to 7");
    EXPECT_EQ(box(kAcrossBox)->toolTip(), "Select the number of thumbnails in a row");
    EXPECT_EQ(box(kDownBox)->toolTip(), "Select the number of thumbnails in a column");
    EXPECT_EQ(control(kButtonPrint)->toolTip(), "Print this report");
    EXPECT_EQ(control(kButtonExit)->toolTip(), "Exit without printing the report");
    EXPECT_EQ(control(kButtonZoom)->toolTip(), "Zoom in on a page of the report");
    EXPECT_EQ(control(kButtonZoom)->accessibleName(), "Zoom");
    EXPECT_EQ(item(kItemPrint)->statusTip(), "Print the report");
    EXPECT_EQ(item(kItemNext)->statusTip(), "View the next page or pages of the report");
    EXPECT_EQ(item(kItemChangeDisplay)->text(), "&Change Display");
    EXPECT_EQ(box(kAcrossBox)->accessibleName(), "Across");
    // What a highlighted item says shows in the window's own status bar, and what a control
    // says while it has the focus.
    auto* bar = window_->findChild<QStatusBar*>();
    // Sends the item's status tip to the page box, as highlighting the item would. The event
    // climbs from the box through its parents to the window, which has to show it in its own bar.
    item(kItemJump)->showStatusText(control(kPageBox));
    EXPECT_EQ(bar->currentMessage(), "Jump to a specific page of the report");
    // A widget gets its focus event only in an active window, so the window is activated first.
    // The expected text differs from the one just shown, which proves that the focus replaced it.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    control(kPageBox)->setFocus();
    EXPECT_EQ(bar->currentMessage(), "Enter a page number from 1 to 7");
}

TEST_F(PreviewWindowTest, SevenPagesTwoByTwoPageWithTheKeys) {
    open(7);
    type(kAcrossBox, "2");
    type(kDownBox, "2");
    // Two across by two down gives four places, so the seven pages fall into 1-4 and 5-7.
    EXPECT_EQ(visiblePages(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(zone(2), "Pages 1-4 of 7");

    QTest::keyClick(window_.get(), Qt::Key_PageDown);
    settle();
    EXPECT_EQ(visiblePages(), (std::vector<int>{5, 6, 7}));
    // Only three pages are left for the four places, and the frame of the empty place has to go
    // along with its image.
    EXPECT_FALSE(control(kThumbnailBoxBase + 4)->isVisible());
    EXPECT_EQ(zone(2), "Pages 5-7 of 7");
    EXPECT_FALSE(item(kItemNext)->isEnabled());
    EXPECT_TRUE(item(kItemPrevious)->isEnabled());
    EXPECT_EQ(box(kPageBox)->value(), 5);

    // PgUp works with the focus in a box, too.
    box(kPageBox)->setFocus();
    // A spin box on its own takes PgUp as ten steps up, which would bring 5 to the maximum of 7.
    // Here the key has to page the window back to 1 instead.
    QTest::keyClick(box(kPageBox), Qt::Key_PageUp);
    settle();
    EXPECT_EQ(zone(2), "Pages 1-4 of 7");
    item(kItemNext)->trigger();
    settle();
    EXPECT_EQ(zone(2), "Pages 5-7 of 7");
}

TEST_F(PreviewWindowTest, ValuesOutOfRangeTakeTheirBound) {
    open(12);
    // The box has to let a value beyond its maximum be typed and then bring it to the bound. A
    // plain QSpinBox with a maximum of 10 would refuse the 5 and keep 1.
    type(kAcrossBox, "15");
    EXPECT_EQ(box(kAcrossBox)->value(), 10);
    EXPECT_EQ(window_->engine().across(), 10);
    type(kDownBox, "0");
    EXPECT_EQ(box(kDownBox)->value(), 1);
    type(kPageBox, "40");
    EXPECT_EQ(box(kPageBox)->value(), 12);
    EXPECT_EQ(zone(2), "Page 12 of 12");
    type(kPageBox, "3");
    // Ten across by one down gives ten places, so starting at 3 the last is 3 + 10 - 1 = 12. The
    // first page is the one typed, not the start of a block of ten.
    EXPECT_EQ(visiblePages(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(zone(2), "Pages 3-12 of 12");
}

TEST_F(PreviewWindowTest, EveryZoomItemShowsThePageAtItsFactor) {
    open(3);
    const QSize natural = thumbnail(1)->size();  // fitted; the natural size comes from the engine
    (void)natural;
    // The size at 100% stays a double and is cut to whole pixels only after the factor is applied.
    // A width of 100.5 pixels gives 201 at 200%; cutting it first would give 200.
    const double width = window_->engine().pageImageWidth() * window_->units().pixelsPerUnitX();
    const double height = window_->engine().pageImageHeight() * window_->units().pixelsPerUnitY();
    struct Case {
        ZoomMode mode;
        double factor;
        const char* zone;
    };
    const Case cases[] = {
        {ZoomMode::Percent50, 0.5, "Zoom (50%)"},   {ZoomMode::Percent75, 0.75, "Zoom (75%)"},
        {ZoomMode::Percent100, 1.0, "Zoom (100%)"}, {ZoomMode::Percent200, 2.0, "Zoom (200%)"},
        {ZoomMode::Percent300, 3.0, "Zoom (300%)"},
    };
    // Goes straight from one factor to the next without No Zoom in between, so each step also
    // checks that the zoomed image is resized while it is in use.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        item(zoomMenuNumber(c.mode))->trigger();
        settle();
        EXPECT_EQ(zone(3), c.zone);
        EXPECT_EQ(zone(2), "Page 1 of 3");
        EXPECT_TRUE(item(zoomMenuNumber(c.mode))->isChecked());
        ASSERT_NE(zoomedImage(), nullptr);
        EXPECT_EQ(zoomedImage()->size(),
                  QSize(static_cast<int>(width * c.factor), static_cast<int>(height * c.factor)));
        EXPECT_EQ(visiblePages(), std::vector<int>{});
    }
    // This pointer is used again after the change to Page Width and after the resize, so the
    // scroll area has to survive a change between zoom modes. It goes away with No Zoom below and
    // must not be used after that.
    auto* area = window_->findChild<QScrollArea*>(QStringLiteral("zoomedArea"));
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());  // 300% is wider than the window
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    item(zoomMenuNumber(ZoomMode::PageWidth))->trigger();
    settle();
    EXPECT_EQ(zone(3), "Zoom (Page Width)");
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_LE(zoomedImage()->width(), area->viewport()->width());
    // Converting between units and pixels can lose a little to rounding, so the page may be up to
    // two pixels narrower than the viewport, but never wider.
    EXPECT_GE(zoomedImage()->width(), area->viewport()->width() - 2);

    // Page Width follows the window's width.
    window_->resize(700, 700);
    settle();
    EXPECT_LE(zoomedImage()->width(), area->viewport()->width());
    EXPECT_GE(zoomedImage()->width(), area->viewport()->width() - 2);

    // The zoomed view goes one page at a time.
    QTest::keyClick(window_.get(), Qt::Key_PageDown);
    settle();
    EXPECT_EQ(zone(2), "Page 2 of 3");
    EXPECT_EQ(zoomedImage()->page(), 2);

    item(zoomMenuNumber(ZoomMode::NoZoom))->trigger();
    settle();
    EXPECT_EQ(zone(3), "No Zoom");
    EXPECT_EQ(window_->findChild<QScrollArea*>(QStringLiteral("zoomedArea")), nullptr);
    // Leaving the zoom keeps the page reached there: the thumbnails start at 2, not at the page
    // from which the zoom began.
    EXPECT_EQ(visiblePages(), std::vector<int>{2});
}

TEST_F(PreviewWindowTest, ClickingAThumbnailZoomsAndClickingThePageGoesBack) {
    open(7);
    window_->setDisplay(3, 2);
    settle();
    // With three across and two down from page 1, the fourth place holds page 4, the first of the
    // second row.
    QTest::mouseClick(thumbnail(4), Qt::LeftButton);
    settle();
    EXPECT_EQ(zone(3), "Zoom (Page Width)");
    EXPECT_EQ(zone(2), "Page 4 of 7");
    EXPECT_TRUE(item(zoomMenuNumber(ZoomMode::PageWidth))->isChecked());
    EXPECT_EQ(zoomedImage()->cursor().shape(), Qt::PointingHandCursor);

    // By default mouseClick aims at the middle of the widget, and a page fitted to the width can
    // reach far below the viewport. A point near the top left corner is in view.
    QTest::mouseClick(zoomedImage(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_EQ(zone(3), "No Zoom");
    // The page left in the zoom becomes the first in the grid, so the six places start at 4 and
    // the last two stay empty.
    EXPECT_EQ(visiblePages(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(zone(2), "Pages 4-7 of 7");
    // Screen readers see each page image as a graphic named by its page, to be pressed.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(thumbnail(3));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Graphic);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Page 6");
    // Thumbnails take the keyboard too.
    thumbnail(2)->setFocus();
    QTest::keyClick(thumbnail(2), Qt::Key_Space);
    settle();
    // The second place holds page 5 because the grid starts at 4. Space has to zoom just as a
    // click does, which the single page in the text shows.
    EXPECT_EQ(zone(2), "Page 5 of 7");
}

TEST_F(PreviewWindowTest, TheZoomButtonsMenuMarksTheModeAndSetsTheChosenOne) {
    open(3);
    item(zoomMenuNumber(ZoomMode::Percent75))->trigger();
    settle();
    // Built without a parent, so the unique_ptr is its owner. This copy is only read; the pop-up
    // used further down is the one the button opens.
    std::unique_ptr<QMenu> look(window_->makeZoomPopup(nullptr));
    QStringList texts;
    QString checked;
    for (QAction* action : look->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->isChecked()) {
            checked = action->text();
        }
    }
    EXPECT_EQ(texts.join(QLatin1Char('|')), "No Zoom|-|Page Width|50%|75%|100%|200%|300%");
    EXPECT_EQ(checked, "75%");

    // Choose "200%" from the real pop-up, then dismiss it once: nothing changes then.
    QTimer::singleShot(0, [] {
        // Queued before the click, because a menu that runs its own event loop holds mouseClick
        // until it closes. The timer can then fire inside that loop, with the menu as the active
        // pop-up.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions()) {
            if (action->text() == QLatin1String("200%")) {
                QTest::mouseClick(popup, Qt::LeftButton, {},
                                  popup->actionGeometry(action).center());
            }
        }
    });
    QTest::mouseClick(control(kButtonZoom), Qt::LeftButton);
    settle();
    EXPECT_EQ(zone(3), "Zoom (200%)");
    QTimer::singleShot(0, [] {
        // Closes the menu without choosing, which must leave the mode at 200% and not fall back to
        // some default.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    QTest::mouseClick(control(kButtonZoom), Qt::LeftButton);
    settle();
    EXPECT_EQ(zone(3), "Zoom (200%)");
}

TEST_F(PreviewWindowTest, OnePageAndNoPages) {
    open(1);
    EXPECT_EQ(zone(2), "Page 1 of 1");
    // With a single page there is nothing to page through or to arrange, so the boxes and the View
    // menu are disabled.
    EXPECT_FALSE(box(kPageBox)->isEnabled());
    EXPECT_FALSE(box(kAcrossBox)->isEnabled());
    EXPECT_FALSE(box(kDownBox)->isEnabled());
    EXPECT_FALSE(item(kMenuView)->isEnabled());

    open(0);
    // The current page stays 1 even when the list is empty, so the text counts up to a total of 0.
    EXPECT_EQ(zone(2), "Page 1 of 0");
    EXPECT_EQ(visiblePages(), std::vector<int>{});
    EXPECT_FALSE(control(kThumbnailBoxBase + 1)->isVisible());
    item(zoomMenuNumber(ZoomMode::Percent100))->trigger();
    settle();
    EXPECT_EQ(zone(2), "Page 1 of 0");
    // Zooming without pages still creates the image widget, but keeps it hidden. The line relies
    // on that widget being there.
    EXPECT_FALSE(zoomedImage()->isVisible());
}

TEST_F(PreviewWindowTest, ThumbnailsFollowTheLayoutArithmeticForEachSize) {
    open(30);
    window_->setDisplay(3, 2);
    for (const QSize size : {QSize(900, 700), QSize(640, 900), QSize(1200, 500)}) {
        window_->resize(size);
        settle();
        // Read after settle(), since the working area changes with the window. The expected places
        // come from layOutThumbnails() itself, so the test checks that the widgets follow that
        // function at each size, not the arithmetic inside it.
        const QSize area = window_->workingAreaUnits();
        SCOPED_TRACE(testing::Message() << area.width() << " by " << area.height() << " units");
        const std::vector<ThumbnailPlace> places =
            layOutThumbnails(area.width(), area.height(), 3, 2, window_->engine().pageRatio());
        for (int k = 1; k <= 6; ++k) {
            // The vector counts from 0 and the controls from 1, so thumbnail(1) belongs to
            // places[0]. Image and frame have to share the same rectangle.
            const ThumbnailPlace& place = places[static_cast<std::size_t>(k - 1)];
            const QRect expected =
                window_->units().rect(place.x, place.y, place.width, place.height);
            EXPECT_EQ(thumbnail(k)->geometry(), expected);
            EXPECT_EQ(control(kThumbnailBoxBase + k)->geometry(), expected);
        }
    }
}

TEST_F(PreviewWindowTest, AThousandPagesHoldOnlyWhatIsShown) {
    open(1000);
    EXPECT_EQ(zone(2), "Page 1 of 1000");
    // The count is static, so it covers all views together, not one window. The bound is an upper
    // one because the first page may not have been painted yet.
    EXPECT_LE(PageImageView::picturesHeld(), 1);
    window_->setDisplay(10, 10);
    // Paints at once, so that each visible thumbnail has needed its picture before the exact count
    // is checked.
    window_->repaint();
    settle();
    EXPECT_EQ(zone(2), "Pages 1-100 of 1000");
    EXPECT_EQ(PageImageView::picturesHeld(), 100);
    type(kPageBox, "951");
    window_->repaint();
    EXPECT_EQ(zone(2), "Pages 951-1000 of 1000");
    // Pages 951 to 1000 fill 50 of the 100 places. The other 50 are hidden and have to give up the
    // pictures they held.
    EXPECT_EQ(PageImageView::picturesHeld(), 50);
    item(zoomMenuNumber(ZoomMode::Percent300))->trigger();
    settle();
    window_->repaint();
    EXPECT_EQ(PageImageView::picturesHeld(), 1);
}

TEST_F(PreviewWindowTest, ZoomedPagesAreDrawnFromTheirVectors) {
    // At 300% a bitmap made at 100% and enlarged would smear every edge over three pixels; a
    // page drawn from its picture has edges one pixel wide.  Count the grey pixels along a row
    // through the big page number.
    open(1);
    item(zoomMenuNumber(ZoomMode::Percent300))->trigger();
    settle();
    const QImage shot = zoomedImage()->grab().toImage();
    // The page is 8500 units wide, so this scale turns page units into pixels of the picture. At a
    // width of 2550 pixels it is 0.3, and the row at 1550 units is pixel row 465.
    const double pixelsPerPageUnit = shot.width() / 8500.0;
    const int row = static_cast<int>(1550 * pixelsPerPageUnit);  // middle of the "1"
    int dark = 0;
    int grey = 0;
    for (int x = 0; x < shot.width(); ++x) {
        // Levels below 64 count as ink and those from 64 to 191 as blurred edge; lighter pixels
        // are paper and are not counted.
        const int level = qGray(shot.pixel(x, row));
        if (level < 64) {
            ++dark;
        } else if (level < 192) {
            ++grey;
        }
    }
    // Proves that the row really crosses the digit. On an empty row there would be no grey either,
    // and the next check would pass without testing anything.
    ASSERT_GT(dark, 30);
    EXPECT_LE(grey, 6);
}

}  // namespace
}  // namespace velmora::reports::preview
