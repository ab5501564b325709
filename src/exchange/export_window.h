#pragma once
// "Velmora Data Export Information": shows where the roster will be exported and, on "Export
// File", rewrites that table from the whole roster in one go and closes.  Started on a thread
// of its own; it hands back "cancelled" whatever happens, since nobody waits for its answer.
//
//     Procedure::start(std::make_unique<WindowExportFile>());

#include <QString>

#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QPushButton;

namespace velmora::exchange {

class WindowExportFile : public runtime::Procedure {
    Q_OBJECT

  public:
    WindowExportFile();

    // The path the window shows: the current folder and the table's name, cut to its width.
    static QString pathText();

  protected:
    std::vector<data::FileId> dataFiles() const override { return {data::FileId::Roster}; }
    bool prepare() override;
    QWidget* createWindow() override;
    void beforeShow() override;
    void onWindowOpened() override;
    void onClosing() override;

  private:
    void exportAndClose();

    ui::DesignedWindow built_;
    QPushButton* exportButton_ = nullptr;
    bool exportFileUsed_ = false;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& exportWindowDesign();

}  // namespace velmora::exchange
