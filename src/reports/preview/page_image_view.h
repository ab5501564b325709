#pragma once
// One page image on screen: a thumbnail or the zoomed page.  It reads its page image only when
// it is painted and lets go of it when it is hidden or given another page, so a preview of a
// thousand pages holds no more pictures than it shows.  A left click (or Enter or Space when it
// has the focus) is its one action.

#include <QPicture>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmora::reports::preview {

class PageImageView : public QWidget {
    Q_OBJECT

  public:
    explicit PageImageView(QWidget* parent = nullptr);
    ~PageImageView() override;

    // The page number (for its accessible name) and the page image's file; the picture held
    // so far is let go when the file changes.
    void setPage(int page, const QString& path);
    int page() const { return page_; }
    const QString& path() const { return path_; }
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
    QString path_;
    std::optional<QPicture> picture_;
    bool unreadable_ = false;
};

}  // namespace velmora::reports::preview
