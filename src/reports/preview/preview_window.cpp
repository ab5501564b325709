/*
 * Shows the report's pages and turns menu, toolbar, keyboard and mouse input into engine actions.
 * Each action follows one path: change the engine, then refresh(), which measures the page area,
 * asks the engine for a view, places thumbnails or the zoomed page, and brings menus, boxes and
 * status bar into line. Thumbnail controls and the zoomed page replace each other and never stay
 * in use together. Printing, saving, leaving and the two small windows are just signalled to the
 * owner.
 */
#include "reports/preview/preview_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStringList>
#include <QStyle>

#include <cmath>

#include "reports/preview/page_image_view.h"
#include "reports/preview/page_pictures.h"
#include "reports/preview/preview_controls.h"
#include "reports/preview/preview_designs.h"
#include "ui/bounded_spin_box.h"

namespace velmora::reports::preview {

namespace {

const QColor kBackground(80, 80, 80);

// Without a screen, 96 dots per inch is assumed, so the sizes can still be computed.
double screenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Page 1's size at 100 percent, in pixels; nothing when there is no page 1 to read.
QSizeF measureFirstPage(ReportPages& pages) {
    // The empty result is Qt's invalid size, -1 by -1. The engine takes that as 0, and
    // zoomedWidthUnits tests for a positive width before it divides.
    if (pages.count() == 0) {
        return {};
    }
    const std::optional<QPicture> first = pages.draw(1);
    if (!first || sheetOf(*first).isEmpty()) {
        return {};
    }
    return naturalSize(sheetOf(*first), screenDpiX(), screenDpiY());
}

// Rounds down, so that a size in units does not claim more than the pixels there: 101 pixels at 2
// per unit give 50. A scale of 0 or less gives 0 instead of a division.
int floorUnits(int pixels, double pixelsPerUnit) {
    return pixelsPerUnit > 0 ? static_cast<int>(std::floor(pixels / pixelsPerUnit)) : 0;
}

}  // namespace

PreviewWindow::PreviewWindow(ReportPages& pages, QWidget* parent)
    : PreviewWindow(&pages, nullptr, parent) {}

PreviewWindow::PreviewWindow(const PageImageList& files, QWidget* parent)
    : PreviewWindow(nullptr, std::make_unique<PageImageFiles>(files), parent) {}

// One of the two sources is set: the caller's pages or the owned ones. Members are initialised in
// the order of their declaration, so ownPages_ must be declared before pages_, built_ before
// units_, and the engine after the pages, the units and the natural size it is made from.
PreviewWindow::PreviewWindow(ReportPages* pages, std::unique_ptr<ReportPages> own, QWidget* parent)
    : QWidget(parent),
      ownPages_(std::move(own)),
      pages_(pages ? *pages : *ownPages_),
      built_(ui::buildWindow(previewWindowDesign(), {}, this)),
      units_(built_.units()),
      naturalPixels_(measureFirstPage(pages_)),
      engine_(pages_.count(), naturalPixels_.width() / units_.pixelsPerUnitX(),
              naturalPixels_.height() / units_.pixelsPerUnitY()) {
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setAccessibleName(QStringLiteral("Pages of the report"));
    // A child widget does not paint its palette's window colour unless told to fill its
    // background.
    pageArea_->setAutoFillBackground(true);
    QPalette grey = pageArea_->palette();
    grey.setColor(QPalette::Window, kBackground);
    pageArea_->setPalette(grey);

    // Binding comes before the code below, which uses the page, across and down boxes that
    // bindToolbar looks up.
    bindMenu();
    bindToolbar();

    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    // The key works while the focus is in this window or one of its children, and does not page
    // the preview from the program's other windows.
    pageDown->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pageDown, &QShortcut::activated, this, &PreviewWindow::next);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    pageUp->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pageUp, &QShortcut::activated, this, &PreviewWindow::previous);

    // Set once, as the page count is fixed in the engine; redisplayControls leaves Next and
    // Previous alone in this case.
    if (engine_.singlePage()) {
        pageBox_->setEnabled(false);
        acrossBox_->setEnabled(false);
        downBox_->setEnabled(false);
        menuItem(kMenuView)->setEnabled(false);
    } else {
        // The maximum must be in place before refresh puts the current page in the box, or the box
        // would clamp a later page to its old limit.
        pageBox_->setMaximum(engine_.lastSelectablePage());
        const QString message = QString::fromStdString(engine_.pageBoxMessage());
        pageBox_->setStatusTip(message);
        pageBox_->setAccessibleDescription(message);
    }
    // A control's message shows while it has the focus, as a menu item's does while it is
    // highlighted.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The new focus is null when the program loses it; the last message then stays.
        if (now && isAncestorOf(now)) {
            built_.statusBar()->showMessage(now->statusTip());
        }
    });

    // The area is placed first because refresh takes its measurements from it.
    placePageArea();
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

