#pragma once
// The splash shown while the frame opens: the product name, the version and the emblem.  It
// closes itself after a minute, on a click or double click of the left button or a click of
// the right one, or when the user chooses anything in the frame.

#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QTimer;

namespace velmora::app {

class SplashScreen : public runtime::Procedure {
    Q_OBJECT

  public:
    static constexpr int kTimeoutMs = 60 * 1000;

    SplashScreen();

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;
    void afterRestore() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ui::DesignedWindow built_;
    QTimer* timer_ = nullptr;
    bool listening_ = false;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& splashScreenDesign();

}  // namespace velmora::app
