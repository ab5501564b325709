#pragma once
// The right-click menu as one line of text: "|" between items, "-" a separator line, a leading
// "~" shows an item disabled and "&" marks its access key, as in
// "&Add a RailRoad|~&View/Change the Highlighted RailRoad|-|~&Select the Highlighted RailRoad".

#include <string>
#include <string_view>
#include <vector>

namespace velmora::browse {

struct MenuTextItem {
    std::string text;  // with its "&"
    bool separator = false;
    bool enabled = true;
};

struct MenuTextEntry {
    std::string text;
    bool enabled = true;
};

std::string buildMenuText(const std::vector<MenuTextEntry>& entries);
std::vector<MenuTextItem> parseMenuText(std::string_view menuText);

}  // namespace velmora::browse
