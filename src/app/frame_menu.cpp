/*
 * Describes the frame's menu bar as plain data and hands the same table to whoever asks. Small
 * helpers each fill in a MenuEntry for one kind of item, makeTable() puts the entries in the order
 * they are shown, and frameMenuTable() runs it once and keeps the result. Nothing is carried out
 * here: an entry names a command and, where it needs one, a procedure, and the frame acts on them.
 */
#include "app/frame_menu.h"

#include "app/club_roster_window.h"
#include "runtime/procedure_names.h"

namespace velmora::app {

namespace names = runtime::names;

namespace {

// A default MenuEntry is already a separator, since its command starts as Separator.
MenuEntry separator() {
    return MenuEntry{};
}

// For commands the frame carries out itself. No procedure is set, so the frame's check for
// registered procedures leaves these items alone.
MenuEntry standard(MenuCommand command, const char* text, const char* message = "") {
    return MenuEntry{.command = command,
                     .text = QString::fromLatin1(text),
                     .message = QString::fromLatin1(message)};
}

// The procedure name decides more than what is started: the frame greys the item while no
// procedure of that name is registered, and brings a running one forward if that one allows it.
MenuEntry thread(const char* text, const char* procedure, const char* message = "") {
    return MenuEntry{.command = MenuCommand::StartProcedure,
                     .text = QString::fromLatin1(text),
                     .message = QString::fromLatin1(message),
                     .procedure = QString::fromLatin1(procedure)};
}

// Differs from thread() in the command, which makes the frame wait for the procedure, and in
// having no status-bar message.
MenuEntry called(const char* text, const char* procedure) {
    return MenuEntry{.command = MenuCommand::CallProcedure,
                     .text = QString::fromLatin1(text),
                     .procedure = QString::fromLatin1(procedure)};
}

// Works on its own copy of the entry, so it can wrap any of the helpers above; keys must be text
// that QKeySequence can read.
MenuEntry withShortcut(MenuEntry entry, const char* keys) {
    entry.shortcut = QString::fromLatin1(keys);
    return entry;
}

// The items may hold submenus in turn, as the frame walks them recursively.
MenuEntry submenu(const char* text, std::vector<MenuEntry> items) {
    return MenuEntry{.command = MenuCommand::Submenu,
                     .text = QString::fromLatin1(text),
                     .items = std::move(items)};
}

// Item texts double as lookup keys in the frame, "&" and spaces included, so of two items with the
// same text only the later one could be found.
std::vector<MenuDef> makeTable() {
    std::vector<MenuDef> menus;
    menus.push_back(MenuDef{
        QStringLiteral("&File"),
        {},
        {
            standard(MenuCommand::PrintSetup, "&Print Setup ...", "Setup printer"),
            called("&Backup/Restore", names::warning),
            thread("&Import Models", names::ImportModels,
                   "Add models from a spreadsheet's CSV file"),
            thread("&User Information", names::viewUser, "View/Update the user information"),
            separator(),
            thread("Open Club &Roster...", kOpenClubRoster,
                   "Open a club's roster on a database server in a window of its own"),
            separator(),
            standard(MenuCommand::Exit, "E&xit", "Exit this application"),
        },
    });
    menus.push_back(MenuDef{
        QStringLiteral("&Edit"),
        {},
        {
            standard(MenuCommand::Cut, "Cu&t", "Remove item to Windows Clipboard"),
            standard(MenuCommand::Copy, "&Copy", "Copy item to Windows Clipboard"),
            standard(MenuCommand::Paste, "&Paste", "Paste contents of Windows Clipboard"),
            separator(),
            withShortcut(thread("&Find...", names::FindModels,
                                "Find the models that have the words you type"),
                         "Ctrl+F"),
        },
    });
    // The separator that ends the submenu does show, because the frame turns off Qt's collapsing
    // of separators. The trailing space in the submenu's first text is part of its lookup key.
    menus.push_back(MenuDef{
        QStringLiteral("&View"),
        {},
        {
            submenu("View &Velmora Roster",
                    {
                        thread("&Complete Roster/ADD NEW models ", names::browsestandad),
                        thread("&Selected Railroad, Category or Scale", names::Browseroster),
                        thread("&Export Roster", names::WindowExportFile),
                        thread("Export Roster to CS&V", names::ExportRosterCsv,
                               "Write the roster as a CSV file for spreadsheets"),
                        separator(),
                    }),
            thread("View Railroad Name File", names::Browseroadname),
            thread("View Equipment Category File", names::Browserrcat),
            thread("View Model Scales File", names::Browsescales),
        },
    });
    menus.push_back(MenuDef{
        QStringLiteral("&Reports"),
        QStringLiteral("Report data"),
        {
            thread("Complete Roster by RailRoad Name", names::ReportCompleteRoster),
            thread("Insurance Report for a Selected Category", names::PickInsCat),
            thread("Insurance Summary Report", names::ReportInsuranceSummary),
            thread("Insurance &Photo Inventory", names::ReportInsurancePhotos,
                   "Every model with its first photo, value and cost, by category"),
            separator(),
            thread("Collection &Overview", names::CollectionOverview,
                   "Counts, cost and value by category, railroad, scale, maker or status"),
        },
    });
    // The closing true sets listsWindows, so the frame adds the open windows below these items.
    menus.push_back(MenuDef{
        QStringLiteral("&Window"),
        QStringLiteral("Create and Arrange windows"),
        {
            standard(MenuCommand::Tile, "T&ile", "Make all open windows visible"),
            standard(MenuCommand::Cascade, "&Cascade", "Stack all open windows"),
            standard(MenuCommand::ArrangeIcons, "&Arrange Icons", "Align all window icons"),
        },
        true,
    });
    menus.push_back(MenuDef{
        QStringLiteral("&Help"),
        QStringLiteral("Windows Help"),
        {
            standard(MenuCommand::HelpContents, "&Contents"),
            standard(MenuCommand::HelpSearch, "&Search for Help On..."),
            standard(MenuCommand::HelpHowToUse, "&How to Use Help"),
            thread("About Velmora", names::About),
        },
    });
    return menus;
}

}  // namespace

// Built at the first call and not changed afterwards. The frame's menu actions keep references to
// the entries, so the table must outlive them and must not be rebuilt.
const std::vector<MenuDef>& frameMenuTable() {
    static const std::vector<MenuDef> table = makeTable();
    return table;
}

}  // namespace velmora::app
