#pragma once
// The preview's two small windows, each a procedure called on the preview's thread, so that
// the preview waits for it without an event loop of its own and the program's other windows
// stay usable meanwhile.
//
// "Jump to a Report Page" hands back the page chosen with OK (ResponseCompleted); Cancel or
// the close box leave it alone (ResponseCancelled).  "Change the Report Display" works on the
// preview's across and down directly: whatever they hold when it closes, by OK or otherwise,
// stays.

#include <memory>

#include "runtime/procedure.h"
#include "ui/window_builder.h"

namespace velmora::ui {
class BoundedSpinBox;
}

namespace velmora::reports::preview {

class JumpWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    // Opens on `page`, of 1 to `lastPage`; `chosen` receives the page taken with OK.
    JumpWindow(int page, int lastPage, std::shared_ptr<int> chosen);

    ui::BoundedSpinBox* pageBox() const { return pageBox_; }

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    bool remembersPosition() const override { return false; }
    void beforeShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void accept();

    int page_;
    int lastPage_;
    std::shared_ptr<int> chosen_;
    ui::DesignedWindow built_;
    ui::BoundedSpinBox* pageBox_ = nullptr;
};

struct ThumbnailGrid {
    int across = 1;
    int down = 1;
};

class DisplayWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    explicit DisplayWindow(std::shared_ptr<ThumbnailGrid> grid);

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    bool remembersPosition() const override { return false; }
    void beforeShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::shared_ptr<ThumbnailGrid> grid_;
    ui::DesignedWindow built_;
};

}  // namespace velmora::reports::preview