// Finds a control by its design number or, for those made at run time, by a base plus the 1-based
// thumbnail number. The result is null when the control does not exist at the moment, such as the
// zoomed image in the thumbnail view. The pointer should not be kept, since a refresh may replace
// thumbnails and the zoomed page.
QWidget* PreviewWindow::control(int number) const {
    if (QWidget* designed = built_.controlNumbered(number)) {
        return designed;
    }
    if (number == kZoomedImage) {
        return zoomedImage_;
    }
    // Numbers above the image base are images and the rest are tried as boxes, so box numbers must
    // stay at or below the image base.
    const int k =
        number > kThumbnailImageBase ? number - kThumbnailImageBase : number - kThumbnailBoxBase;
    if (k < 1 || k > static_cast<int>(thumbnails_.size())) {
        return nullptr;
    }
    const Thumbnail& thumbnail = thumbnails_[static_cast<std::size_t>(k - 1)];
    return number > kThumbnailImageBase ? static_cast<QWidget*>(thumbnail.image.data())
                                        : static_cast<QWidget*>(thumbnail.box.data());
}

QAction* PreviewWindow::menuItem(int number) const {
    return built_.menuAction(number);
}

QLabel* PreviewWindow::statusZone(int zone) const {
    return built_.statusZone(zone);
}

// --- Binding the designed controls ----------------------------------------------------------

void PreviewWindow::bindMenu() {
    const auto on = [this](int number, auto action) {
        connect(menuItem(number), &QAction::triggered, this, action);
    };
    on(kItemPrint, [this] { emit printChosen(); });
    on(kItemSaveAsPdf, [this] { emit saveAsPdfChosen(); });
    on(kItemExit, [this] { emit exitChosen(); });
    on(kItemNext, [this] { next(); });
    on(kItemPrevious, [this] { previous(); });
    on(kItemJump, [this] { emit jumpChosen(); });
    on(kItemChangeDisplay, [this] { emit changeDisplayChosen(); });
    zoomItems_ = new QActionGroup(this);
    zoomItems_->setExclusive(true);
    for (const ZoomMode mode : kZoomModes) {
        QAction* item = menuItem(zoomMenuNumber(mode));
        // The number stored here lets redisplayControls work back from an item to its zoom mode.
        item->setData(zoomMenuNumber(mode));
        zoomItems_->addAction(item);
        // Connected to triggered, which setChecked does not emit, so marking the current mode in
        // redisplayControls does not choose it again.
        connect(item, &QAction::triggered, this, [this, mode] { setZoomMode(mode); });
    }
}

void PreviewWindow::bindToolbar() {
    const auto clicked = [this](int number, auto action) {
        // The cast has to succeed, so these numbers must belong to buttons in the design.
        connect(qobject_cast<QAbstractButton*>(control(number)), &QAbstractButton::clicked, this,
                action);
    };
    clicked(kButtonPrint, [this] { emit printChosen(); });
    clicked(kButtonExit, [this] { emit exitChosen(); });
    clicked(kButtonZoom, [this] { popUpZoomMenu(); });
    // Kept because the popup opens along this button's lower edge.
    zoomButton_ = control(kButtonZoom);

    pageBox_ = qobject_cast<ui::BoundedSpinBox*>(control(kPageBox));
    acrossBox_ = qobject_cast<ui::BoundedSpinBox*>(control(kAcrossBox));
    downBox_ = qobject_cast<ui::BoundedSpinBox*>(control(kDownBox));
    // Runs for typed and spun values. The refresh writes the boxes again with their signals
    // blocked, so it does not come back here.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        engine_.goToPage(page);
        refresh();
    });
    // Changing either layout box while zoomed also returns to the thumbnails, because the engine
    // drops the zoom.
    connect(acrossBox_, &QSpinBox::valueChanged, this, [this](int across) {
        engine_.setAcross(across);
        refresh();
    });
    connect(downBox_, &QSpinBox::valueChanged, this, [this](int down) {
        engine_.setDown(down);
        refresh();
    });
}

