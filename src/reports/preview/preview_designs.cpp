/*
 * Describes the preview window and its two dialogs, for jumping to a page and for changing how
 * many pages show, as constant tables of menus, controls, texts and positions. Each function
 * builds its table once and hands out the same one from then on; nothing here opens a window or
 * reacts to a choice. The main window's items and controls carry numbers from preview_controls.h,
 * by which other code finds them, while the dialogs' controls have names alone. The limits for
 * thumbnails across and down come from the same constants in the toolbar and in the display
 * dialog, so both accept the same range.
 */
#include "reports/preview/preview_designs.h"

#include "reports/preview/preview_controls.h"
#include "reports/preview/thumbnail_layout.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::reports::preview {

using ui::ControlDesign;
using ui::Kind;
using ui::MenuItemDesign;
using ui::WindowDesign;

// The zoom items count on from kFirstZoomItem in the order of the zoom modes, and the separators
// take no number: "75 Percent" is 10 + 3 = 13 and "300 Percent" is 16. The next number, 17, is
// already the print button's, so one more mode could not simply be added at the end. Print, Exit
// and Zoom on the toolbar have numbers other than those in the menus, so that a number tells the
// button from the item. Previous Page(s) starts disabled, and nothing in the table enables it
// later.
const WindowDesign& previewWindowDesign() {
    // A control names its parent by that control's name, so renaming "toolbar" means changing the
    // entries that refer to it. The toolbar's row ends with the Down box at 202 + 20 = 222, inside
    // the smallest width of 315. Its buttons show an icon and no text, so the tip and the
    // accessible name are what tell a user their purpose. The letters marked with & differ within
    // each menu, and those of the toolbar's prompts (P, A, D) differ from the menu titles' (F, V,
    // Z); a new entry should keep that so.
    static const WindowDesign design{
        .name = runtime::names::PrintPreview,
        .title = "Report Preview",
        // The designed size is the smallest; the window opens at the system's default size.
        .width = 315,
        .height = 120,
        .font = {ui::kMsSansSerif, 10},
        .icon = "VLMORA.ICO",
        // The user sizes it; the preview lays its pages out itself, without the resizer.
        .resizable = true,
        .minimumWidth = 315,
        .minimumHeight = 0,
        .menus =
            {
                {.text = "&File",
                 .items =
                     {
                         {.text = "&Print", .number = kItemPrint, .message = "Print the report"},
                         {.text = "&Save as PDF...",
                          .number = kItemSaveAsPdf,
                          .message = "Save the report as a PDF file"},
                         {.text = "-"},
                         {.text = "E&xit",
                          .number = kItemExit,
                          .message = "Exit without printing the report"},
                     }},
                {.text = "&View",
                 .number = kMenuView,
                 .items =
                     {
                         {.text = "&Next Page(s)",
                          .number = kItemNext,
                          .message = "View the next page or pages of the report"},
                         {.text = "&Previous Page(s)", .number = kItemPrevious, .disabled = true},
                         {.text = "-"},
                         {.text = "&Jump to a page",
                          .number = kItemJump,
                          .message = "Jump to a specific page of the report"},
                         {.text = "-"},
                         {.text = "&Change Display",
                          .number = kItemChangeDisplay,
                          .message = "Change the number of pages displayed"},
                     }},
                {.text = "&Zoom",
                 .number = kMenuZoom,
                 .items =
                     {
                         {.text = "No &Zoom", .number = kFirstZoomItem + 0, .checkable = true},
                         {.text = "-"},
                         {.text = "Page &Width", .number = kFirstZoomItem + 1, .checkable = true},
                         {.text = "-"},
                         {.text = "&50 Percent", .number = kFirstZoomItem + 2, .checkable = true},
                         {.text = "&75 Percent", .number = kFirstZoomItem + 3, .checkable = true},
                         {.text = "&100 Percent", .number = kFirstZoomItem + 4, .checkable = true},
                         {.text = "&200 Percent", .number = kFirstZoomItem + 5, .checkable = true},
                         {.text = "&300 Percent", .number = kFirstZoomItem + 6, .checkable = true},
                     }},
            },
        .statusBar = true,
        .statusZones = {0, 90, 70},
        .controls =
            {
                {.kind = Kind::Toolbar,
                 .name = "toolbar",
                 .at = {0, 0, 0, kToolbarHeight},
                 .accessibleName = "Toolbar"},
                {.kind = Kind::Button,
                 .name = "printButton",
                 .at = {3, 2, 14, 14},
                 .icon = "PRINT.ICO",
                 .parent = "toolbar",
                 .tip = "Print this report",
                 .accessibleName = "Print",
                 .number = kButtonPrint},
                {.kind = Kind::Button,
                 .name = "exitButton",
                 .at = {19, 2, 14, 14},
                 .icon = "EXIT.ICO",
                 .parent = "toolbar",
                 .tip = "Exit without printing the report",
                 .accessibleName = "Exit",
                 .number = kButtonExit},
                {.kind = Kind::Button,
                 .name = "zoomButton",
                 .at = {37, 2, 14, 14},
                 .icon = "ZOOM.ICO",
                 .parent = "toolbar",
                 .tip = "Zoom in on a page of the report",
                 .accessibleName = "Zoom",
                 .number = kButtonZoom},
                {.kind = Kind::Prompt,
                 .name = "pagePrompt",
                 .at = {60, 4},
                 .text = "&Page:",
                 .parent = "toolbar"},
                {.kind = Kind::SpinBox,
                 .name = "pageBox",
                 .at = {85, 3, 33, 12},
                 .picture = "n4",
                 .parent = "toolbar",
                 .low = 1,
                 .high = 10,
                 .number = kPageBox},
                {.kind = Kind::Prompt,
                 .name = "acrossPrompt",
                 .at = {123, 4},
                 .text = "&Across:",
                 .parent = "toolbar"},
                {.kind = Kind::SpinBox,
                 .name = "acrossBox",
                 .at = {152, 3, 20, 12},
                 .picture = "N2",
                 .parent = "toolbar",
                 .tip = "Select the number of thumbnails in a row",
                 .low = 1,
                 .high = kMaxThumbnailsAcross,
                 .number = kAcrossBox},
                {.kind = Kind::Prompt,
                 .name = "downPrompt",
                 .at = {177, 4},
                 .text = "&Down:",
                 .parent = "toolbar"},
                {.kind = Kind::SpinBox,
                 .name = "downBox",
                 .at = {202, 3, 20, 12},
                 .picture = "n2",
                 .parent = "toolbar",
                 .tip = "Select the number of thumbnails in a column",
                 .low = 1,
                 .high = kMaxThumbnailsDown,
                 .number = kDownBox},
            },
    };
    // The table lives until the program ends, so the reference may be kept. It is constant and
    // shared, so a change such as a ticked zoom mode belongs in the window made from it.
    return design;
}

