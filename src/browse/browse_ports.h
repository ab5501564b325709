#pragma once
// How the browse engine reaches what is not its own: the list control, the window around it,
// the frame's toolbar and the file's update form.  The windows implement these over widgets;
// tests implement them over plain state (a list of a chosen height, a scripted form).

#include <cstdint>
#include <string>

#include "browse/browse_events.h"

namespace velmora::browse {

class ListPort {
  public:
    virtual ~ListPort() = default;
    // How many rows the list shows at its present size.
    virtual int visibleRows() const = 0;
    // The highlighted row, 1-based; 0 when none.
    virtual int selectedRow() const = 0;
    virtual void selectRow(int row) = 0;
    // The engine's page changed: show it.
    virtual void pageChanged() = 0;
    // The thumb, 0..100, or 101 for a record after the last stop.
    virtual void setThumb(int position) = 0;
    virtual bool scrollBarVisible() const = 0;
    virtual void setScrollBarVisible(bool visible) = 0;
    virtual void focus() = 0;
};

class BrowseWindowPort {
  public:
    virtual ~BrowseWindowPort() = default;
    // Queues an event for the browse, handled after the present one.
    virtual void post(const BrowseEvent& event) = 0;
    // Asks the window to close (the browse's exit steps follow).
    virtual void postCloseWindow() = 0;
    virtual void setButtonEnabled(BrowseControl button, bool enabled) = 0;
    // Shows every control from its variables (the entries show the record buffer).
    virtual void redisplayWindow() = 0;
    // Whether the window is in the middle of checking all its entries at once.
    virtual bool acceptAllInProgress() const { return false; }
    virtual void setBusy(bool busy) = 0;
    // Shows the right-click menu at the mouse and returns the chosen item, counting the items
    // that are not separators from 1; 0 when the menu was dismissed.
    virtual int popupMenu(const std::string& menuText) = 0;
    // A control refused its input: beep, show it again and give it the focus.
    virtual void rejectInput(int32_t control) = 0;
    virtual void applyResize() = 0;
    virtual void releaseResize() = 0;
    // The context help for the window (the F1 key).
    virtual void contextHelp() = 0;
};

class ToolbarPort {
  public:
    virtual ~ToolbarPort() = default;
    virtual void setEnabled(int32_t control, bool enabled) = 0;
    virtual bool isEnabled(int32_t control) const = 0;
    virtual void setToolTip(int32_t control, const std::string& toolTip) = 0;
    virtual std::string toolTip(int32_t control) const = 0;
    virtual void redisplayToolbar() {}
};

class UpdateFormPort {
  public:
    virtual ~UpdateFormPort() = default;
    // Calls the file's update form with `request` in CallRequest and NavigationRequest 0.  The
    // form's CallResponse and NavigationRequest come back through BrowseList::formReturned,
    // at once or later.
    virtual void callUpdateForm(int32_t request) = 0;
};

struct BrowsePorts {
    ListPort* list = nullptr;
    BrowseWindowPort* window = nullptr;
    ToolbarPort* toolbar = nullptr;
    UpdateFormPort* form = nullptr;
};

}  // namespace velmora::browse
