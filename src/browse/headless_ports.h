#pragma once
// Ports for running a browse without a screen: a list of a fixed height, a window that keeps
// what the browse posts in a queue, and a toolbar that is plain state.  The tests and the
// benchmark drive the engine through these; run() hands the queued events back to the browse
// in order, as the window system would.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browse/browse_ports.h"

namespace velmora::browse {

class BrowseList;

class HeadlessList : public ListPort {
  public:
    int rows = 20;
    int selected = 0;
    bool scrollBar = false;
    int thumb = -1;
    int focused = 0;

    // How often the list was handed a new page.
    int pagesShown = 0;

    int visibleRows() const override { return rows; }
    int selectedRow() const override { return selected; }
    void selectRow(int row) override { selected = row; }
    // As a list control does, it forgets its highlight with the old page.
    void pageChanged() override {
        ++pagesShown;
        selected = 0;
    }
    void setThumb(int position) override { thumb = position; }
    bool scrollBarVisible() const override { return scrollBar; }
    void setScrollBarVisible(bool visible) override { scrollBar = visible; }
    void focus() override { ++focused; }
};

class HeadlessWindow : public BrowseWindowPort {
  public:
    std::deque<BrowseEvent> posted;
    int closesPosted = 0;
    std::map<int, bool> buttons;
    // Answers to the right-click menus, in turn (0 dismisses); every menu shown is kept.
    std::deque<int> menuAnswers;
    std::vector<std::string> menus;
    // Runs while a menu is open, as the events a real menu's own loop delivers.
    std::function<void()> whileMenuOpen;
    int helps = 0;
    int redisplays = 0;

    void post(const BrowseEvent& event) override { posted.push_back(event); }
    void postCloseWindow() override { ++closesPosted; }
    void setButtonEnabled(BrowseControl button, bool enabled) override {
        buttons[button] = enabled;
    }
    void redisplayWindow() override { ++redisplays; }
    void setBusy(bool) override {}
    int popupMenu(const std::string& menuText) override;
    void rejectInput(int32_t) override {}
    void applyResize() override {}
    void releaseResize() override {}
    void contextHelp() override { ++helps; }

    // Hands every queued event to `browse`, and what it posts meanwhile; returns how many.
    int run(BrowseList& browse);
};

class HeadlessToolbar : public ToolbarPort {
  public:
    std::map<int32_t, bool> enabled;
    std::map<int32_t, std::string> tips;
    // Calls that set something, however many in all.
    int enabledSets = 0;
    int tipSets = 0;

    void setEnabled(int32_t control, bool on) override {
        enabled[control] = on;
        ++enabledSets;
    }
    bool isEnabled(int32_t control) const override;
    void setToolTip(int32_t control, const std::string& tip) override {
        tips[control] = tip;
        ++tipSets;
    }
    std::string toolTip(int32_t control) const override;
};

}  // namespace velmora::browse
