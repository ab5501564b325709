#pragma once
// "About Velmora": the product name and what the program does, with a Close button.

#include "runtime/procedure.h"
#include "ui/window_builder.h"

namespace velmora::app {

class About : public runtime::Procedure {
    Q_OBJECT

  public:
    // The four lines of the description, as they are broken on the window.
    static const char* const kLines[4];

    About();

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;

  private:
    ui::DesignedWindow built_;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& aboutWindowDesign();

}  // namespace velmora::app