// The page box has no lowest or highest page here: the one table serves reports of any length. OK
// is the default button. The controls fill the small dialog closely: Cancel ends at 134 + 40 = 174
// of 181 across, and the row ends at 7 + 12 = 19 of 26 down, which leaves 7 on both sides.
const WindowDesign& jumpWindowDesign() {
    // Fields are named in the order WindowDesign declares them, which the language demands, and
    // those left out keep their defaults. The prompt gives only its position, without a width or
    // height.
    static const WindowDesign design{
        .name = "PreviewJump",
        .title = "Jump to a Report Page",
        .width = 181,
        .height = 26,
        .font = {ui::kMsSansSerif, 10},
        .style = ui::WindowStyle::Dialog,
        .controls =
            {
                {.kind = Kind::Prompt, .name = "pagePrompt", .at = {5, 8}, .text = "&Page:"},
                {.kind = Kind::SpinBox,
                 .name = "pageBox",
                 .at = {30, 7, 50, 12},
                 .picture = "n5",
                 .tip = "Select a page of the report"},
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {89, 7, 40, 12},
                 .text = "OK",
                 .isDefault = true,
                 .message = "Jump to the selected page"},
                {.kind = Kind::Button,
                 .name = "cancelButton",
                 .at = {134, 7, 40, 12},
                 .text = "Cancel",
                 .message = "Cancel this selection"},
            },
    };
    return design;
}

// Positions are measured from the window's corner even for controls inside a group: the Down box
// runs from 79 to 129, within its group's 72 to 134, and would lie outside the group if counted
// from the group's own corner. Moving a group therefore means moving what it holds by the same
// amount.
const WindowDesign& displayWindowDesign() {
    // The two boxes are labelled by the titles of the groups around them and have no prompts, so
    // each is given its accessible name outright. No font is set, unlike in the other two designs,
    // so this dialog takes the default one.
    static const WindowDesign design{
        .name = "PreviewDisplay",
        .title = "Change the Report Display",
        .width = 141,
        .height = 64,
        .style = ui::WindowStyle::Dialog,
        .controls =
            {
                {.kind = Kind::Group,
                 .name = "pagesGroup",
                 .at = {3, 2, 135, 43},
                 .text = "Pages Displayed"},
                {.kind = Kind::Group,
                 .name = "acrossGroup",
                 .at = {7, 10, 62, 32},
                 .text = "Across",
                 .parent = "pagesGroup"},
                {.kind = Kind::SpinBox,
                 .name = "acrossBox",
                 .at = {13, 22, 50, 12},
                 .picture = "N2",
                 .parent = "acrossGroup",
                 .accessibleName = "Across",
                 .low = 1,
                 .high = kMaxThumbnailsAcross},
                {.kind = Kind::Group,
                 .name = "downGroup",
                 .at = {72, 10, 62, 32},
                 .text = "Down",
                 .parent = "pagesGroup"},
                {.kind = Kind::SpinBox,
                 .name = "downBox",
                 .at = {79, 22, 50, 12},
                 .picture = "N2",
                 .parent = "downGroup",
                 .accessibleName = "Down",
                 .low = 1,
                 .high = kMaxThumbnailsDown},
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {98, 47, 40, 14},
                 .text = "OK",
                 .isDefault = true},
            },
    };
    return design;
}

}  // namespace velmora::reports::preview
