/*
 * Fills in the design rows for a browse window's list and buttons: the list under the fixed name
 * by which BrowseWindow fetches it, a button with the control number that its click reports.
 */
#include "browse/windows/browse_designs.h"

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

}  // namespace velmora::browse
