#pragma once
// "Warning!": reminds the user to close every data window, then starts the archiver to back
// up or restore the data files, as often as he presses.  Called on the frame's own thread, so
// the frame waits until it closes; it always hands back "cancelled".
//
//     call("warning", 0, ...);   // from the frame

#include "runtime/procedure.h"
#include "ui/window_builder.h"

namespace velmora::exchange {

class warning : public runtime::Procedure {
    Q_OBJECT

  public:
    warning();

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;

  private:
    void startAndStay(const QStringList& arguments);

    ui::DesignedWindow built_;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& backupWindowDesign();

}  // namespace velmora::exchange
