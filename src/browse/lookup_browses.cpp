#include "browse/lookup_browses.h"

#include "runtime/procedure_names.h"

#include <string>
#include <utility>

namespace velmora::browse {

namespace rd = data::roadname;

namespace {

// The right-click menu of a lookup: add, change and delete, then select.
std::vector<MenuItem> lookupMenu(const std::string& add, const std::string& change,
                                 const std::string& remove, const std::string& select) {
    return {
        {add, InsertButton, MenuEnable::Always},
        {change, ChangeButton, MenuEnable::WithRows},
        {remove, DeleteButton, MenuEnable::WithRows},
        {"-", NoControl, MenuEnable::Always},
        {select, SelectButton, MenuEnable::InSelectModeWithRows},
    };
}

SortOrder keyedStepOrder(int key, int field) {
    SortOrder sort;
    sort.key = key;
    sort.searchField = field;
    sort.locator = LocatorKind::Step;
    return sort;
}

ListColumn column(int rowField, int width, Align align, int indent, std::string header,
                  Align headerAlign, int headerIndent, std::string picture, bool border,
                  bool resizable) {
    ListColumn c;
    c.rowField = rowField;
    c.width = width;
    c.align = align;
    c.indent = indent;
    c.header = std::move(header);
    c.headerAlign = headerAlign;
    c.headerIndent = headerIndent;
    c.picture = std::move(picture);
    c.rightBorder = border;
    c.resizable = resizable;
    return c;
}

}  // namespace

BrowseSpec roadnameBrowseSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::Browseroadname;
    spec.updateForm = runtime::names::Updateroadname;
    spec.file = data::FileId::Roadname;
    spec.rowFields = {rd::ROADNAMES, rd::RPTMARK};
    spec.sorts = {keyedStepOrder(rd::ROADNAME, rd::RPTMARK)};
    spec.columns = {
        column(0, 170, Align::Left, 3, "Roadname", Align::Left, 2, "@s40", true, true),
        column(1, 32, Align::Left, 6, "Reporting Marks", Align::Left, 2, "@s6", true, true),
    };
    spec.menu = lookupMenu("&Add a RailRoad", "&View/Change the Highlighted RailRoad",
                           "&Delete the Highlighted RailRoad", "&Select the Highlighted RailRoad");
    return spec;
}

BrowseSpec rrcatBrowseSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::Browserrcat;
    spec.updateForm = runtime::names::Updaterrcat;
    spec.file = data::FileId::Rrcat;
    spec.rowFields = {data::rrcat::CATEGORY};
    spec.sorts = {keyedStepOrder(data::rrcat::RRCATEGORY, data::rrcat::CATEGORY)};
    spec.columns = {column(0, 120, Align::Left, 2, "Equipment Category", Align::Default, 0, "@s30",
                           false, false)};
    spec.menu = lookupMenu("&Add a Category", "&View/Change the Highlighted Category",
                           "&Delete the Highlighted Category", "&Select the Highlighted Category");
    return spec;
}

BrowseSpec scalesBrowseSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::Browsescales;
    spec.updateForm = runtime::names::Updatescales;
    spec.file = data::FileId::Scales;
    spec.rowFields = {data::scales::SCALE};
    spec.sorts = {SortOrder{}};
    spec.columns = {column(0, 16, Align::Left, 3, "Scale", Align::Left, 2, "@s4", false, false)};
    spec.menu = lookupMenu("&Add a Scale", "&Change the Highlighted Scale",
                           "&Delete the Highlighted Scale", "&Select the Highlighted Scale");
    return spec;
}

BrowseSpec userBrowseSpec() {
    namespace ru = data::rruser;
    BrowseSpec spec;
    spec.procedure = runtime::names::viewUser;
    spec.updateForm = runtime::names::Updateuser;
    spec.file = data::FileId::Rruser;
    spec.rowFields = {ru::USERNAME, ru::ADDRESS, ru::LOCATION};
    spec.sorts = {SortOrder{}};
    spec.columns = {column(0, 120, Align::Center, 0, "User Information", Align::Default, 0, "@s30",
                           false, false)};
    spec.hasSelect = false;
    spec.hasInsert = false;
    spec.hasDelete = false;
    spec.hasHelp = false;
    spec.reportedKeys = {ListKey::DoubleClick, ListKey::CtrlEnter};
    spec.thumb = false;
    return spec;
}

}  // namespace velmora::browse
