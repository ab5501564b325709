#pragma once
// "Warning!": reminds the user to close every data window, then starts the archiver to back
// up or restore the data files.  Every press of "Backup Data Files" starts another archiver.
// A restore cannot replace the files under a program that has them open, this one included:
// "Restore Data Files" first closes the program's windows (asking about unsaved forms, as
// closing the program does) and its files, runs the archiver, waits for it to end, and then
// the frame opens its files again on what the archiver left.  Other programs on the folder
// still make the archiver wait.  Called on the frame's own thread, so the frame waits until
// it closes; it always hands back "cancelled".
//
//     call("warning", 0, ...);   // from the frame

#include <QPointer>

#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QProcess;
class QPushButton;

namespace velmora::exchange {

class warning : public runtime::Procedure {
    Q_OBJECT

  public:
    warning();

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;
    // Not while the archiver restores: the files come back when it has ended.
    bool closingCheck() override;

  private:
    void startAndStay(const QStringList& arguments);
    void restore();
    void restoreEnded();
    void showRestoring(bool restoring);

    ui::DesignedWindow built_;
    std::vector<QPushButton*> buttons_;  // backup, restore, close
    QPointer<QProcess> restoring_;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& backupWindowDesign();

}  // namespace velmora::exchange
