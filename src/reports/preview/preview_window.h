#pragma once
// The "Report Preview" window: menu, toolbar and status bar around the page area, which shows
// the report's pages as thumbnails or one page zoomed, as the engine says after every action.
// What leaves the window (Print, Exit) and the two small windows it opens (jump and display)
// are its procedure's business; the window only says that they were chosen.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <vector>

#include "reports/page_image_list.h"
#include "reports/preview/preview_engine.h"
#include "ui/dialog_units.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace velmora::ui {
class BoundedSpinBox;
}

namespace velmora::reports::preview {

class PageImageView;

class PreviewWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int kMinimumWidth = 315;  // dialog units
    static constexpr int kPageZoneWidth = 90;
    static constexpr int kZoomZoneWidth = 70;

    explicit PreviewWindow(const PageImageList& pages, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PreviewEngine& engine() const { return engine_; }
    const ui::DialogUnits& units() const { return units_; }
    // The page area's size in dialog units, the toolbar included.
    QSize workingAreaUnits() const;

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
    void exitChosen();
    void jumpChosen();
    void changeDisplayChosen();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenu();
    void buildToolbar(QWidget* strip);
    void buildStatusBar();
    void refresh();
    void showThumbnails(const PreviewView& view);
    void showZoomedPage(const PreviewView& view);
    void removeThumbnails();
    void removeZoomedPage();
    void placePane();
    void redisplayControls(const PreviewView& view);
    QString pagePath(int page) const;
    // The room the zoomed page has across, in dialog units: the window's width, less the
    // vertical scroll bar when the page at that width is taller than the window.
    int zoomedWidthUnits() const;

    PageImageList pages_;
    ui::DialogUnits units_;
    QSizeF naturalPixels_;
    PreviewEngine engine_;

    QWidget* pane_ = nullptr;
    QWidget* strip_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* next_ = nullptr;
    QAction* previous_ = nullptr;
    QActionGroup* zoomItems_ = nullptr;
    QToolButton* zoomButton_ = nullptr;
    ui::BoundedSpinBox* pageBox_ = nullptr;
    ui::BoundedSpinBox* acrossBox_ = nullptr;
    ui::BoundedSpinBox* downBox_ = nullptr;
    QLabel* messageZone_ = nullptr;
    QLabel* pageZone_ = nullptr;
    QLabel* zoomZone_ = nullptr;

    struct Thumbnail {
        QPointer<QFrame> box;
        QPointer<PageImageView> image;
    };
    std::vector<Thumbnail> thumbnails_;
    QPointer<QScrollArea> zoomedArea_;
    QPointer<PageImageView> zoomedImage_;
};

}  // namespace velmora::reports::preview
