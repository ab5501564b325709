#pragma once
// A browse window: the engine (BrowseList) with its list control and buttons, laid out as
// designed, on the procedure base of the application.  Every browse of the program is this
// one procedure with its BrowseSpec and its design; started from the menu it browses, called
// with RequestSelect it picks a record and leaves it in the file's record buffer.
//
//     Procedure::start(makeBrowseroadname(), 50000);                    // from the menu
//     caller.call("Browseroadname", RequestSelect, [](CallResult r) { ... });

#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "browse/browse_list.h"
#include "browse/browse_ports.h"
#include "browse/browse_spec.h"
#include "runtime/procedure.h"
#include "ui/resizer.h"

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace velmora::browse {

class ListControl;

struct BrowseButtonDesign {
    BrowseControl control = NoControl;
    const char* text = "";
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    int points = 0;                           // 0: the window's font
    bool bold = false;
    const char* icon = nullptr;
};

// An entry that shows a field of the record buffer.
struct BrowseEntryDesign {
    int field = 0;
    const char* name = "";  // what it is called for the screen reader
    int x = 0, y = 0, width = 0, height = 0;
};

// A picture drawn to fit its place.
struct BrowsePictureDesign {
    const char* picture = "";  // "STEAMTRN.JPG"
    const char* name = "";     // what it is called for the screen reader
    int x = 0, y = 0, width = 0, height = 0;
};

struct BrowseWindowDesign {
    const char* title = "";
    int width = 0, height = 0;
    // Resizable windows follow the resizer and keep their designed size as the minimum.
    bool resizable = true;
    int listX = 0, listY = 0, listWidth = 0, listHeight = 0;
    const char* listName = "";  // the list's purpose, for the screen reader
    const char* listStatusText = "Browsing Records";
    std::vector<BrowseButtonDesign> buttons;
    std::vector<BrowseEntryDesign> entries;
    std::vector<BrowsePictureDesign> pictures;
    bool statusBar = false;
    const char* updateForm = "";  // the procedure the browse calls to insert, change, delete
};

class BrowseWindow : public runtime::Procedure,
                     private BrowseWindowPort,
                     private ToolbarPort,
                     private UpdateFormPort {
    Q_OBJECT

  public:
    BrowseWindow(BrowseSpec spec, BrowseWindowDesign design);
    ~BrowseWindow() override;

    const BrowseSpec& spec() const { return spec_; }
    bool drivesToolbar() const override { return true; }
    const BrowseWindowDesign& design() const { return design_; }
    // Null before the window exists.
    BrowseList* engine() const { return engine_.get(); }
    ListControl* list() const { return list_; }
    QPushButton* button(BrowseControl control) const;
    const std::vector<QLineEdit*>& entries() const { return entries_; }
    // The last right-click menu, as the engine built it.
    const std::string& lastMenuText() const { return lastMenu_; }

  protected:
    std::vector<data::FileId> dataFiles() const override { return {spec_.file}; }
    QWidget* createWindow() override;
    void beforeRestore() override;
    void afterRestore() override;
    void onWindowOpened() override;
    void onGainedFocus() override;
    void redisplay() override;
    void onToolbarCommand(int control) override;
    void onClosing() override;

  private:
    QPushButton* makeButton(QWidget* window, const BrowseButtonDesign& design);
    void handle(const BrowseEvent& event);
    void showStatusText() const;

    // BrowseWindowPort
    void post(const BrowseEvent& event) override;
    void postCloseWindow() override;
    void setButtonEnabled(BrowseControl button, bool enabled) override;
    void redisplayWindow() override { refresh(); }
    void setBusy(bool busy) override;
    int popupMenu(const std::string& menuText) override;
    void rejectInput(int32_t control) override;
    void applyResize() override;
    void releaseResize() override;
    void contextHelp() override;
    bool acceptAllInProgress() const override { return false; }
    // ToolbarPort
    void setEnabled(int32_t control, bool enabled) override;
    bool isEnabled(int32_t control) const override;
    void setToolTip(int32_t control, const std::string& toolTip) override;
    // UpdateFormPort
    void callUpdateForm(int32_t request) override;

    BrowseSpec spec_;
    BrowseWindowDesign design_;
    std::unique_ptr<BrowseList> engine_;
    ListControl* list_ = nullptr;
    std::map<int32_t, QPointer<QPushButton>> buttons_;
    std::vector<QLineEdit*> entries_;
    QStatusBar* statusBar_ = nullptr;
    ui::WindowResizer resizer_;
    std::string lastMenu_;
    int busy_ = 0;
    bool opened_ = false;
};

// The four lookup browses and their registration by name (for the frame's menu, the model
// form and the roster browses).
std::unique_ptr<runtime::Procedure> makeBrowseroadname();
std::unique_ptr<runtime::Procedure> makeBrowserrcat();
std::unique_ptr<runtime::Procedure> makeBrowsescales();
std::unique_ptr<runtime::Procedure> makeViewUser();
// Registers these and the roster browses (roster_browse_windows.h).
void registerBrowseProcedures();

}  // namespace velmora::browse
