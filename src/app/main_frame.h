#pragma once
// Main, the application frame: a multiple-document window with the menu, the toolbar that the
// browses and forms drive, and a status bar of four zones.  It keeps RRUSER open for its whole
// life, shows the splash when it opens, and closes every other window before it closes itself.
//
//     Procedure::startOnFirstThread(std::make_unique<Main>());
//
// Menu items that start or call a procedure find it in the ProcedureRegistry by name; an item
// whose procedure is not registered is disabled, and enabled as soon as it is registered.

#include <QPointer>
#include <QString>

#include <map>
#include <vector>

#include "app/frame_menu.h"
#include "runtime/data_folder_holder.h"
#include "runtime/procedure.h"
#include "runtime/status_text.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMdiArea;
class QToolBar;
class QToolButton;

namespace velmora::app {

class BackdropArea;
class WindowMessages;

class Main : public runtime::Procedure,
             public runtime::StatusTextPort,
             public runtime::DataFolderHolder {
    Q_OBJECT

  public:
    Main();
    ~Main() override;

    // The frame that is open now; null before it opens and after it has closed.
    static Main* instance();

    QMainWindow* frameWindow() const;
    QMdiArea* mdiArea() const;
    QToolBar* toolBar() const { return toolBar_; }
    // The toolbar's control with that number: a button, or the help text for ToolbarHelp.
    QWidget* toolbarControl(int control) const;
    // The item of the menu table with this text (access-key marks included), or null.
    QAction* menuAction(const QString& text) const;
    // Zone 1 to 4 of the status bar.  Zone 3 names the data folder the program works on.
    static constexpr int kDataFolderZone = 3;
    QLabel* statusZone(int zone) const;
    // The windows' messages reach zone 1 through runtime::showStatusText.
    void setStatusText(int zone, const QString& text) override;
    void setWindowStatusText(const QWidget* window, const QString& text) override;
    // A restore started from the backup window: every other window closes, then the frame's
    // own files; afterwards the frame opens its files again.
    bool letGoOfDataFolder() override;
    void takeDataFolderBack() override;

    // The thread number of the splash the frame will close on the first accepted event; 0
    // when it has none (not started yet, or already told to close).
    int splashThread() const { return splashThread_; }

  protected:
    std::vector<data::FileId> dataFiles() const override;
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void onWindowOpened() override;
    bool closingCheck() override;
    void onClosing() override;
    void showWaiting(bool waiting) override;
    void blockInputForBox(bool blocked) override;

  private:
    static std::vector<runtime::Procedure*> runningProcedures();
    static bool anyWindowDrivesToolbar();
    // A procedure of that name that is to be brought forward rather than started again.
    static runtime::Procedure* runningToBringForward(const QString& procedure);
    void resetToolbarWhenUndriven();
    void fitDocuments();
    bool closeOtherWindows();
    void buildMenus();
    void addMenuEntries(QMenu* menu, const std::vector<MenuEntry>& entries);
    void buildToolbar();
    void buildStatusBar();
    void showDataFolder();
    void updateMenuStates();
    void updateToolbarControl(int control);
    void updateWindowList();

    // Something was chosen in the frame (a menu item or a control).
    void accepted();
    void carryOut(const MenuEntry& entry);
    void toolbarPressed(int control);
    void printSetup();
    void editCommand(const char* slot);
    void arrangeIcons();

    QMainWindow* frame_ = nullptr;
    BackdropArea* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    std::vector<QAction*> windowListActions_;
    std::map<int, QWidget*> toolbarControls_;
    std::vector<QLabel*> statusZones_;
    WindowMessages* messages_ = nullptr;
    std::map<QString, QAction*> actionsByText_;
    // Items that start or call a procedure, by the procedure's name.
    std::multimap<QString, QAction*> procedureActions_;
    int splashThread_ = 0;
};

}  // namespace velmora::app
