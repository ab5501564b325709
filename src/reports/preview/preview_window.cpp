#include "reports/preview/preview_window.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include <cmath>

#include "reports/preview/page_image_view.h"
#include "reports/preview/page_pictures.h"
#include "reports/preview/preview_controls.h"
#include "ui/bounded_spin_box.h"
#include "ui/fonts.h"
#include "ui/icons.h"

namespace velmora::reports::preview {

namespace {

const QColor kBackground(80, 80, 80);

QFont previewFont() {
    return ui::designFont(QLatin1String(ui::kMsSansSerif), 10);
}

double screenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Page 1's size at 100 percent, in pixels; nothing when there is no page 1 to read.
QSizeF measureFirstPage(const PageImageList& pages) {
    if (pages.empty()) {
        return {};
    }
    const std::optional<QPicture> first = loadPageImage(QString::fromStdString(pages.front()));
    if (!first) {
        return {};
    }
    return naturalSize(sheetOf(*first), screenDpiX(), screenDpiY());
}

QString numbered(const char* kind, int number) {
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(number);
}

int floorUnits(int pixels, double pixelsPerUnit) {
    return pixelsPerUnit > 0 ? static_cast<int>(std::floor(pixels / pixelsPerUnit)) : 0;
}

}  // namespace

PreviewWindow::PreviewWindow(const PageImageList& pages, QWidget* parent)
    : QMainWindow(parent),
      pages_(pages),
      units_(ui::DialogUnits::forFont(previewFont())),
      naturalPixels_(measureFirstPage(pages)),
      engine_(static_cast<int>(pages.size()), naturalPixels_.width() / units_.pixelsPerUnitX(),
              naturalPixels_.height() / units_.pixelsPerUnitY()) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setAccessibleName(QStringLiteral("Report Preview"));
    setFont(previewFont());
    setWindowFlags(windowFlags() & ~Qt::Window);
    setMinimumWidth(units_.toPixelsX(kMinimumWidth));

    pane_ = new QWidget(this);
    pane_->setObjectName(QStringLiteral("workingArea"));
    setCentralWidget(pane_);
    strip_ = new QWidget(pane_);
    strip_->setObjectName(QStringLiteral("toolbar"));
    strip_->setAccessibleName(QStringLiteral("Toolbar"));
    pageArea_ = new QWidget(pane_);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setAccessibleName(QStringLiteral("Pages of the report"));
    pageArea_->setAutoFillBackground(true);
    QPalette grey = pageArea_->palette();
    grey.setColor(QPalette::Window, kBackground);
    pageArea_->setPalette(grey);
    pane_->installEventFilter(this);

    buildMenu();
    buildToolbar(strip_);
    buildStatusBar();

    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    pageDown->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pageDown, &QShortcut::activated, this, &PreviewWindow::next);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    pageUp->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pageUp, &QShortcut::activated, this, &PreviewWindow::previous);

    if (engine_.singlePage()) {
        pageBox_->setEnabled(false);
        acrossBox_->setEnabled(false);
        downBox_->setEnabled(false);
        viewMenu_->menuAction()->setEnabled(false);
    } else {
        pageBox_->setMaximum(engine_.lastSelectablePage());
        const QString message = QString::fromStdString(engine_.pageBoxMessage());
        pageBox_->setStatusTip(message);
        pageBox_->setAccessibleDescription(message);
    }
    placePane();
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

// --- Building -------------------------------------------------------------------------------

void PreviewWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    const auto item = [this](QMenu* menu, const QString& text, int number, const QString& message,
                             auto action) {
        QAction* made = menu->addAction(text);
        made->setObjectName(numbered("item", number));
        made->setData(number);
        if (!message.isEmpty()) {
            made->setStatusTip(message);
        }
        connect(made, &QAction::triggered, this, action);
        return made;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    item(file, QStringLiteral("&Print"), kItemPrint, QStringLiteral("Print the report"),
         [this] { emit printChosen(); });
    file->addSeparator();
    item(file, QStringLiteral("E&xit"), kItemExit,
         QStringLiteral("Exit without printing the report"), [this] { emit exitChosen(); });

    viewMenu_ = bar->addMenu(QStringLiteral("&View"));
    viewMenu_->setObjectName(numbered("item", kMenuView));
    next_ = item(viewMenu_, QStringLiteral("&Next Page(s)"), kItemNext,
                 QStringLiteral("View the next page or pages of the report"), [this] { next(); });
    previous_ = item(viewMenu_, QStringLiteral("&Previous Page(s)"), kItemPrevious, QString(),
                     [this] { previous(); });
    previous_->setEnabled(false);
    viewMenu_->addSeparator();
    item(viewMenu_, QStringLiteral("&Jump to a page"), kItemJump,
         QStringLiteral("Jump to a specific page of the report"), [this] { emit jumpChosen(); });
    viewMenu_->addSeparator();
    item(viewMenu_, QStringLiteral("&Change Display"), kItemChangeDisplay,
         QStringLiteral("Change the number of pages displayed"),
         [this] { emit changeDisplayChosen(); });

    QMenu* zoom = bar->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(numbered("item", kMenuZoom));
    zoomItems_ = new QActionGroup(this);
    zoomItems_->setExclusive(true);
    const QStringList texts = {
        QStringLiteral("No &Zoom"),     QStringLiteral("Page &Width"),
        QStringLiteral("&50 Percent"),  QStringLiteral("&75 Percent"),
        QStringLiteral("&100 Percent"), QStringLiteral("&200 Percent"),
        QStringLiteral("&300 Percent"),
    };
    for (std::size_t i = 0; i < kZoomModes.size(); ++i) {
        const ZoomMode mode = kZoomModes[i];
        QAction* made = item(zoom, texts[static_cast<qsizetype>(i)], zoomMenuNumber(mode),
                             QString(), [this, mode] { setZoomMode(mode); });
        made->setCheckable(true);
        zoomItems_->addAction(made);
        // Separators after No Zoom and after Page Width.
        if (mode == ZoomMode::NoZoom || mode == ZoomMode::PageWidth) {
            zoom->addSeparator();
        }
    }
}

