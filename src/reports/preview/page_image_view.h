#pragma once
// One page image on screen: a thumbnail or the zoomed page.  It has its page drawn only when it
// is painted and lets go of it when it is hidden or given another page, so a preview of a
// thousand pages holds no more pictures than it shows.  A left click (or Enter or Space when it
// has the focus) is its one action.

#include <QPicture>
#include <QString>
#include <QWidget>

#include <optional>

#include "reports/report_pages.h"

namespace velmora::reports::preview {

class PageImageView : public QWidget {
    Q_OBJECT

  public:
    explicit PageImageView(QWidget* parent = nullptr);
    ~PageImageView() override;

    // The page number (for its accessible name and the drawing) and the pages it is one of;
    // the picture held so far is let go when the page changes.  No pages: a blank sheet.
    void setPage(int page, ReportPages* pages);
    int page() const { return page_; }
    bool holdsPicture() const { return picture_.has_value(); }

    // How many pictures all page image views hold at this moment.
    static int picturesHeld();

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void letGo();

    int page_ = 0;
    ReportPages* pages_ = nullptr;
    std::optional<QPicture> picture_;
    bool unreadable_ = false;
};

}  // namespace velmora::reports::preview
