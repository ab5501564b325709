#pragma once
// "Export Roster to CSV": every model of the roster as a CSV file for spreadsheets, in the
// order of the key chosen, into the file chosen, under a progress window with Cancel.  The file
// is written beside its name and put in its place whole.  Started on a thread of its own.
//
//     Procedure::start(std::make_unique<ExportRosterCsvWindow>());

#include <QString>

#include "data/message_boxes.h"
#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QComboBox;
class QLineEdit;

namespace velmora::exchange {

class ExportRosterCsvWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    ExportRosterCsvWindow();

    // The key the export follows for each choice of the order, -1 for record order.
    static int keyOfChoice(int choice);

    // Chosen again from the menu while open, the window comes forward.
    bool broughtForwardWhenChosenAgain() const override { return true; }

  protected:
    std::vector<data::FileId> dataFiles() const override { return {data::FileId::Roster}; }
    QWidget* createWindow() override;
    void beforeShow() override;
    bool choosesOpeningFocus() const override { return true; }
    void onWindowOpened() override;
    bool closingCheck() override;

  private:
    void browse();
    void exportAndClose();
    void tell(data::MessageIcon icon, const std::string& text) const;

    ui::DesignedWindow built_;
    QComboBox* keyChoice_ = nullptr;
    QLineEdit* fileEntry_ = nullptr;
    bool writing_ = false;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& exportRosterCsvDesign();

}  // namespace velmora::exchange
