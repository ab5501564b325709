/*
 * Answers a browse's menus from a queue, feeds its posted events back to it and looks up toolbar
 * state, all without a screen.
 */
#include "browse/headless_ports.h"

#include "browse/browse_list.h"

namespace velmora::browse {

int HeadlessWindow::popupMenu(const std::string& menuText) {
    menus.push_back(menuText);
    // Runs before the answer is taken, so it can still queue one.
    if (whileMenuOpen) {
        whileMenuOpen();
    }
    if (menuAnswers.empty()) {
        return 0;
    }
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

int HeadlessWindow::run(BrowseList& browse) {
    // A browse that kept posting to itself would be a fault; stop rather than spin.
    constexpr int kLimit = 10000;
    int handled = 0;
    while (!posted.empty() && handled < kLimit) {
        // Copied and removed before handling, because handle may post to the same queue.
        const BrowseEvent event = posted.front();
        posted.pop_front();
        browse.handle(event);
        ++handled;
    }
    return handled;
}

bool HeadlessToolbar::isEnabled(int32_t control) const {
    auto it = enabled.find(control);
    // A control that was never set counts as disabled.
    return it != enabled.end() && it->second;
}

std::string HeadlessToolbar::toolTip(int32_t control) const {
    auto it = tips.find(control);
    return it == tips.end() ? std::string() : it->second;
}

}  // namespace velmora::browse