// --- Actions ----------------------------------------------------------------------------------

void PreviewWindow::next() {
    engine_.next();
    refresh();
}

void PreviewWindow::previous() {
    engine_.previous();
    refresh();
}

void PreviewWindow::jumpTo(int page) {
    engine_.goToPage(page);
    refresh();
}

// While zoomed, the page stays up and the new layout appears on the return to thumbnails.
void PreviewWindow::setDisplay(int across, int down) {
    engine_.setDisplay(across, down);
    refresh();
}

void PreviewWindow::setZoomMode(ZoomMode mode) {
    engine_.setZoomMode(mode);
    refresh();
}

// Builds the popup from one string whose entries are split at the bars. A lone "-" is a separator;
// otherwise the first character is a mark, "+" for the current mode, and the rest is the label.
// The caller owns the menu through the parent or deletes it sooner.
QMenu* PreviewWindow::makeZoomPopup(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("zoomPopup"));
    menu->setAccessibleName(QStringLiteral("Zoom"));
    const QStringList entries =
        QString::fromStdString(zoomPopupMenu(engine_.zoomMode())).split(QLatin1Char('|'));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        if (entry == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.mid(1));
        action->setCheckable(true);
        action->setChecked(entry.startsWith(QLatin1Char('+')));
        // Positions count from 1 and include separators: an entry right after a separator in
        // second place is number 3, though it is the second choice on screen.
        // zoomModeOfPopupSelection has to count the same way.
        action->setData(static_cast<int>(i + 1));
    }
    return menu;
}

void PreviewWindow::popUpZoomMenu() {
    QMenu* menu = makeZoomPopup(this);
    // Blocks until the menu closes, and returns null if nothing was chosen.
    const QAction* chosen = menu->exec(zoomButton_->mapToGlobal(QPoint(0, zoomButton_->height())));
    // Read before the menu is let go, since the action belongs to it. 0 stands for no choice, as
    // entries count from 1.
    const int selection = chosen ? chosen->data().toInt() : 0;
    menu->deleteLater();
    if (const std::optional<ZoomMode> mode = zoomModeOfPopupSelection(selection)) {
        setZoomMode(*mode);
    }
}

// --- Showing the pages ------------------------------------------------------------------------

bool PreviewWindow::event(QEvent* event) {
    // The window's own status bar shows what its menus and controls say about themselves.
    if (event->type() == QEvent::StatusTip) {
        if (QStatusBar* bar = built_.statusBar()) {
            bar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        }
        // Reporting the event as handled stops Qt from offering the same text to the parent
        // widgets.
        return true;
    }
    return QWidget::event(event);
}

// The page area takes its new size first, as refresh measures it to lay out the pages.
void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePageArea();
    refresh();
}

// The working area lies between the menu bar and the status bar; the pages below the toolbar.
void PreviewWindow::placePageArea() {
    // In a window 600 high with a menu bar of 20, a toolbar of 40 and a status bar of 20, the
    // pages start at 60 and get 520. A window too low for its bars gives a height of 0, not a
    // negative one.
    const int top = built_.menuBar() ? built_.menuBar()->height() : 0;
    const int bottom = built_.statusBar() ? height() - built_.statusBar()->height() : height();
    const int toolbar = units_.toPixelsY(kToolbarHeight);
    pageArea_->setGeometry(0, top + toolbar, width(), std::max(0, bottom - top - toolbar));
    // The scroll area is in no layout, so it has to be resized along with its parent by hand.
    if (zoomedArea_) {
        zoomedArea_->setGeometry(pageArea_->rect());
    }
}

// The toolbar's height is added back because the engine expects a window height that includes it,
// while pageArea_ starts below it.
QSize PreviewWindow::workingAreaUnits() const {
    const int toolbar = units_.toPixelsY(kToolbarHeight);
    return QSize(floorUnits(pageArea_->width(), units_.pixelsPerUnitX()),
                 floorUnits(pageArea_->height() + toolbar, units_.pixelsPerUnitY()));
}

