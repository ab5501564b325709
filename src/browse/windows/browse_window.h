#pragma once
// A browse window: the engine (BrowseList) with its list control and buttons, built from its
// window design, on the procedure base of the runtime.  Every browse of the program is this
// one procedure with its BrowseSpec and its design; started from the menu it browses, called
// with RequestSelect it picks a record and leaves it in the file's record buffer.  In the
// design the list is the control named "list", each button carries its BrowseControl as its
// number, and entries show the record field they name.
//
//     Procedure::start(makeBrowseroadname());                    // from the menu
//     caller.call("Browseroadname", RequestSelect, [](CallResult r) { ... });

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "browse/browse_list.h"
#include "browse/browse_ports.h"
#include "browse/browse_spec.h"
#include "browse/roster_ranges.h"
#include "runtime/procedure.h"
#include "ui/window_builder.h"
#include "ui/window_design.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velmora::browse {

class FoundModels;
class ListControl;
class ModelPhotoTip;

// What a browse with tabs and chosen ranges (the roster browses) adds to the plain window; the
// default is a browse of its own file alone.  The ranges themselves come from the BrowseSpec's
// sort orders.
struct BrowseWindowParts {
    // The sheet whose current tab (the first is 1) is the sort order in force.
    const char* sheet = nullptr;
    // The tab the window opens on; the first refresh shows that tab's range from its start.
    int openingTab = 1;
    // A button that lets the user choose the range value of sort order `sort` through a lookup
    // browse in select mode; whatever the lookup leaves in its buffer becomes the window's
    // choice, taken at the refresh after it.
    struct Choose {
        const char* control;
        const char* procedure;
        int sort = 1;
    };
    std::vector<Choose> choose;
    // A button that prints the list of sort order `sort`: the report, started on a thread of
    // its own with the window's choice in the shared buffer.
    struct Print {
        const char* control;
        const char* report;
        int sort = 1;
    };
    std::vector<Print> print;
    // A text that shows a field of the window's choice from a lookup file (the chosen
    // railroad's name), or of that file's record buffer when the window ranges over none.
    struct Shown {
        const char* control;
        data::FileId file;
        int field;
    };
    std::vector<Shown> shown;
    // The highlighted model's first photo in a tip beside its row (a browse of ROSTER).
    bool photoTip = false;
};

// A search box: Enter searches for its words, and the list starts again at the first model
// found; the note says how many were found or why the words cannot be searched, the text under
// the box how to search.
struct FindBox {
    const char* entry = nullptr;
    const char* note = nullptr;
    const char* syntax = nullptr;  // none: the box's tip tells how to search
    std::shared_ptr<FoundModels> found;
    bool focusOnOpening = false;  // the window opens ready for the words
};

class BrowseWindow : public runtime::Procedure,
                     private BrowseWindowPort,
                     private ToolbarPort,
                     private UpdateFormPort {
    Q_OBJECT

  public:
    BrowseWindow(BrowseSpec spec, const ui::WindowDesign& design, BrowseWindowParts parts = {},
                 FindBox find = {});
    ~BrowseWindow() override;

    const BrowseSpec& spec() const { return spec_; }
    bool drivesToolbar() const override { return true; }
    const ui::WindowDesign& design() const { return design_; }
    // Null before the window exists.
    BrowseList* engine() const { return engine_.get(); }
    ListControl* list() const { return list_; }
    // Null unless the window shows the highlighted model's photo.
    ModelPhotoTip* photoTip() const { return photoTip_; }
    QPushButton* button(BrowseControl control) const;
    const std::vector<QLineEdit*>& entries() const { return entries_; }
    // The last right-click menu, as the engine built it.
    const std::string& lastMenuText() const { return lastMenu_; }

  protected:
    std::vector<data::FileId> dataFiles() const override {
        return spec_.files.empty() ? std::vector<data::FileId>{spec_.file} : spec_.files;
    }
    QWidget* createWindow() override;
    void beforeRestore() override;
    void afterRestore() override;
    void onWindowOpened() override;
    bool choosesOpeningFocus() const override { return true; }
    void onGainedFocus() override;
    void redisplay() override;
    void onToolbarCommand(int control) override;
    void onClosing() override;

  private:
    void handle(const BrowseEvent& event);
    void showStatusText() const;
    void makeRangeHooks();
    void bindParts();
    void enablePrintButtons();
    void bindFindBox();
    void showFound();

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
    std::string toolTip(int32_t control) const override;
    // UpdateFormPort
    void callUpdateForm(int32_t request) override;

    BrowseSpec spec_;
    const ui::WindowDesign& design_;
    BrowseWindowParts parts_;
    FindBox find_;
    ui::DesignedWindow built_;
    std::unique_ptr<RosterRangeHooks> hooks_;
    QTabWidget* sheet_ = nullptr;
    std::vector<std::pair<QPointer<QPushButton>, QString>> printButtons_;
    std::vector<std::pair<QLabel*, BrowseWindowParts::Shown>> shown_;
    std::unique_ptr<BrowseList> engine_;
    ListControl* list_ = nullptr;
    ModelPhotoTip* photoTip_ = nullptr;
    std::map<int32_t, QPointer<QPushButton>> buttons_;
    std::vector<QLineEdit*> entries_;
    std::vector<int> entryFields_;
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
