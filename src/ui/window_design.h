#pragma once
// A window as a table.  Every window of the program (the frame aside) is written down as a
// WindowDesign: its title, size, font, icon, messages and its controls in tab order, each with
// its kind, its place in dialog units and what it shows.  One builder (window_builder.h) turns
// the table into widgets, so that placing, fonts, colours, icon sizes, accessible names and the
// resizer's view of the controls come out the same in every window.  A window's own code then
// only binds the built controls to what they show and do, finding them by name or number.
//
//     const WindowDesign& scalesFormDesign() {
//         static const WindowDesign design{
//             .name = "Updatescales",
//             .title = "Scale information form",
//             .width = 159, .height = 69,
//             .font = {ui::kMsSansSerif, 8},
//             .icon = "VLMORA.ICO",
//             .statusText = "View/update a model scale",
//             .helpKeyword = "Updating Model Scales",
//             .resizable = true,
//             .controls = {
//                 {.kind = Kind::Prompt, .name = "scalePrompt", .at = {43, 22}, .text = "Scale:"},
//                 {.kind = Kind::Entry, .name = "SCA:SCALE", .at = {72, 22, 40, 10},
//                  .picture = "@s4", .field = scales::SCALE},
//                 {.kind = Kind::Button, .name = "okButton", .at = {5, 41, 70, 20}, .text = "OK",
//                  .font = {.points = 10, .bold = true}, .icon = "TICK.ICO"},
//                 ...
//             }};
//         return design;
//     }
//     DesignedWindow built = buildWindow(scalesFormDesign());
//     auto* ok = built.require<QPushButton>("okButton");
//
// Rules of the table:
// - Places are in the window's dialog units, relative to its client area (below a menu bar),
//   also for controls that lie on a tab, group, panel or toolbar (`parent`).  A width or height
//   of 0 takes the size the control's content needs (a prompt's text, an entry's picture).
// - A control's font starts from the window's: a family, size, bold or italic given replaces
//   that part only.  A window without a font has the system font.
// - Controls are made in table order: that is the tab order, and a later control lies in
//   front of an earlier one where they overlap; a sheet lies behind every other control.
// - Entries are chosen by their display picture ("@s30" text, "@n_12" and "@n10.2" numbers,
//   "@d2" dates).  A spin box takes as many digits as its picture shows ("n4"), and a value
//   typed beyond its range becomes the bound it passed (BoundedSpinBox).  A prompt names the
//   control given as its `buddy`, by default the entry, text box, spin box or list that follows
//   it; that control is then called by the prompt's text.  One without a prompt, alone in a
//   group, is called by the group's caption.
// - A tab is a page of the sheet named as its parent; the controls whose parent is the tab
//   show while that tab is current (and are not `hidden`).  They lie in front of the sheet
//   on the sheet's own parent, so that they keep the window's units and the resizer moves
//   them with the rest; a control over every tab (a roster browse's list) names no tab.
// - `number` is the control's number in its window, for windows whose code speaks of controls
//   by number (toolbar commands, menu items); names serve the rest.

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::ui {

enum class Kind : uint8_t {
    Prompt,       // a text that names the control after it (its buddy)
    Text,         // a text, fixed or showing a value
    Entry,        // a one-line entry, edited through its display picture
    TextBox,      // an entry of several lines; with a picture "@s180", a memo of that size
    Button,       // a push button, with text and/or icon
    List,         // a list; the window usually makes its own list control (ControlMaker)
    Sheet,        // a tab sheet; its pages are the tabs that name it as parent
    Tab,          // one page of a sheet; `text` is the tab's caption
    Picture,      // a picture drawn to fit its place
    Box,          // a rectangle drawn in `color`, filled with `fill` when given
    Panel,        // a filled panel with a bevelled edge (raised, or sunken)
    SpinBox,      // a number with arrows, from `low` to `high`, typed through its picture
    ProgressBar,  // a bar from `low` to `high`
    Group,        // a frame with a caption around other controls
    Toolbar,      // a strip across the top of the window holding other controls
    Check,        // a check box; `text` is its caption
    Choice,       // a drop-down list of fixed choices, filled by the window's code
};

enum class Align : uint8_t { Left, Centre, Right };

// 0xRRGGBB.
using Rgb = uint32_t;

struct FontDesign {
    const char* family = nullptr;  // nullptr: the window's (for a window: the system font)
    double points = 0;             // 0: the window's
    bool bold = false;
    bool italic = false;

    bool inherits() const { return !family && points == 0 && !bold && !italic; }
};

// Dialog units.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlDesign {
    Kind kind = Kind::Text;
    // How the window's code and the tests find the control; its object name.
    const char* name = "";
    Place at{};
    // Caption, prompt, tab text or a fixed text; "&" marks the access key.
    const char* text = "";
    FontDesign font{};
    std::optional<Rgb> color{};  // text colour; a box's border
    std::optional<Rgb> fill{};   // background of a box, panel or text
    const char* icon = nullptr;
    Align align = Align::Left;
    // The display picture of an entry, a spin box or a text that shows a value; for a text
    // box, the memo's characters ("@s180").
    const char* picture = nullptr;
    // The record field the control shows, for the window to bind; -1 none.
    int field = -1;
    // The control it lies on (a tab, group, panel or toolbar), by name; nullptr: the window.
    const char* parent = nullptr;
    // A prompt's control, by name; nullptr: the next entry-like control of the table.
    const char* buddy = nullptr;
    bool hidden = false;
    bool disabled = false;
    bool readOnly = false;          // an entry that shows but does not take input
    bool sunken = false;            // a panel's edge
    bool isDefault = false;         // the button Enter presses
    const char* tip = nullptr;      // tooltip
    const char* message = nullptr;  // status-bar message while the control has the focus
    // What a screen reader calls it; nullptr: its text (for an entry, its prompt's).
    const char* accessibleName = nullptr;
    const char* helpKeyword = nullptr;  // F1 on this control, in place of the window's
    int low = 0;                        // spin box and progress bar range
    int high = 100;
    int number = 0;
};

