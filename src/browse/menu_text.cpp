/*
 * Converts between a list of menu entries and the one-line menu text, the builder writing the
 * marks that the parser takes off again.
 */
#include "browse/menu_text.h"

namespace velmora::browse {

std::string buildMenuText(const std::vector<MenuTextEntry>& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            text += '|';
        }
        // A separator never gets a "~", because the parser knows one only as a part that is
        // exactly "-". Entry texts must not contain "|", which would split them in two.
        const bool separator = entries[i].text == "-";
        if (!separator && !entries[i].enabled) {
            text += '~';
        }
        text += entries[i].text;
    }
    return text;
}

std::vector<MenuTextItem> parseMenuText(std::string_view menuText) {
    std::vector<MenuTextItem> items;
    if (menuText.empty()) {
        return items;
    }
    size_t from = 0;
    for (;;) {
        const size_t bar = menuText.find('|', from);
        // "A||B" gives three items, the middle one empty, while "A|" gives one.
        std::string_view part = menuText.substr(
            from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
        // A trailing "|" closes the last item; it does not open an empty one.
        if (!(part.empty() && bar == std::string_view::npos)) {
            MenuTextItem item;
            if (part == "-") {
                item.separator = true;
            } else {
                if (!part.empty() && part.front() == '~') {
                    item.enabled = false;
                    // Only the first "~" is taken off; a further one stays in the text.
                    part.remove_prefix(1);
                }
                item.text = std::string(part);
            }
            items.push_back(std::move(item));
        }
        if (bar == std::string_view::npos) {
            break;
        }
        from = bar + 1;
    }
    return items;
}

}  // namespace velmora::browse
