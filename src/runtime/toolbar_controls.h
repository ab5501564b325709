#pragma once
// The frame toolbar's control numbers, 2000 to 2012, and its buttons as designed.  The numbers
// are what the frame, the browses and the forms say to one another (a press forwarded to the
// window the user works in, a navigation request handed back by a form), so this header needs
// nothing but the language: the engines that act on the numbers are tested without Qt.

#include <array>
#include <cstdint>

namespace velmora::runtime {

enum ToolbarControl : int32_t {
    ToolbarInsert = 2000,
    ToolbarChange = 2001,
    ToolbarDelete = 2002,
    ToolbarSelect = 2003,
    ToolbarLastPage = 2004,
    ToolbarFirstPage = 2005,
    ToolbarNextPage = 2006,
    ToolbarPriorPage = 2007,
    ToolbarNextRecord = 2008,
    ToolbarPriorRecord = 2009,
    ToolbarLocate = 2010,
    ToolbarHistory = 2011,
    ToolbarHelp = 2012,
};

inline constexpr int32_t kFirstToolbarControl = ToolbarInsert;
inline constexpr int32_t kLastToolbarControl = ToolbarHelp;
inline constexpr int kToolbarControlCount = kLastToolbarControl - kFirstToolbarControl + 1;

constexpr bool isToolbarControl(int control) {
    return control >= kFirstToolbarControl && control <= kLastToolbarControl;
}

struct ToolbarButtonDef {
    int32_t control;
    const char* name;
    const char* toolTip;  // as the frame opens
    const char* icon;
    bool hidden;  // keeps its place in the row but is never shown
};

// The buttons, left to right.
inline constexpr std::array<ToolbarButtonDef, 12> kToolbarButtons{{
    {ToolbarFirstPage, "ToolbarFirstPage", "Go to the First Page", "VCRFIRST.ICO", false},
    {ToolbarPriorPage, "ToolbarPriorPage", "Go to the Prior Page", "VCRPRIOR.ICO", false},
    {ToolbarPriorRecord, "ToolbarPriorRecord", "Go to the Prior Record", "VCRUP.ICO", false},
    {ToolbarLocate, "ToolbarLocate", "Locate record", "FIND.ICO", true},
    {ToolbarNextRecord, "ToolbarNextRecord", "Go to the Next Record", "VCRDOWN.ICO", false},
    {ToolbarNextPage, "ToolbarNextPage", "Go to the Next Page", "VCRNEXT.ICO", false},
    {ToolbarLastPage, "ToolbarLastPage", "Go to the Last Page", "VCRLAST.ICO", false},
    {ToolbarSelect, "ToolbarSelect", "Select This Record", "MARK.ICO", true},
    {ToolbarInsert, "ToolbarInsert", "Add", "INSERT.ICO", false},
    {ToolbarChange, "ToolbarChange", "View/Change the Highlighted Record", "EDIT.ICO", false},
    {ToolbarDelete, "ToolbarDelete", "Delete The Highlighted Record", "DELETE.ICO", false},
    {ToolbarHistory, "ToolbarHistory", "Previous value", "DITTO.ICO", false},
}};

// The text after the buttons (ToolbarHelp), shown in blue.
inline constexpr char kToolbarHelpText[] = "F1 key = Help";

// The definition of a button; nullptr for ToolbarHelp and numbers outside the block.
constexpr const ToolbarButtonDef* toolbarButtonDef(int control) {
    for (const ToolbarButtonDef& def : kToolbarButtons) {
        if (def.control == control) {
            return &def;
        }
    }
    return nullptr;
}

}  // namespace velmora::runtime