struct MenuItemDesign {
    const char* text = "";  // "-" is a separator
    int number = 0;
    const char* message = nullptr;
    bool checkable = false;
    bool disabled = false;
    std::vector<MenuItemDesign> items{};  // a submenu
};

// The window keeps its designed size as the smallest.
inline constexpr int kDesignedMinimum = -1;

enum class WindowStyle : uint8_t {
    Document,  // a child window of the frame (or a window of its own without a frame)
    Dialog,    // a window of its own in front of the frame
    Splash,    // no title bar, no border
};

struct WindowDesign {
    const char* name = "";   // object name: the procedure's name
    const char* title = "";  // the designed title
    int width = 0;           // dialog units of the client area; 0 for a resizable window
    int height = 0;          // that takes the size the system gives it
    // Designed top-left corner in the frame, dialog units; -1: centred or left to the system.
    int x = -1;
    int y = -1;
    FontDesign font{};
    const char* icon = nullptr;
    const char* statusText = nullptr;  // shown while the window is the one the user works in
    const char* helpKeyword = nullptr;
    const char* accessibleName = nullptr;  // nullptr: the title
    WindowStyle style = WindowStyle::Document;
    // Resizable windows are laid out by the window resizer as the user resizes them.
    bool resizable = false;
    int minimumWidth = kDesignedMinimum;  // dialog units, for a resizable window; 0: none
    int minimumHeight = kDesignedMinimum;
    std::optional<Rgb> fill{};  // background
    std::vector<MenuItemDesign> menus{};
    // A status bar below the client area: the zones' widths in dialog units, 0 for the zone
    // that takes the rest.  `statusBar` with no zones is a bar for messages only.
    bool statusBar = false;
    std::vector<int> statusZones{};
    std::vector<ControlDesign> controls{};

    const ControlDesign* control(const char* controlName) const;
};

// The kinds that take input by keyboard.
bool takesFocus(Kind kind);

}  // namespace velmora::ui
