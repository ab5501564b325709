#include "browse/roster_browses.h"

#include "runtime/procedure_names.h"

#include <string>
#include <utility>

#include "runtime/procedure_names.h"

namespace velmora::browse {

namespace ros = data::roster;

namespace {

// Every column of the roster lists has a right border and a fixed width.
ListColumn fixedColumn(int rowField, int width, int indent, std::string header, Align headerAlign,
                       int headerIndent, std::string picture) {
    ListColumn c;
    c.rowField = rowField;
    c.width = width;
    c.align = Align::Left;
    c.indent = indent;
    c.header = std::move(header);
    c.headerAlign = headerAlign;
    c.headerIndent = headerIndent;
    c.picture = std::move(picture);
    c.rightBorder = true;
    c.resizable = false;
    return c;
}

// Add, View/Change and Delete of a model, from the list's right-click menu.
std::vector<MenuItem> modelMenu() {
    return {
        {"&Add a New Model", InsertButton, MenuEnable::Always},
        {"&View/Change the Highlighted Model", ChangeButton, MenuEnable::WithRows},
        {"&Delete the Highlighted Model", DeleteButton, MenuEnable::WithRows},
    };
}

}  // namespace

BrowseSpec browsestandadSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::browsestandad;
    spec.updateForm = runtime::names::Updateroster;
    spec.file = data::FileId::Roster;
    // The fields after the shown columns ride along so that the record buffer gets them.
    spec.rowFields = {ros::MODROAD, ros::CATEGORY,     ros::MODNUMBER, ros::MODSCALE,
                      ros::MODMFGR, ros::RECORDNUMBER, ros::MODMODEL};
    SortOrder standard;
    standard.key = ros::STANDARD;
    standard.searchField = ros::MODROAD;
    standard.locator = LocatorKind::Step;
    standard.clearedByLocator = {ros::CATEGORY, ros::MODMODEL, ros::MODNUMBER};
    spec.sorts = {standard};
    // "35L(4)|F~Model RR~C(0)@s6@130L(4)|F~Equipment Category~@s30@60L(5)|F~Road Number~C(2)
    // @n_12@23L(2)|F~Scale~L(1)@s4@80L(2)|F~Model Manufacturer~@s20@"
    spec.columns = {
        fixedColumn(0, 35, 4, "Model RR", Align::Center, 0, "@s6"),
        fixedColumn(1, 130, 4, "Equipment Category", Align::Default, 0, "@s30"),
        fixedColumn(2, 60, 5, "Road Number", Align::Center, 2, "@n_12"),
        fixedColumn(3, 23, 2, "Scale", Align::Left, 1, "@s4"),
        fixedColumn(4, 80, 2, "Model Manufacturer", Align::Default, 0, "@s20"),
    };
    spec.menu = modelMenu();
    spec.hasSelect = false;
    return spec;
}

}  // namespace velmora::browse
