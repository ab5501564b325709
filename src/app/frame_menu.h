#pragma once
// The frame's menu as data: every menu, item, access key, status-bar message and the action
// each item carries out.  Main builds its menu bar from this table.

#include <QString>

#include <vector>

namespace velmora::app {

enum class MenuCommand {
    Separator,
    Submenu,
    PrintSetup,
    StartProcedure,  // on a new thread, going on at once
    CallProcedure,   // on the frame's own thread, the frame waiting until it returns
    Exit,
    Cut,
    Copy,
    Paste,
    Tile,
    Cascade,
    ArrangeIcons,
    HelpContents,
    HelpSearch,
    HelpHowToUse,
};

struct MenuEntry {
    MenuCommand command = MenuCommand::Separator;
    QString text{};                  // "&" marks the access key
    QString message{};               // shown in the status bar while the item is highlighted
    QString procedure{};             // StartProcedure and CallProcedure
    std::vector<MenuEntry> items{};  // Submenu
    QString shortcut{};              // a key that carries the item out from anywhere ("Ctrl+F")
};

struct MenuDef {
    QString title;
    QString message;
    std::vector<MenuEntry> items;
    bool listsWindows = false;  // the open child windows follow the items
};

const std::vector<MenuDef>& frameMenuTable();

}  // namespace velmora::app
