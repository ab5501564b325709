/*
 * Builds the table rows for a browse window's list, buttons and search box as plain values, with
 * no state between calls. Positions are left, top, width and height in the design's units, and the
 * search box and its note share one left edge so that they stay aligned.
 */
#include "browse/browse_design_rows.h"

namespace velmora::browse {

ui::ControlDesign browseList(const char* purpose, ui::Place at) {
    return {.kind = ui::Kind::List,
            .name = "list",
            .at = at,
            .message = kBrowsingRecords,
            .accessibleName = purpose};
}

ui::ControlDesign browseButton(BrowseControl control, const char* name, const char* text,
                               ui::Place at, ui::FontDesign font, const char* icon) {
    return {.kind = ui::Kind::Button,
            .name = name,
            .at = at,
            .text = text,
            .font = font,
            .icon = icon,
            .number = control};
}

// With `onTab` null the row names no parent, which places the button on the window itself.
ui::ControlDesign printButton(const char* name, ui::Place at, double points, const char* onTab) {
    return {.kind = ui::Kind::Button,
            .name = name,
            .at = at,
            .text = "Print THIS list",
            .font = {.points = points, .bold = true},
            .icon = "PRINT.ICO",
            .parent = onTab};
}

namespace {
// The prompt ends at 8 + 24 = 32, two units before this edge; a wider prompt needs it moved.
constexpr int kFindBoxLeft = 34;
}  // namespace

ui::ControlDesign findPrompt() {
    return {.kind = ui::Kind::Prompt, .name = "findPrompt", .at = {8, 4, 24, 10}, .text = "F&ind:"};
}

ui::ControlDesign findBox(int width, const char* message, const char* tip) {
    return {.kind = ui::Kind::Entry,
            .name = "findBox",
            .at = {kFindBoxLeft, 3, width, 12},
            .picture = "@s200",
            .tip = tip,
            .message = message,
            .accessibleName = "Find models with the words"};
}

// For a box 200 wide and `right` 333, the note starts at 34 + 200 + 4 = 238 and is 95 wide. The
// box must end more than four units before `right`, or no width is left.
ui::ControlDesign findNote(int width, int right) {
    // Beside the box, up to the Help button at the window's top right.
    return {.kind = ui::Kind::Text,
            .name = "findNote",
            .at = {kFindBoxLeft + width + 4, 4, right - (kFindBoxLeft + width + 4), 10},
            .accessibleName = "Models found"};
}

}  // namespace velmora::browse
