/*
 * Describes the overview window as a table of controls, with small helpers for the kinds that
 * recur. Places are counted from the window's corner even for a control with a parent: the charts
 * start at 332 although their sheet is only 202 wide. The names tie each control to the code that
 * binds it, and the order of the tabs carries meaning, since the window's code works with tab
 * indexes.
 */
#include "reports/windows/overview_window_design.h"

#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::reports {

namespace {

using ui::Kind;

// The distance from one total to the next. Five of them take 520 units from 10 on and end at 530,
// inside the group box, which reaches 536.
constexpr int kFigureWidth = 104;

// Caption and figure of a total share a column number and so line up. Column 2 starts at 10 + 2 *
// 104 = 218 and is 100 wide, which leaves a gap of 4 before column 3.
ui::ControlDesign caption(int column, const char* name, const char* text) {
    return {.kind = Kind::Text,
            .name = name,
            .at = {10 + column * kFigureWidth, 11, kFigureWidth - 4, 8},
            .text = text,
            .parent = "totalsGroup"};
}

// Starts at 20, just under the caption that ends at 19. It has no text here, as showFigures sets
// it, and its accessible name says which total the bare number is.
ui::ControlDesign figure(int column, const char* name, const char* accessibleName) {
    return {.kind = Kind::Text,
            .name = name,
            .at = {10 + column * kFigureWidth, 20, kFigureWidth - 4, 10},
            .font = {.points = 10, .bold = true},
            .parent = "totalsGroup",
            .accessibleName = accessibleName};
}

// A tab has no place of its own; it names its sheet as parent, and its index follows from its
// position among that sheet's tabs in the list of controls.
ui::ControlDesign tab(const char* name, const char* text, const char* sheet, const char* message) {
    return {.kind = Kind::Tab, .name = name, .text = text, .parent = sheet, .message = message};
}

// Both charts have the same place, each on its own tab, so only one is seen at a time. Being of
// kind List, they get their widget from the callback in createWindow.
ui::ControlDesign chart(const char* name, const char* onTab, const char* accessibleName) {
    return {.kind = Kind::List,
            .name = name,
            .at = {332, 68, 196, 166},
            .parent = onTab,
            .tip = "Click a bar (or press Enter) to list the models of that group",
            .accessibleName = accessibleName};
}

// The tip may be null, as it is for Help and Close.
ui::ControlDesign button(const char* name, const char* text, ui::Place at, const char* icon,
                         const char* tip) {
    return {.kind = Kind::Button,
            .name = name,
            .at = at,
            .text = text,
            .font = {.bold = true},
            .icon = icon,
            .tip = tip};
}

}  // namespace

// The table and the chart sheet name no parent and lie over the grouping sheet, so they stay in
// view whichever grouping is chosen. The grouping tabs must keep the order of the Grouping values,
// and the cost and value tab must stay second on its sheet, where shownChart expects it. The
// letters marked with & are all different, so each Alt key reaches one control; a new one needs a
// free letter.
const ui::WindowDesign& overviewWindowDesign() {
    using namespace overview;
    // Built on the first call and kept, so the returned reference stays valid for every window
    // made from it.
    static const ui::WindowDesign design{
        .name = runtime::names::CollectionOverview,
        .title = "Collection Overview",
        .width = 540,
        .height = 274,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = "What the collection holds, what it cost and what it is worth",
        .helpKeyword = "Collection Overview",
        .resizable = true,
        .controls =
            {
                {.kind = Kind::Group,
                 .name = "totalsGroup",
                 .at = {4, 2, 532, 33},
                 .text = "The whole collection"},
                caption(0, "modelsCaption", "Models"),
                figure(0, kTotals[0], "Models in the collection"),
                caption(1, "costCaption", "Cost"),
                figure(1, kTotals[1], "Cost of the collection"),
                caption(2, "valueCaption", "Current value"),
                figure(2, kTotals[2], "Current value of the collection"),
                caption(3, "gainCaption", "Gain or loss"),
                figure(3, kTotals[3], "Gain or loss of the collection"),
                caption(4, "gainPercentCaption", "Gain or loss %"),
                figure(4, kTotals[4], "Gain or loss in percent of the cost"),
                {.kind = Kind::Sheet,
                 .name = kGroupingSheet,
                 .at = {4, 38, 532, 202},
                 .accessibleName = "Group the collection by"},
                tab("categoryTab", "&Category", kGroupingSheet, "The collection by category"),
                tab("railroadTab", "Rai&lroad", kGroupingSheet, "The collection by railroad"),
                tab("scaleTab", "&Scale", kGroupingSheet, "The collection by scale"),
                tab("manufacturerTab", "&Manufacturer", kGroupingSheet,
                    "The collection by model manufacturer"),
                tab("statusTab", "S&tatus", kGroupingSheet, "The collection by location or status"),
                {.kind = Kind::List,
                 .name = kTable,
                 .at = {8, 56, 318, 180},
                 .tip = "Double-click a row (or press Enter) to list the models of that group; "
                        "click a heading to sort",
                 .accessibleName = "Groups of the collection"},
                {.kind = Kind::Sheet,
                 .name = kChartSheet,
                 .at = {330, 54, 202, 182},
                 .accessibleName = "Charts"},
                tab("valueTab", "Val&ue", kChartSheet, "Current value by group"),
                tab("costValueTab", "C&ost and value", kChartSheet,
                    "Cost and current value by group"),
                chart(kValueChart, "valueTab", "Chart of current value by group"),
                chart(kCostValueChart, "costValueTab", "Chart of cost and current value by group"),
                {.kind = Kind::Text, .name = kHint, .at = {4, 243, 532, 8}},
                button(kPrintButton, "&Print", {4, 253, 80, 18}, "PRINT.ICO",
                       "Print the overview through the preview"),
                button(kSaveChartButton, "Save Chart &As...", {88, 253, 100, 18}, "EXPORT.ICO",
                       "Save the chart shown as a PNG picture or a PDF file"),
                button(kHelpButton, "Help", {376, 253, 76, 18}, "HELP.ICO", nullptr),
                button(kCloseButton, "Close", {456, 253, 80, 18}, "DOOROUT.ICO", nullptr),
            },
    };
    return design;
}

}  // namespace velmora::reports