bool PreviewWindow::hasPage(int page) const {
    return page >= 1 && page <= pages_.count();
}

// The width for Page Width, less the vertical scroll bar if the fitted page will need one. The
// horizontal bar is off in that mode, so a page as wide as the whole area would be cut off at the
// right. A page of 800 by 1000 in an area of 600 by 500 would be 750 high; with a bar 17 wide it
// gets 583.
int PreviewWindow::zoomedWidthUnits() const {
    int room = pageArea_->width();
    if (naturalPixels_.width() > 0) {
        const double fittedHeight = naturalPixels_.height() * room / naturalPixels_.width();
        if (fittedHeight > pageArea_->height()) {
            room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        }
    }
    return floorUnits(std::max(0, room), units_.pixelsPerUnitX());
}

// The one place where engine state reaches the screen; run it after any engine action. It may be
// called at any time once the controls are bound and the page area is placed.
void PreviewWindow::refresh() {
    const QSize area = workingAreaUnits();
    const bool zoomed = engine_.zoomMode() != ZoomMode::NoZoom;
    const PreviewView& view =
        engine_.refresh(zoomed ? zoomedWidthUnits() : area.width(), area.height());
    if (view.zoomed) {
        showZoomedPage(view);
    } else {
        showThumbnails(view);
    }
    redisplayControls(view);
}

void PreviewWindow::showThumbnails(const PreviewView& view) {
    removeZoomedPage();
    // Otherwise the existing controls are kept and just given new places and pages.
    if (view.thumbnailsRebuilt) {
        removeThumbnails();
        for (std::size_t i = 0; i < view.thumbnails.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            // The box is made before its image, so the image lies on top of it and receives the
            // clicks.
            auto* box = new QFrame(pageArea_);
            box->setObjectName(QStringLiteral("thumbnailBox%1").arg(k));
            box->setFrameShape(QFrame::Box);
            box->setLineWidth(1);
            box->setAutoFillBackground(true);
            QPalette white = box->palette();
            white.setColor(QPalette::Window, Qt::white);
            white.setColor(QPalette::WindowText, Qt::black);
            box->setPalette(white);
            auto* image = new PageImageView(pageArea_);
            image->setObjectName(QStringLiteral("thumbnail%1").arg(k));
            // Captures the position, not the page: the engine works out the page from the current
            // one at the time of the click, so paging needs no new connection.
            connect(image, &PageImageView::clicked, this, [this, k] {
                engine_.clickThumbnail(k);
                refresh();
            });
            thumbnails_.push_back({box, image});
        }
    }
    for (std::size_t i = 0; i < thumbnails_.size() && i < view.thumbnails.size(); ++i) {
        const ThumbnailView& shown = view.thumbnails[i];
        const QRect place =
            units_.rect(shown.place.x, shown.place.y, shown.place.width, shown.place.height);
        Thumbnail& thumbnail = thumbnails_[i];
        thumbnail.box->setGeometry(place);
        thumbnail.image->setGeometry(place);
        // A place past the last page gets no source, so there is nothing to draw for it.
        thumbnail.image->setPage(shown.page, hasPage(shown.page) ? &pages_ : nullptr);
        // Needed for showing as well as hiding: a child added to a parent already on screen stays
        // hidden until it is shown.
        thumbnail.box->setVisible(shown.visible);
        thumbnail.image->setVisible(shown.visible);
    }
}

