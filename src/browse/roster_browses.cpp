#include "browse/roster_browses.h"

#include <string>
#include <utility>

#include "runtime/procedure_names.h"

namespace velmora::browse {

namespace ros = data::roster;

namespace {

// The roster lists' columns, as each list shows them (`rowField` set where it is used).
const ListColumn kModelRoad{
    .width = 35, .indent = 4, .header = "Model RR", .headerAlign = Align::Center, .picture = "@s6"};
const ListColumn kCategory{.indent = 4, .header = "Equipment Category", .picture = "@s30"};
const ListColumn kModel{.width = 90, .indent = 4, .header = "Model", .picture = "@s20"};
const ListColumn kRoadNumber{.width = 60,
                             .indent = 5,
                             .header = "Road Number",
                             .headerAlign = Align::Center,
                             .headerIndent = 2,
                             .picture = "@n_12"};
const ListColumn kScale{.width = 23, .indent = 2, .header = "Scale", .picture = "@s4"};
const ListColumn kMaker{
    .width = 80, .indent = 2, .header = "Model Manufacturer", .picture = "@s20"};

// A column of row field `rowField`.  Every column of the roster lists has a right border and a
// fixed width, its data on the left.
ListColumn shown(ListColumn column, int rowField) {
    column.rowField = rowField;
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
ListColumn leftHeaded(ListColumn column) {
    column.headerAlign = Align::Left;
    column.headerIndent = 1;
    return column;
}

// Add, View/Change and Delete of a model, from the list's right-click menu.
std::vector<MenuItem> modelMenu() {
    return {
        {kAddModel, InsertButton, MenuEnable::Always},
        {kChangeModel, ChangeButton, MenuEnable::WithRows},
        {kDeleteModel, DeleteButton, MenuEnable::WithRows},
    };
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
    spec.sorts = {
        {.key = ros::STANDARD,
         .searchField = ros::CATEGORY,
         .locator = LocatorKind::Incremental,
         .clearedByLocator = {ros::MODMODEL, ros::MODNUMBER},
         .filterText = "UPPER(ros:MODROAD) = UPPER(BRW1::Sort1:Reset:roa:rptmark) AND "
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
         .filterText = "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort2:Reset:cat:category) AND "
                       "(cat:category=ros:category)",
         .range = categoryRange("BRW1::Sort2:Reset:cat:category")},
        {.key = ros::SCALE,
         .searchField = ros::CATEGORY,
         .locator = LocatorKind::Incremental,
         .clearedByLocator = {ros::MODROAD, ros::MODNUMBER},
         .filterText = "UPPER(ros:MODSCALE) = UPPER(BRW1::Sort3:Reset:sca:scale) AND "
                       "(sca:scale=ros:modscale)",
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
    };
    // "35L(4)|F~Model RR~C(0)@s6@129L(4)|F~Equipment Category~@s30@90L(4)|F~Model~@s20@
    // 60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~C(0)@s4@80L(2)|F~Model Manufacturer~@s20@"
    ListColumn centredScale = kScale;
    centredScale.headerAlign = Align::Center;
    spec.columns = {
        shown(kModelRoad, 0),   shown(withWidth(kCategory, 129), 1),
        shown(kModel, 2),       shown(kRoadNumber, 3),
        shown(centredScale, 4), shown(kMaker, 5),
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
    spec.sorts = {{.key = ros::STANDARD,
                   .searchField = ros::MODMODEL,
                   .locator = LocatorKind::Incremental,
                   .clearedByLocator = {ros::MODNUMBER},
                   .filterText = "UPPER(ros:CATEGORY) = UPPER(BRW1::Sort1:Reset:cat:category) AND "
                                 "(cat:category=ros:category)",
                   .range = categoryRange("BRW1::Sort1:Reset:cat:category")}};
    // "35L(4)|F~Model RR~C(0)@s6@60L(5)|F~Road Number~C(2)@n_12@23L(2)|F~Scale~L(1)@s4@
    // 80L(2)|F~Model Manufacturer~@s20@40L(2)|F~Current Value~L(1)@n10.2@"
    spec.columns = {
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
    };
    spec.menu = {{kChangeModel, ChangeButton, MenuEnable::WithRows}};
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
    spec.sorts = {{.key = ros::STANDARD,
                   .searchField = ros::MODROAD,
                   .locator = LocatorKind::Step,
                   .clearedByLocator = {ros::CATEGORY, ros::MODMODEL, ros::MODNUMBER}}};
    // "35L(4)|F~Model RR~C(0)@s6@130L(4)|F~Equipment Category~@s30@60L(5)|F~Road Number~C(2)
    // @n_12@23L(2)|F~Scale~L(1)@s4@80L(2)|F~Model Manufacturer~@s20@"
    spec.columns = {
        shown(kModelRoad, 0),  shown(withWidth(kCategory, 130), 1),
        shown(kRoadNumber, 2), shown(leftHeaded(kScale), 3),
        shown(kMaker, 4),
    };
    spec.menu = modelMenu();
    spec.hasSelect = false;
    return spec;
}

}  // namespace velmora::browse