void PreviewWindow::buildToolbar(QWidget* strip) {
    const auto button = [this, strip](int number, int x, const char* icon, const QString& name,
                                      const QString& tip) {
        auto* made = new QToolButton(strip);
        made->setObjectName(numbered("control", number));
        made->setIcon(ui::icon(QLatin1String(icon)));
        made->setAccessibleName(name);
        made->setToolTip(tip);
        made->setAutoRaise(false);
        made->setFocusPolicy(Qt::StrongFocus);
        made->setGeometry(units_.rect(x, 2, 14, 14));
        const int side = std::max(8, made->height() - 6);
        made->setIconSize(QSize(side, side));
        return made;
    };
    connect(button(kButtonPrint, 3, "PRINT.ICO", QStringLiteral("Print"),
                   QStringLiteral("Print this report")),
            &QToolButton::clicked, this, [this] { emit printChosen(); });
    connect(button(kButtonExit, 19, "EXIT.ICO", QStringLiteral("Exit"),
                   QStringLiteral("Exit without printing the report")),
            &QToolButton::clicked, this, [this] { emit exitChosen(); });
    zoomButton_ = button(kButtonZoom, 37, "ZOOM.ICO", QStringLiteral("Zoom"),
                         QStringLiteral("Zoom in on a page of the report"));
    connect(zoomButton_, &QToolButton::clicked, this, &PreviewWindow::popUpZoomMenu);

    const auto box = [this, strip](int number, const char* prompt, int promptX, int boxX, int width,
                                   const char* picture, const QString& tip) {
        auto* label = new QLabel(QLatin1String(prompt), strip);
        label->setObjectName(numbered("prompt", number));
        label->move(units_.toPixels(QPoint(promptX, 4)));
        label->adjustSize();
        auto* spin = new ui::BoundedSpinBox(QLatin1String(picture), strip);
        spin->setObjectName(numbered("control", number));
        spin->setRange(1, 10);
        spin->setGeometry(units_.rect(boxX, 3, width, 12));
        QString name = label->text();
        name.remove(QLatin1Char('&')).remove(QLatin1Char(':'));
        spin->setAccessibleName(name);
        if (!tip.isEmpty()) {
            spin->setToolTip(tip);
        }
        label->setBuddy(spin);
        return spin;
    };
    pageBox_ = box(kPageBox, "&Page:", 60, 85, 33, "n4", QString());
    acrossBox_ = box(kAcrossBox, "&Across:", 123, 152, 20, "N2",
                     QStringLiteral("Select the number of thumbnails in a row"));
    downBox_ = box(kDownBox, "&Down:", 177, 202, 20, "n2",
                   QStringLiteral("Select the number of thumbnails in a column"));
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        engine_.goToPage(page);
        refresh();
    });
    connect(acrossBox_, &QSpinBox::valueChanged, this, [this](int across) {
        engine_.setAcross(across);
        refresh();
    });
    connect(downBox_, &QSpinBox::valueChanged, this, [this](int down) {
        engine_.setDown(down);
        refresh();
    });
}

void PreviewWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    const auto zone = [this, bar](const char* name, int width) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(name));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (width > 0) {
            label->setFixedWidth(units_.toPixelsX(width));
            bar->addPermanentWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        return label;
    };
    messageZone_ = zone("zone1", 0);
    pageZone_ = zone("zone2", kPageZoneWidth);
    zoomZone_ = zone("zone3", kZoomZoneWidth);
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

void PreviewWindow::setDisplay(int across, int down) {
    engine_.setDisplay(across, down);
    refresh();
}

void PreviewWindow::setZoomMode(ZoomMode mode) {
    engine_.setZoomMode(mode);
    refresh();
}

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
        action->setData(static_cast<int>(i + 1));
    }
    return menu;
}

void PreviewWindow::popUpZoomMenu() {
    QMenu* menu = makeZoomPopup(this);
    const QAction* chosen = menu->exec(zoomButton_->mapToGlobal(QPoint(0, zoomButton_->height())));
    const int selection = chosen ? chosen->data().toInt() : 0;
    menu->deleteLater();
    if (const std::optional<ZoomMode> mode = zoomModeOfPopupSelection(selection)) {
        setZoomMode(*mode);
    }
}