void PreviewWindow::showZoomedPage(const PreviewView& view) {
    removeThumbnails();
    // Made on entering the zoom and kept while paging or changing the factor, so the scroll
    // position can survive a refresh.
    if (!zoomedArea_) {
        zoomedArea_ = new QScrollArea(pageArea_);
        zoomedArea_->setObjectName(QStringLiteral("zoomedArea"));
        zoomedArea_->setAccessibleName(QStringLiteral("Zoomed page"));
        zoomedArea_->setFrameShape(QFrame::NoFrame);
        // The image keeps the size given below; a resizable widget would be stretched to fit the
        // area instead.
        zoomedArea_->setWidgetResizable(false);
        zoomedArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        zoomedArea_->setBackgroundRole(QPalette::Window);
        // Unfilled, the viewport lets the grey of the page area show around the page.
        zoomedArea_->viewport()->setAutoFillBackground(false);
        zoomedImage_ = new PageImageView;
        zoomedImage_->setObjectName(QStringLiteral("zoomedPage"));
        zoomedImage_->setAutoFillBackground(true);
        QPalette white = zoomedImage_->palette();
        white.setColor(QPalette::Window, Qt::white);
        zoomedImage_->setPalette(white);
        connect(zoomedImage_, &PageImageView::clicked, this, [this] {
            engine_.clickZoomedPage();
            refresh();
        });
        // The scroll area takes ownership of the image, which is why the image is made without a
        // parent and never deleted on its own.
        zoomedArea_->setWidget(zoomedImage_);
        zoomedArea_->setGeometry(pageArea_->rect());
        zoomedArea_->show();
    }
    zoomedArea_->setHorizontalScrollBarPolicy(view.horizontalScrollBar ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    // A page of 800 by 1000 pixels at a factor of 0.75 becomes 600 by 750; fractions are dropped.
    const QSize size(static_cast<int>(naturalPixels_.width() * view.zoomFactor),
                     static_cast<int>(naturalPixels_.height() * view.zoomFactor));
    // Compared before setPage below, which would make the two equal.
    const bool pageChanged = zoomedImage_->page() != view.zoomedPage;
    zoomedImage_->resize(size);
    zoomedImage_->setPage(view.zoomedPage, hasPage(view.zoomedPage) ? &pages_ : nullptr);
    zoomedImage_->setVisible(hasPage(view.zoomedPage));
    // A new page starts at its top left corner, while a resize or a new factor on the same page
    // does not send the reader back there.
    if (pageChanged) {
        zoomedArea_->verticalScrollBar()->setValue(0);
        zoomedArea_->horizontalScrollBar()->setValue(0);
    }
}

void PreviewWindow::removeThumbnails() {
    // Later, not now: a thumbnail's own click may be what removes it.
    for (Thumbnail& thumbnail : thumbnails_) {
        for (QWidget* control : {static_cast<QWidget*>(thumbnail.box.data()),
                                 static_cast<QWidget*>(thumbnail.image.data())}) {
            // Either pointer may already be null if its widget is gone.
            if (control) {
                // Hidden at once, because the deletion waits for the event loop and the old
                // control would otherwise stay visible over the new view.
                control->hide();
                control->deleteLater();
            }
        }
    }
    // Emptied now, so control() no longer finds controls that are waiting to be deleted.
    thumbnails_.clear();
}

void PreviewWindow::removeZoomedPage() {
    if (zoomedArea_) {
        zoomedArea_->hide();
        // Deferred, since a click on the zoomed image may be what brings us here.
        zoomedArea_->deleteLater();
        zoomedArea_ = nullptr;
        // The image goes with the scroll area that owns it, so both pointers are cleared together
        // and the next zoom makes a new pair.
        zoomedImage_ = nullptr;
    }
}

// Carries the engine's answer to the status bar, menus and boxes, including values the engine has
// clamped.
void PreviewWindow::redisplayControls(const PreviewView& view) {
    statusZone(2)->setText(QString::fromStdString(view.pageZone));
    statusZone(3)->setText(QString::fromStdString(view.zoomZone));
    if (!engine_.singlePage()) {
        menuItem(kItemNext)->setEnabled(view.nextEnabled);
        menuItem(kItemPrevious)->setEnabled(view.previousEnabled);
    }
    for (QAction* item : zoomItems_->actions()) {
        item->setChecked(zoomModeOfMenuNumber(item->data().toInt()) == engine_.zoomMode());
    }
    // Without the blockers, setValue would run the boxes' handlers in the middle of a refresh.
    // After a display change made while zoomed, for example, writing the across box would call
    // setAcross and drop the zoom that setDisplay had kept.
    const QSignalBlocker pageBlocker(pageBox_);
    const QSignalBlocker acrossBlocker(acrossBox_);
    const QSignalBlocker downBlocker(downBox_);
    pageBox_->setValue(engine_.currentPage());
    acrossBox_->setValue(engine_.across());
    downBox_->setValue(engine_.down());
}

}  // namespace velmora::reports::preview
