#pragma once
// The "Report Preview" window: menu, toolbar and status bar as its table gives them (built by
// the window builder), around the page area, which shows the report's pages as thumbnails or
// one page zoomed, as the engine says after every action.
// What leaves the window (Print, Exit) and the two small windows it opens (jump and display)
// are its procedure's business; the window only says that they were chosen.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "reports/page_image_list.h"
#include "reports/preview/preview_engine.h"
#include "reports/report_pages.h"
#include "ui/dialog_units.h"
#include "ui/window_builder.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QResizeEvent;
class QScrollArea;

namespace velmora::ui {
class BoundedSpinBox;
}

namespace velmora::reports::preview {

class PageImageView;

class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    // `pages` must outlive the window; each page is drawn while it is shown.
    explicit PreviewWindow(ReportPages& pages, QWidget* parent = nullptr);
    // Pages written as files; `files` must outlive the window.
    explicit PreviewWindow(const PageImageList& files, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PreviewEngine& engine() const { return engine_; }
    const ui::DialogUnits& units() const { return units_; }
    // The window's working area (below the menu bar, above the status bar, the toolbar
    // included) in dialog units.
    QSize workingAreaUnits() const;

    // Controls by number: the table's (17 to 22), the thumbnails' boxes and pages (104 to
    // 303) and the zoomed page (102); menu items by number (2 to 16); status zones 1 to 3.
    QWidget* control(int number) const;
    QAction* menuItem(int number) const;
    QLabel* statusZone(int zone) const;

    // What the jump and display windows hand back.
    void jumpTo(int page);
    void setDisplay(int across, int down);
    void setZoomMode(ZoomMode mode);
    // Next and Previous, as the menu and PgDn / PgUp do them.
    void next();
    void previous();
    // The zoom button's pop-up menu at the button; nothing changes when it is dismissed.
    void popUpZoomMenu();

    // The pop-up menu as it is about to be shown, for a look before it opens.
    QMenu* makeZoomPopup(QWidget* parent) const;

  signals:
    void printChosen();
    void saveAsPdfChosen();
    void exitChosen();
    void jumpChosen();
    void changeDisplayChosen();

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void bindMenu();
    void bindToolbar();
    void refresh();
    void showThumbnails(const PreviewView& view);
    void showZoomedPage(const PreviewView& view);
    void removeThumbnails();
    void removeZoomedPage();
    void placePageArea();
    void redisplayControls(const PreviewView& view);
    PreviewWindow(ReportPages* pages, std::unique_ptr<ReportPages> own, QWidget* parent);
    bool hasPage(int page) const;
    // The room the zoomed page has across, in dialog units: the window's width, less the
    // vertical scroll bar when the page at that width is taller than the window.
    int zoomedWidthUnits() const;

    std::unique_ptr<ReportPages> ownPages_;
    ReportPages& pages_;
    ui::DesignedWindow built_;
    ui::DialogUnits units_;
    QSizeF naturalPixels_;
    PreviewEngine engine_;

    QWidget* pageArea_ = nullptr;
    QActionGroup* zoomItems_ = nullptr;
    QWidget* zoomButton_ = nullptr;
    ui::BoundedSpinBox* pageBox_ = nullptr;
    ui::BoundedSpinBox* acrossBox_ = nullptr;
    ui::BoundedSpinBox* downBox_ = nullptr;

    struct Thumbnail {
        QPointer<QFrame> box;
        QPointer<PageImageView> image;
    };
    std::vector<Thumbnail> thumbnails_;
    QPointer<QScrollArea> zoomedArea_;
    QPointer<PageImageView> zoomedImage_;
};

}  // namespace velmora::reports::preview
