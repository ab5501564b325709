/*
 * Describes the lookup browses as data and turns that data into the specs the browse engine takes.
 * Railroads, categories and scales each have a table built on first use, which holds both the
 * window's layout and the list's content; lookupBrowseSpec copies the list's part into a
 * BrowseSpec and makes the right-click menu from the button captions. The user information has no
 * such table, so its spec is written out directly.
 */
#include "browse/lookup_browses.h"

#include "runtime/procedure_names.h"

namespace velmora::browse {

namespace names = runtime::names;
namespace rd = data::roadname;

namespace {

// Pairs the key that gives the order with the field that the step locator searches, which should
// be the field the key sorts by.
SortOrder keyedStepOrder(int key, int field) {
    return {.key = key, .searchField = field, .locator = LocatorKind::Step};
}

}  // namespace

const LookupBrowseTable& roadnameBrowse() {
    // A column's rowField is a position in rowFields, not a field number: 0 is ROADNAMES and 1 is
    // RPTMARK. Reordering rowFields therefore means renumbering the columns. The locator searches
    // the marks, which stand in the second column.
    static const LookupBrowseTable table{
        .procedure = names::Browseroadname,
        .updateForm = names::Updateroadname,
        .file = data::FileId::Roadname,
        .rowFields = {rd::ROADNAMES, rd::RPTMARK},
        .sort = keyedStepOrder(rd::ROADNAME, rd::RPTMARK),
        .columns = {{.rowField = 0,
                     .width = 170,
                     .indent = 3,
                     .header = "Roadname",
                     .headerAlign = Align::Left,
                     .headerIndent = 2,
                     .picture = "@s40",
                     .rightBorder = true,
                     .resizable = true},
                    {.rowField = 1,
                     .width = 32,
                     .indent = 6,
                     .header = "Reporting Marks",
                     .headerAlign = Align::Left,
                     .headerIndent = 2,
                     .picture = "@s6",
                     .rightBorder = true,
                     .resizable = true}},
        .title = "View the Railroad Names",
        .width = 347,
        .height = 196,
        .listPurpose = "Railroads",
        .list = {5, 2, 243, 191},
        .buttonsX = 254,
        .firstButtonY = 28,
        .buttonGap = 4,
        .select = "&Select the Highlighted RailRoad",
        .add = "&Add a RailRoad",
        .change = "&View/Change the Highlighted RailRoad",
        .remove = "&Delete the Highlighted RailRoad",
    };
    return table;
}

const LookupBrowseTable& rrcatBrowse() {
    // The list starts at 5 and is 175 wide, so it ends at 180 and the buttons at 185 leave a gap
    // of 5. Widening the list means moving buttonsX, and perhaps the window's width, with it.
    static const LookupBrowseTable table{
        .procedure = names::Browserrcat,
        .updateForm = names::Updaterrcat,
        .file = data::FileId::Rrcat,
        .rowFields = {data::rrcat::CATEGORY},
        .sort = keyedStepOrder(data::rrcat::RRCATEGORY, data::rrcat::CATEGORY),
        .columns = {{.rowField = 0,
                     .width = 120,
                     .indent = 2,
                     .header = "Equipment Category",
                     .picture = "@s30"}},
        .title = "View the Equipment Categories",
        .width = 278,
        .height = 196,
        .listPurpose = "Equipment categories",
        .list = {5, 2, 175, 192},
        .buttonsX = 185,
        .firstButtonY = 28,
        .buttonGap = 4,
        .select = "&Select the Highlighted Category",
        .add = "&Add a Category",
        .change = "&View/Change the Highlighted Category",
        .remove = "&Delete the Highlighted Category",
    };
    return table;
}

const LookupBrowseTable& scalesBrowse() {
    // The empty sort leaves SortOrder at its defaults, so no key or search field is named here and
    // the rows keep the file's own order.
    static const LookupBrowseTable table{
        .procedure = names::Browsescales,
        .updateForm = names::Updatescales,
        .file = data::FileId::Scales,
        .rowFields = {data::scales::SCALE},
        .sort = {},
        .columns = {{.rowField = 0,
                     .width = 16,
                     .indent = 3,
                     .header = "Scale",
                     .headerAlign = Align::Left,
                     .headerIndent = 2,
                     .picture = "@s4"}},
        .title = "View the Scales",
        .width = 175,
        .height = 187,
        .listPurpose = "Scales",
        .list = {5, 2, 70, 182},
        .buttonsX = 83,
        .firstButtonY = 27,
        .buttonGap = 2,
        .select = "&Select the Highlighted Scale",
        .add = "&Add a Scale",
        .change = "&Change the Highlighted Scale",
        .remove = "&Delete the Highlighted Scale",
    };
    return table;
}

// The title, sizes and button places stay behind in the table. The menu items carry the same
// control ids as the buttons, and Select is enabled only in select mode with rows to choose from.
BrowseSpec lookupBrowseSpec(const LookupBrowseTable& table) {
    return {
        .procedure = table.procedure,
        .updateForm = table.updateForm,
        .file = table.file,
        .rowFields = table.rowFields,
        .sorts = {table.sort},
        .columns = table.columns,
        // Add, change and delete, then select.
        .menu = {{table.add, InsertButton, MenuEnable::Always},
                 {table.change, ChangeButton, MenuEnable::WithRows},
                 {table.remove, DeleteButton, MenuEnable::WithRows},
                 {"-", NoControl, MenuEnable::Always},
                 {table.select, SelectButton, MenuEnable::InSelectModeWithRows}},
    };
}

BrowseSpec roadnameBrowseSpec() {
    return lookupBrowseSpec(roadnameBrowse());
}

BrowseSpec rrcatBrowseSpec() {
    return lookupBrowseSpec(rrcatBrowse());
}

BrowseSpec scalesBrowseSpec() {
    return lookupBrowseSpec(scalesBrowse());
}

BrowseSpec userBrowseSpec() {
    namespace ru = data::rruser;
    // Three fields are read for each row but the one column shows just the first, USERNAME. With
    // insert, delete and select switched off and no menu given, the row can only be changed;
    // double click and Ctrl+Enter are listed as reported keys.
    return {
        .procedure = names::viewUser,
        .updateForm = names::Updateuser,
        .file = data::FileId::Rruser,
        .rowFields = {ru::USERNAME, ru::ADDRESS, ru::LOCATION},
        .sorts = {SortOrder{}},
        .columns = {{.rowField = 0,
                     .width = 120,
                     .align = Align::Center,
                     .header = "User Information",
                     .picture = "@s30"}},
        .hasSelect = false,
        .hasInsert = false,
        .hasDelete = false,
        .hasHelp = false,
        .reportedKeys = {ListKey::DoubleClick, ListKey::CtrlEnter},
        .thumb = false,
    };
}

}  // namespace velmora::browse