// --- Showing the pages ------------------------------------------------------------------------

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pane_ && event->type() == QEvent::Resize) {
        placePane();
        refresh();
    }
    return QMainWindow::eventFilter(watched, event);
}

void PreviewWindow::placePane() {
    const int stripHeight = units_.toPixelsY(kToolbarHeight);
    strip_->setGeometry(0, 0, pane_->width(), stripHeight);
    pageArea_->setGeometry(0, stripHeight, pane_->width(),
                           std::max(0, pane_->height() - stripHeight));
    if (zoomedArea_) {
        zoomedArea_->setGeometry(pageArea_->rect());
    }
}

QSize PreviewWindow::workingAreaUnits() const {
    return QSize(floorUnits(pane_->width(), units_.pixelsPerUnitX()),
                 floorUnits(pane_->height(), units_.pixelsPerUnitY()));
}

QString PreviewWindow::pagePath(int page) const {
    if (page < 1 || page > static_cast<int>(pages_.size())) {
        return {};
    }
    return QString::fromStdString(pages_[static_cast<std::size_t>(page - 1)]);
}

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
    if (view.thumbnailsRebuilt) {
        removeThumbnails();
        for (std::size_t i = 0; i < view.thumbnails.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            auto* box = new QFrame(pageArea_);
            box->setObjectName(numbered("control", kThumbnailBoxBase + k));
            box->setFrameShape(QFrame::Box);
            box->setLineWidth(1);
            box->setAutoFillBackground(true);
            QPalette white = box->palette();
            white.setColor(QPalette::Window, Qt::white);
            white.setColor(QPalette::WindowText, Qt::black);
            box->setPalette(white);
            auto* image = new PageImageView(pageArea_);
            image->setObjectName(numbered("control", kThumbnailImageBase + k));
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
        thumbnail.image->setPage(shown.page, pagePath(shown.page));
        thumbnail.box->setVisible(shown.visible);
        thumbnail.image->setVisible(shown.visible);
    }
}

void PreviewWindow::showZoomedPage(const PreviewView& view) {
    removeThumbnails();
    if (!zoomedArea_) {
        zoomedArea_ = new QScrollArea(pageArea_);
        zoomedArea_->setObjectName(QStringLiteral("zoomedArea"));
        zoomedArea_->setAccessibleName(QStringLiteral("Zoomed page"));
        zoomedArea_->setFrameShape(QFrame::NoFrame);
        zoomedArea_->setWidgetResizable(false);
        zoomedArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        zoomedArea_->setBackgroundRole(QPalette::Window);
        zoomedArea_->viewport()->setAutoFillBackground(false);
        zoomedImage_ = new PageImageView;
        zoomedImage_->setObjectName(numbered("control", kZoomedImage));
        zoomedImage_->setAutoFillBackground(true);
        QPalette white = zoomedImage_->palette();
        white.setColor(QPalette::Window, Qt::white);
        zoomedImage_->setPalette(white);
        connect(zoomedImage_, &PageImageView::clicked, this, [this] {
            engine_.clickZoomedPage();
            refresh();
        });
        zoomedArea_->setWidget(zoomedImage_);
        zoomedArea_->setGeometry(pageArea_->rect());
        zoomedArea_->show();
    }
    zoomedArea_->setHorizontalScrollBarPolicy(view.horizontalScrollBar ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    const QSize size(static_cast<int>(naturalPixels_.width() * view.zoomFactor),
                     static_cast<int>(naturalPixels_.height() * view.zoomFactor));
    const bool pageChanged = zoomedImage_->page() != view.zoomedPage;
    zoomedImage_->resize(size);
    zoomedImage_->setPage(view.zoomedPage, pagePath(view.zoomedPage));
    zoomedImage_->setVisible(!pagePath(view.zoomedPage).isEmpty());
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
            if (control) {
                control->hide();
                control->deleteLater();
            }
        }
    }
    thumbnails_.clear();
}

void PreviewWindow::removeZoomedPage() {
    if (zoomedArea_) {
        zoomedArea_->hide();
        zoomedArea_->deleteLater();
        zoomedArea_ = nullptr;
        zoomedImage_ = nullptr;
    }
}

void PreviewWindow::redisplayControls(const PreviewView& view) {
    pageZone_->setText(QString::fromStdString(view.pageZone));
    zoomZone_->setText(QString::fromStdString(view.zoomZone));
    if (!engine_.singlePage()) {
        next_->setEnabled(view.nextEnabled);
        previous_->setEnabled(view.previousEnabled);
    }
    for (QAction* item : zoomItems_->actions()) {
        item->setChecked(zoomModeOfMenuNumber(item->data().toInt()) == engine_.zoomMode());
    }
    const QSignalBlocker pageBlocker(pageBox_);
    const QSignalBlocker acrossBlocker(acrossBox_);
    const QSignalBlocker downBlocker(downBox_);
    pageBox_->setValue(engine_.currentPage());
    acrossBox_->setValue(engine_.across());
    downBox_->setValue(engine_.down());
}

}  // namespace velmora::reports::preview
