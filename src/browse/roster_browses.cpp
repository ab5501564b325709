// The roster browses as tables (window sizes and places in dialog units): browsestandad, the
// entire roster; Browseroster, a tab per railroad, category, scale and manufacturer;
// PickInsCat, the models of one category with their current value.

#include "browse/roster_browses.h"

#include <string>

#include "browse/browse_design_rows.h"
#include "data/word_search.h"
#include "runtime/procedure_names.h"
#include "ui/font_families.h"

namespace velmora::browse {

namespace ros = data::roster;
namespace names = runtime::names;
using ui::Kind;

namespace {

// The model buttons' captions, which the right-click menus repeat.
constexpr char kAddModel[] = "&Add a New Model";
// Both the menus and the buttons point at these arrays, so an item and its button keep the same
// words. The arrays live as long as the program, as the static tables that hold pointers to them
// require.
constexpr char kChangeModel[] = "&View/Change the Highlighted Model";
constexpr char kDeleteModel[] = "&Delete the Highlighted Model";

// The roster lists' columns, as each list shows them (`rowField` set where it is used).
const ListColumn kModelRoad{
    .width = 35, .indent = 4, .header = "Model RR", .headerAlign = Align::Center, .picture = "@s6"};
// No width is set here because the lists differ: the entire roster gives it 130 and Browseroster
// 129, each through withWidth. A new list that shows this column has to supply its own.
const ListColumn kCategory{.indent = 4, .header = "Equipment Category", .picture = "@s30"};
// Only Browseroster shows this column. The other two lists still read MODMODEL as a row field,
// without a column for it.
const ListColumn kModel{.width = 90, .indent = 4, .header = "Model", .picture = "@s20"};
const ListColumn kRoadNumber{.width = 60,
                             .indent = 5,
                             .header = "Road Number",
                             .headerAlign = Align::Center,
                             .headerIndent = 2,
                             .picture = "@n_12"};
// The heading's alignment is left open here, so pass this column through centreHeaded or
// leftHeaded before use, as all three lists do.
const ListColumn kScale{.width = 23, .indent = 2, .header = "Scale", .picture = "@s4"};
// The same column sits on a different row field in each list: 4 in the entire roster, 5 in
// Browseroster and 3 in PickInsCat. That is why the position is given by shown and not kept here.
const ListColumn kMaker{
    .width = 80, .indent = 2, .header = "Model Manufacturer", .picture = "@s20"};

// A column of row field `rowField`.  Every column of the roster lists has a right border and a
// fixed width, its data on the left.
ListColumn shown(ListColumn column, int rowField) {
    // The number is a position in the spec's rowFields, counted from 0, not a field of the file.
    // The column arrives by value, so the shared constants above stay as they are while each list
    // gets its own copy.
    column.rowField = rowField;
    // These four members are overwritten whatever the caller set, so a list that needs a resizable
    // column or centred data can't ask for it before this call. Width and heading are left alone,
    // which is why withWidth, centreHeaded and leftHeaded can be applied either before or after.
    column.align = Align::Left;
    column.rightBorder = true;
    column.resizable = false;
    return column;
}

ListColumn withWidth(ListColumn column, int width) {
    column.width = width;
    return column;
}

// "Scale" headed centred in Browseroster, on the left (indent 1) in the other two lists.
ListColumn centreHeaded(ListColumn column) {
    column.headerAlign = Align::Center;
    return column;
}

ListColumn leftHeaded(ListColumn column) {
    column.headerAlign = Align::Left;
    column.headerIndent = 1;
    return column;
}

// Add, View/Change and Delete of a model, from the list's right-click menu.
std::vector<MenuItem> modelMenu() {
    // Each item carries the id of the button it stands for. The two windows that use this menu
    // have all three buttons, though Browseroster hides Insert and Delete; PickInsCat has only the
    // change button and writes its own menu of one item. Change and Delete need a row to work on,
    // Add does not.
    return {
        {kAddModel, InsertButton, MenuEnable::Always},
        {kChangeModel, ChangeButton, MenuEnable::WithRows},
        {kDeleteModel, DeleteButton, MenuEnable::WithRows},
    };
}

// The models of the category chosen from RRCAT, kept in `resetName`.
constexpr SortRange categoryRange(const char* resetName) {
    // Compares the roster's CATEGORY with the CATEGORY of the RRCAT record. The pointer is kept,
    // not the text, so pass a string literal. The same name is spelled out in the filterText
    // beside each use, as Sort2 in Browseroster and Sort1 in PickInsCat, and the two should change
    // together.
    return {.kind = RangeKind::Equal,
            .field = ros::CATEGORY,
            .lookup = data::FileId::Rrcat,
            .lookupField = data::rrcat::CATEGORY,
            .resetName = resetName};
}

// Every roster browse window: its font, icon and status, resizable down to `minimum` (0:
// nothing); `title` is also its help keyword.
ui::WindowDesign rosterWindow(const char* name, const char* title, int width, int height,
                              std::vector<ui::ControlDesign> controls,
                              int minimum = ui::kDesignedMinimum) {
    // The one `minimum` is used for both width and height. The entire roster and Browseroster
    // leave it at kDesignedMinimum, and PickInsCat passes 0. The title is stored twice, so
    // rewording it also changes the keyword under which help is looked up.
    return {.name = name,
            .title = title,
            .width = width,
            .height = height,
            .font = {ui::kMsSansSerif, 8},
            .icon = "VLMORA.ICO",
            .statusText = kBrowsingRecords,
            .helpKeyword = title,
            .resizable = true,
            .minimumWidth = minimum,
            .minimumHeight = minimum,
            .controls = std::move(controls)};
}

const char* findSyntax() {
    // The caller gets a bare pointer that ends up in a static table, so the string behind it must
    // last as long. Being static it is built once, at the first call, and is not destroyed when
    // the function returns; a plain local would leave the table pointing at freed memory.
    static const std::string syntax = data::searchSyntaxText();
    return syntax.c_str();
}

// The picture beside the Close button of the entire roster and PickInsCat.
ui::ControlDesign steamTrain(ui::Place at) {
    // Place is x, y, width and height, as the two windows show: in the entire roster the picture
    // starts at 1 and is 190 wide, so it ends at 191, where the Close button begins. Move one and
    // the other has to follow.
    return {.kind = Kind::Picture,
            .name = "steamtrn.jpg",
            .at = at,
            .icon = "STEAMTRN.JPG",
            .accessibleName = "Steam train"};
}

// The parent is the sheet, so the sheet must be in the same window under the name kRosterSheet.
// Controls that belong to a tab name it in turn by the `name` given here, and a misspelt name
// would still compile.
ui::ControlDesign tab(const char* name, const char* text, const char* message) {
    return {.kind = Kind::Tab,
            .name = name,
            .text = text,
            .font = {.bold = true},
            .parent = kRosterSheet,
            .message = message};
}

// Only the distance from the left varies. At 22 wide, the railroad tab's boxcar runs from 15 to
// 37, clear of the value at 53, and the category tab's runs from 63 to 85, just before its value
// at 90.
ui::ControlDesign boxcar(const char* name, int x, const char* onTab) {
    return {.kind = Kind::Picture,
            .name = name,
            .at = {x, 24, 22, 12},
            .icon = "BOXCAR.BMP",
            .parent = onTab,
            .accessibleName = "Boxcar"};
}

// What a tab lists, above its list: the chosen railroad's name, the category, the scale.  In the
// tab page's own text colour, which reads on the page whatever the style paints it with.
ui::ControlDesign chosenValue(const char* name, int x, const char* picture, int field,
                              const char* onTab, const char* spoken) {
    // The field belongs to the lookup file, not to the roster, so the text shows the record chosen
    // there. On the railroad tab the two differ: the text is ROADNAMES, while the range compares
    // RPTMARK. The manufacturer tab has no such text, since its range looks nothing up.
    return {.kind = Kind::Text,
            .name = name,
            .at = {x, 25, 231, 10},
            .font = {ui::kTimesNewRoman, 10},
            .picture = picture,
            .field = field,
            .parent = onTab,
            .accessibleName = spoken};
}

// Without `onTab` the parent is null and the button belongs to the window itself, as in
// PickInsCat, which has no tabs. With it, the button belongs to that tab's page.
ui::ControlDesign chooseButton(const char* name, const char* text, ui::Place at, const char* tip,
                               const char* onTab = nullptr) {
    return {.kind = Kind::Button,
            .name = name,
            .at = at,
            .text = text,
            .font = {.points = 9, .bold = true},
            .icon = "MARK.ICO",
            .parent = onTab,
            .tip = tip};
}

// Both the roster's category tab and PickInsCat choose their category with this button.
ui::ControlDesign chooseCategory(ui::Place at, const char* onTab = nullptr) {
    // The control is named "selectCategory" in both windows, so code that finds it by name can
    // serve either.
    return chooseButton("selectCategory", "Select Equipment Category", at,
                        "Select a Category to view or list", onTab);
}

// Hiding and disabling are separate. Browseroster passes true for Insert, which is then both
// hidden and disabled, and false for Delete, which is hidden but left enabled. The control is a
// copy, so the caller has to use the returned one.
ui::ControlDesign hidden(ui::ControlDesign control, bool disabled) {
    control.hidden = true;
    control.disabled = disabled;
    return control;
}

// Font and icon are the same in all three windows and only the place differs. It takes no tab, so
// in Browseroster one Close button serves all four tabs.
ui::ControlDesign closeButton(ui::Place at) {
    return browseButton(ExitButton, "exitButton", "Close", at, {.points = 18, .bold = true},
                        "DOOROUT.ICO");
}

// The empty braces leave the font at its defaults. Like the list, this button is given no tab in
// Browseroster, so one control works for whichever order is showing.
ui::ControlDesign changeModelButton(ui::Place at) {
    return browseButton(ChangeButton, "changeButton", kChangeModel, at, {}, "EDIT.ICO");
}

}  // namespace

// Lists the whole file: its one sort order has no range, and the step locator searches MODROAD.
// Seven fields are read for five columns, and the two after the shown ones, RECORDNUMBER and
// MODMODEL, must stay last or the column positions shift.
const RosterBrowseTable& entireRosterBrowse() {
    // The bottom buttons line up with the list. The list runs from 8 to 375; Add covers 7 to 127,
    // Change 131 to 251 and Delete 255 to 375, with gaps of 4. The column widths add up to 35 +
    // 130 + 60 + 23 + 80 = 328, which fits the list's 367.
    static const RosterBrowseTable table{
        .spec =
            {
                .procedure = names::browsestandad,
                .updateForm = names::Updateroster,
                .file = data::FileId::Roster,
                .files = {data::FileId::Roadname, data::FileId::Roster, data::FileId::Rrcat,
                          data::FileId::Scales},
                // The fields after the shown columns ride along so that the record buffer gets
                // them.
                .rowFields = {ros::MODROAD, ros::CATEGORY, ros::MODNUMBER, ros::MODSCALE,
                              ros::MODMFGR, ros::RECORDNUMBER, ros::MODMODEL},
                .sorts = {{.key = ros::STANDARD,
                           .searchField = ros::MODROAD,
                           .locator = LocatorKind::Step,
                           .clearedByLocator = {ros::CATEGORY, ros::MODMODEL, ros::MODNUMBER}}},
                // "35L(4)|F~Model RR~C(0)@s6@130L(4)|F~Equipment Category~@s30@60L(5)|F~Road
                // Number~C(2)@n_12@23L(2)|F~Scale~L(1)@s4@80L(2)|F~Model Manufacturer~@s20@"
                .columns =
                    {
                        shown(kModelRoad, 0),
                        shown(withWidth(kCategory, 130), 1),
                        shown(kRoadNumber, 2),
                        shown(leftHeaded(kScale), 3),
                        shown(kMaker, 4),
                    },
                .menu = modelMenu(),
                .hasSelect = false,
            },
        .design = rosterWindow(
            names::browsestandad, "View the ENTIRE Velmora Roster", 382, 230,
            {
                // Our own addition: the search by words, over the list, before it in the Tab
                // order, so that Tab from the words goes on to what they found.
                findPrompt(),
                findBox(200, "Type words and press Enter to list only the models that have them",
                        findSyntax()),
                findNote(200),
                browseList("Entire roster", {8, 17, 367, 139}),
                browseButton(InsertButton, "insertButton", kAddModel, {7, 160, 120, 30}, {},
                             "INSERT.ICO"),
                changeModelButton({131, 160, 120, 30}),
                browseButton(DeleteButton, "deleteButton", kDeleteModel, {255, 160, 120, 30}, {},
                             "DELETE.ICO"),
                closeButton({191, 192, 190, 35}),
                steamTrain({1, 192, 190, 35}),
                browseButton(HelpButton, "helpButton", "Help", {337, 1, 45, 14}, {.points = 10},
                             nullptr),
            }),
        .photoTip = true,
    };
    // The table is built at the first call, and later calls return the same object, so the
    // reference stays good until the program ends.
    return table;
}

// One list serves four tabs, and the four sort orders stand in the same sequence as the tabs:
// railroad, category, scale, manufacturer. Add or move a tab and its order together. The first
// three keep the models that match a chosen lookup record; the last has no lookup and keeps those
// whose MODMFGR is not blank.
const RosterBrowseTable& browserosterBrowse() {
    // Each filterText states its range a second time in words, so a change to one needs the same
    // change in the other. RECORDNUMBER and MODMATERIAL are read without a column, and the
    // manufacturer order names MODMATERIAL among its clearedByLocator fields. The hidden buttons
    // take up the narrow gaps of the bottom row: Change ends at 189, Delete covers 190 to 195, and
    // Print begins at 195.
    static const RosterBrowseTable table{
        .spec =
            {
                .procedure = names::Browseroster,
                .updateForm = names::Updateroster,
                .file = data::FileId::Roster,
                .files = {data::FileId::Roadname, data::FileId::Roster, data::FileId::Rrcat,
                          data::FileId::Rruser, data::FileId::Scales},
                .rowFields = {ros::MODROAD, ros::CATEGORY, ros::MODMODEL, ros::MODNUMBER,
                              ros::MODSCALE, ros::MODMFGR, ros::RECORDNUMBER, ros::MODMATERIAL},
                .sorts =
                    {
                        {.key = ros::STANDARD,
                         .searchField = ros::CATEGORY,
                         .locator = LocatorKind::Incremental,
                         .clearedByLocator = {ros::MODMODEL, ros::MODNUMBER},
                         .filterText =
                             "UPPER(ros:MODROAD) = UPPER(BRW1::Sort1:Reset:roa:rptmark) AND "
                             "(roa:rptmark=ros:modroad)",
                         .range = {.kind = RangeKind::Equal,
                                   .field = ros::MODROAD,
                                   .lookup = data::FileId::Roadname,
                                   .lookupField = data::roadname::RPTMARK,
                                   .resetName = "BRW1::Sort1:Reset:roa:rptmark"}},
                        {.key = ros::STANDARD,
                         .searchField = ros::MODMODEL,
                         .locator = LocatorKind::Incremental,
                         .clearedByLocator = {ros::MODNUMBER},
                         .filterText =
                             "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort2:Reset:cat:category) AND "
                             "(cat:category=ros:category)",
                         .range = categoryRange("BRW1::Sort2:Reset:cat:category")},
                        {.key = ros::SCALE,
                         .searchField = ros::CATEGORY,
                         .locator = LocatorKind::Incremental,
                         .clearedByLocator = {ros::MODROAD, ros::MODNUMBER},
                         .filterText = "UPPER(ros:MODSCALE) = UPPER(BRW1::Sort3:Reset:sca:scale) "
                                       "AND (sca:scale=ros:modscale)",
                         .range = {.kind = RangeKind::Equal,
                                   .field = ros::MODSCALE,
                                   .lookup = data::FileId::Scales,
                                   .lookupField = data::scales::SCALE,
                                   .resetName = "BRW1::Sort3:Reset:sca:scale"}},
                        {.key = ros::MODELINFO,
                         .searchField = ros::MODMFGR,
                         .locator = LocatorKind::Incremental,
                         .clearedByLocator = {ros::MODMODEL, ros::MODMATERIAL, ros::MODSCALE},
                         .filterText = "(ros:modmfgr>'')",
                         .range = {.kind = RangeKind::NotBlank, .field = ros::MODMFGR},
                         .clearsLocatorOnEntry = true},
                    },
                // "35L(4)|F~Model RR~C(0)@s6@129L(4)|F~Equipment Category~@s30@90L(4)|F~Model~
                // @s20@60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~C(0)@s4@80L(2)|F~Model
                // Manufacturer~@s20@"
                .columns =
                    {
                        shown(kModelRoad, 0),
                        shown(withWidth(kCategory, 129), 1),
                        shown(kModel, 2),
                        shown(kRoadNumber, 3),
                        shown(centreHeaded(kScale), 4),
                        shown(kMaker, 5),
                    },
                .menu = modelMenu(),
                .hasSelect = false,
                // Models are added openly in the entire roster; here Add is hidden and stays
                // disabled.
                .insertDisabled = true,
            },
        .design = rosterWindow(
            names::Browseroster, "View the Velmora Roster for Selected  Model Items", 451, 201,
            {
                browseButton(HelpButton, "helpButton", "Help", {403, 3, 45, 14}, {.points = 10},
                             "HELP.ICO"),
                {.kind = Kind::Sheet, .name = kRosterSheet, .at = {1, 10, 447, 189}},
                tab("railroadTab", "   Model RR   ",
                    "list the model equipment for the selected railroad"),
                boxcar("railroadBoxcar", 15, "railroadTab"),
                chosenValue("ROA:ROADNAMES", 53, "@s40", data::roadname::ROADNAMES, "railroadTab",
                            "Selected railroad"),
                chooseButton("selectRoadname", "Select Roadname", {4, 164, 90, 30},
                             "Select a Railroad to view or list", "railroadTab"),
                printButton("printRailroad", {195, 164, 120, 30}, 12, "railroadTab"),
                tab("categoryTab", "   Model Equipment Category   ",
                    "list the model railroad equipment for the selected category"),
                boxcar("categoryBoxcar", 63, "categoryTab"),
                chosenValue("CAT:CATEGORY", 90, "@s30", data::rrcat::CATEGORY, "categoryTab",
                            "Selected category"),
                chooseCategory({4, 164, 90, 30}, "categoryTab"),
                printButton("printCategory", {195, 164, 120, 30}, 16, "categoryTab"),
                tab("scaleTab", "   Scale   ",
                    "list the model railroad equipment for the selected scale"),
                boxcar("scaleBoxcar", 325, "scaleTab"),
                chosenValue("SCA:SCALE", 53, "@s4", data::scales::SCALE, "scaleTab",
                            "Selected scale"),
                chooseButton("selectScale", "Select scale", {4, 164, 90, 30},
                             "Select a Scale to view or list", "scaleTab"),
                printButton("printScale", {195, 164, 120, 30}, 16, "scaleTab"),
                tab("manufacturerTab", "   Model Manufacturer   ",
                    "list the model railroad equipment by model manufacturer"),
                boxcar("manufacturerBoxcar", 350, "manufacturerTab"),
                printButton("printManufacturer", {195, 164, 120, 30}, 16, "manufacturerTab"),
                browseList("Models", {8, 36, 434, 124}),
                changeModelButton({99, 164, 90, 30}),
                hidden(browseButton(InsertButton, "insertButton", kAddModel, {93, 164, 5, 30}, {},
                                    nullptr),
                       true),
                hidden(browseButton(DeleteButton, "deleteButton", kDeleteModel, {190, 164, 5, 30},
                                    {}, nullptr),
                       false),
                closeButton({322, 164, 120, 30}),
            }),
        .photoTip = true,
    };
    return table;
}

// Uses the same category range as Browseroster's second order, but as its only one, so its reset
// name says Sort1. Insert and delete are switched off in the spec and have no buttons in the
// design, which leaves viewing or changing a model.
const RosterBrowseTable& pickInsCatBrowse() {
    // Current Value is written out in place because no other list shows it; its position 4 is
    // CURRENTVALUE in rowFields. The three fields after it are read but not shown. The minimum of
    // 0 at the end replaces the default that the other two windows use.
    static const RosterBrowseTable table{
        .spec =
            {
                .procedure = names::PickInsCat,
                .updateForm = names::Updateroster,
                .file = data::FileId::Roster,
                .files = {data::FileId::Roster, data::FileId::Rrcat},
                .rowFields = {ros::MODROAD, ros::MODNUMBER, ros::MODSCALE, ros::MODMFGR,
                              ros::CURRENTVALUE, ros::RECORDNUMBER, ros::CATEGORY, ros::MODMODEL},
                .sorts = {{.key = ros::STANDARD,
                           .searchField = ros::MODMODEL,
                           .locator = LocatorKind::Incremental,
                           .clearedByLocator = {ros::MODNUMBER},
                           .filterText =
                               "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort1:Reset:cat:category) AND "
                               "(cat:category=ros:category)",
                           .range = categoryRange("BRW1::Sort1:Reset:cat:category")}},
                // "35L(4)|F~Model RR~C(0)@s6@60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~L(1)
                // @s4@80L(2)|F~Model Manufacturer~@s20@40L(2)|F~Current Value~L(1)@n10.2@"
                .columns =
                    {
                        shown(kModelRoad, 0),
                        shown(kRoadNumber, 1),
                        shown(leftHeaded(kScale), 2),
                        shown(kMaker, 3),
                        shown({.width = 40,
                               .indent = 2,
                               .header = "Current Value",
                               .headerAlign = Align::Left,
                               .headerIndent = 1,
                               .picture = "@n10.2"},
                              4),
                    },
                .menu = {{kChangeModel, ChangeButton, MenuEnable::WithRows}},
                .hasSelect = false,
                .hasInsert = false,
                .hasDelete = false,
                .reportedKeys = {ListKey::DoubleClick, ListKey::CtrlEnter},
            },
        .design = rosterWindow(names::PickInsCat, "View Insurance Data for a Category", 383, 210,
                               {
                                   {.kind = Kind::Text,
                                    .name = "categoryPrompt",
                                    .at = {5, 4, 84, 12},
                                    .text = "The Selected Category is:"},
                                   {.kind = Kind::Text,
                                    .name = "CAT:CATEGORY",
                                    .at = {89, 4, 186, 12},
                                    .font = {.points = 10, .bold = true},
                                    .picture = "@s30",
                                    .field = data::rrcat::CATEGORY,
                                    .accessibleName = "Selected category"},
                                   browseList("Models of the category", {5, 18, 270, 156}),
                                   chooseCategory({279, 29, 100, 30}),
                                   changeModelButton({281, 79, 100, 30}),
                                   printButton("printCategory", {281, 136, 100, 30}, 12),
                                   browseButton(HelpButton, "helpButton", "Help", {335, 2, 45, 14},
                                                {.points = 10}, "HELP.ICO"),
                                   steamTrain({1, 177, 189, 33}),
                                   closeButton({193, 175, 188, 35}),
                               },
                               /*minimum=*/0),
        .photoTip = true,
    };
    return table;
}

// Returns a copy of the spec, so a caller can adjust its own without touching the shared table.
// The design and photoTip are not part of it and have to be taken from entireRosterBrowse.
BrowseSpec browsestandadSpec() {
    return entireRosterBrowse().spec;
}

// The copy still carries insertDisabled, which goes with the hidden and disabled Insert button in
// the table's design.
BrowseSpec browserosterSpec() {
    return browserosterBrowse().spec;
}

// The copy's reportedKeys name double click and Ctrl+Enter, which neither of the other two roster
// specs sets.
BrowseSpec pickInsCatSpec() {
    return pickInsCatBrowse().spec;
}

}  // namespace velmora::browse
