#include "browse/roster_browses.h"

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

SortOrder rangedOrder(int key, int searchField, std::vector<int> cleared, std::string filter,
                      SortRange range) {
    SortOrder sort;
    sort.key = key;
    sort.searchField = searchField;
    sort.locator = LocatorKind::Incremental;
    sort.clearedByLocator = std::move(cleared);
    sort.filterText = std::move(filter);
    sort.range = range;
    return sort;
}

// The models of the category chosen from RRCAT, kept in `resetName`.
constexpr SortRange categoryRange(const char* resetName) {
    return {.kind = RangeKind::Equal,
            .field = ros::CATEGORY,
            .lookup = data::FileId::Rrcat,
            .lookupField = data::rrcat::CATEGORY,
            .resetName = resetName};
}

}  // namespace

BrowseSpec browserosterSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::Browseroster;
    spec.updateForm = runtime::names::Updateroster;
    spec.files = {data::FileId::Roadname, data::FileId::Roster, data::FileId::Rrcat,
                  data::FileId::Rruser, data::FileId::Scales};
    spec.file = data::FileId::Roster;
    spec.rowFields = {ros::MODROAD,  ros::CATEGORY, ros::MODMODEL,     ros::MODNUMBER,
                      ros::MODSCALE, ros::MODMFGR,  ros::RECORDNUMBER, ros::MODMATERIAL};
    SortOrder byMaker =
        rangedOrder(ros::MODELINFO, ros::MODMFGR, {ros::MODMODEL, ros::MODMATERIAL, ros::MODSCALE},
                    "(ros:modmfgr>'')", {.kind = RangeKind::NotBlank, .field = ros::MODMFGR});
    byMaker.clearsLocatorOnEntry = true;
    spec.sorts = {
        rangedOrder(ros::STANDARD, ros::CATEGORY, {ros::MODMODEL, ros::MODNUMBER},
                    "UPPER(ros:MODROAD) = UPPER(BRW1::Sort1:Reset:roa:rptmark) AND "
                    "(roa:rptmark=ros:modroad)",
                    {.kind = RangeKind::Equal,
                     .field = ros::MODROAD,
                     .lookup = data::FileId::Roadname,
                     .lookupField = data::roadname::RPTMARK,
                     .resetName = "BRW1::Sort1:Reset:roa:rptmark"}),
        rangedOrder(ros::STANDARD, ros::MODMODEL, {ros::MODNUMBER},
                    "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort2:Reset:cat:category) AND "
                    "(cat:category=ros:category)",
                    categoryRange("BRW1::Sort2:Reset:cat:category")),
        rangedOrder(ros::SCALE, ros::CATEGORY, {ros::MODROAD, ros::MODNUMBER},
                    "UPPER(ros:MODSCALE) = UPPER(BRW1::Sort3:Reset:sca:scale) AND "
                    "(sca:scale=ros:modscale)",
                    {.kind = RangeKind::Equal,
                     .field = ros::MODSCALE,
                     .lookup = data::FileId::Scales,
                     .lookupField = data::scales::SCALE,
                     .resetName = "BRW1::Sort3:Reset:sca:scale"}),
        byMaker,
    };
    // "35L(4)|F~Model RR~C(0)@s6@129L(4)|F~Equipment Category~@s30@90L(4)|F~Model~@s20@
    // 60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~C(0)@s4@80L(2)|F~Model Manufacturer~@s20@"
    spec.columns = {
        fixedColumn(0, 35, 4, "Model RR", Align::Center, 0, "@s6"),
        fixedColumn(1, 129, 4, "Equipment Category", Align::Default, 0, "@s30"),
        fixedColumn(2, 90, 4, "Model", Align::Default, 0, "@s20"),
        fixedColumn(3, 60, 5, "Road Number", Align::Center, 2, "@n_12"),
        fixedColumn(4, 23, 2, "Scale", Align::Center, 0, "@s4"),
        fixedColumn(5, 80, 2, "Model Manufacturer", Align::Default, 0, "@s20"),
    };
    spec.menu = modelMenu();
    spec.hasSelect = false;
    // Models are added openly in the entire roster; here Add is hidden and stays disabled.
    spec.insertDisabled = true;
    return spec;
}

BrowseSpec pickInsCatSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::PickInsCat;
    spec.updateForm = runtime::names::Updateroster;
    spec.files = {data::FileId::Roster, data::FileId::Rrcat};
    spec.file = data::FileId::Roster;
    spec.rowFields = {ros::MODROAD,      ros::MODNUMBER,    ros::MODSCALE, ros::MODMFGR,
                      ros::CURRENTVALUE, ros::RECORDNUMBER, ros::CATEGORY, ros::MODMODEL};
    spec.sorts = {rangedOrder(ros::STANDARD, ros::MODMODEL, {ros::MODNUMBER},
                              "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort1:Reset:cat:category) AND "
                              "(cat:category=ros:category)",
                              categoryRange("BRW1::Sort1:Reset:cat:category"))};
    // "35L(4)|F~Model RR~C(0)@s6@60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~L(1)@s4@
    // 80L(2)|F~Model Manufacturer~@s20@40L(2)|F~Current Value~L(1)@n10.2@"
    spec.columns = {
        fixedColumn(0, 35, 4, "Model RR", Align::Center, 0, "@s6"),
        fixedColumn(1, 60, 5, "Road Number", Align::Center, 2, "@n_12"),
        fixedColumn(2, 23, 2, "Scale", Align::Left, 1, "@s4"),
        fixedColumn(3, 80, 2, "Model Manufacturer", Align::Default, 0, "@s20"),
        fixedColumn(4, 40, 2, "Current Value", Align::Left, 1, "@n10.2"),
    };
    spec.menu = {{"&View/Change the Highlighted Model", ChangeButton, MenuEnable::WithRows}};
    spec.hasSelect = false;
    spec.hasInsert = false;
    spec.hasDelete = false;
    spec.reportedKeys = {ListKey::DoubleClick, ListKey::CtrlEnter};
    return spec;
}

BrowseSpec browsestandadSpec() {
    BrowseSpec spec;
    spec.procedure = runtime::names::browsestandad;
    spec.updateForm = runtime::names::Updateroster;
    spec.files = {data::FileId::Roadname, data::FileId::Roster, data::FileId::Rrcat,
                  data::FileId::Scales};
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
