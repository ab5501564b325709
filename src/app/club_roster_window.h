#pragma once
// "Open Club Roster": a roster on a database server, named by its connection string and schema
// or chosen from those opened before, opened in a program process of its own.  Started on a
// thread of its own.
//
//     Procedure::start(std::make_unique<OpenClubRosterWindow>());

#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QLineEdit;
class QListWidget;

namespace velmora::app {

inline constexpr char kOpenClubRoster[] = "OpenClubRoster";

class OpenClubRosterWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    OpenClubRosterWindow();

    bool broughtForwardWhenChosenAgain() const override { return true; }

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;
    bool choosesOpeningFocus() const override { return true; }
    void onWindowOpened() override;

  private:
    void showRecent(int row);
    void openAndClose();
    void tell(const QString& text) const;

    ui::DesignedWindow built_;
    QLineEdit* serverEntry_ = nullptr;
    QLineEdit* schemaEntry_ = nullptr;
    QListWidget* recentList_ = nullptr;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& openClubRosterDesign();

}  // namespace velmora::app
