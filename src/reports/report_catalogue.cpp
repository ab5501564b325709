// The seven reports of the program as layout tables.  Positions and sizes are in thousandths
// of an inch; fields are placed relative to their band.

#include "reports/report_definition.h"
#include "reports/report_run.h"
#include "runtime/procedure_names.h"

namespace velmora::reports {

namespace {

using data::FileId;
namespace ros = data::roster;

constexpr uint32_t kHeadingGrey = 0xC0C0C0;

// Where the title and the collector's three lines stand in a page header.
struct HeaderPlaces {
    // Centred text stands on the middle of its box, here 490 + 5000 / 2 = 2990. insuranceSummary()
    // narrows the boxes but keeps that middle (990 + 4000 / 2 and 1490 + 3000 / 2), so x and width
    // have to change together.
    int titleX = 490;
    int titleWidth = 5000;
    int linesX = 490;
    int linesWidth = 5000;
    // Each line is 208 high: the first ends at 219 + 208 = 427, just where the second begins, and
    // the third ends at 864.
    int lineY[3] = {219, 427, 656};
};

// Puts in the title and the collector's lines, then appends `rest` in the order given. Items are
// placed relative to the band, so `y` moves the header as a whole. The height is not worked out
// from the items: the caller picks one that holds them and ends above the page area, as 500 + 1479
// = 1979 does against a top of 2000.
Band pageHeader(const std::string& title, int y, int height, const HeaderPlaces& at,
                std::vector<Item> rest) {
    Band band{1000, y, 6021, height, {}};
    band.items.push_back(
        text(title, at.titleX, 21, at.titleWidth, 219, Align::Center, arial(10, true)));
    // Each variable pairs with the lineY entry of the same index, so the two arrays and the loop's
    // 3 must keep the same length.
    const char* lines[] = {"RRU:USERNAME", "RRU:ADDRESS", "RRU:LOCATION"};
    for (int line = 0; line < 3; ++line) {
        band.items.push_back(field(lines[line], "s30", at.linesX, at.lineY[line], at.linesWidth,
                                   208, Align::Center));
    }
    for (Item& item : rest) {
        band.items.push_back(std::move(item));
    }
    return band;
}

// Its top, 10250, is where the page area ends (2000 + 8250 in layout(), 1990 + 8260 in the
// insurance summary). Moving one without the other leaves a gap or lets details run into the
// footer.
Band pageFooter() {
    return {
        1000,
        10250,
        6010,
        406,
        {rule(0, 0, 6010, kHeavyLine), pageNumber(2719, 135, arial(8)), runDate("d2", 4875, 115),
         text("Velmora for Windows", 94, 146, 0, 0, Align::Left, arial(8, false, true))}};
}

// Supplies the page area and footer the reports share and leaves the groups empty. A report that
// wants its own groups or page area sets them after assigning the result, since that assignment
// replaces the whole layout.
ReportLayout layout(Band header, Band detail) {
    ReportLayout layout;
    layout.pageHeader = std::move(header);
    layout.pageArea = {1021, 2000, 6000, 8250};
    layout.pageFooter = pageFooter();
    layout.detail = std::move(detail);
    return layout;
}

Item headingBox(int x, int y, int width, int height) {
    return box(x, y, width, height, kHeadingGrey);
}

// Prints the models whose category equals that of the selected Rrcat record. The column headings
// belong to the page header and so come again on each page. The page area of 8250 takes 26 details
// of 313 (8138); a 27th would need 8451 and goes to a new page.
ReportDefinition rosterByCategory() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportRosterByCategory;
    // The lookup file has to be among those opened, since the selection compares with its record
    // and the header prints it.
    report.files = {FileId::Roster, FileId::Rrcat, FileId::Rruser};
    report.selection = Selection::Equals;
    report.rosterField = ros::CATEGORY;
    report.lookup = FileId::Rrcat;
    report.lookupField = data::rrcat::CATEGORY;
    report.layout = layout(
        pageHeader("Roster by Model Railroad Category", 500, 1479, {},
                   {text("The selected Category is:", 10, 927, 2052, 208, Align::Center),
                    field("CAT:CATEGORY", "s30", 2073, 927, 3417, 208, Align::Center),
                    headingBox(0, 1146, 6010, 271), heading("Reporting Marks & Number", 104, 1208),
                    heading("Scale", 2010, 1208), heading("Model", 2625, 1208),
                    heading("Model Manufacturer", 4396, 1208)}),
        {0,
         0,
         7177,
         313,
         {field("ROS:MODROAD", "s6", 94, 31, 583, 167, Align::Center),
          field("ROS:MODNUMBER", "n_12", 698, 31, 1229, 146),
          field("ROS:MODSCALE", "s4", 1958, 31, 375, 167),
          field("ROS:MODMODEL", "s20", 2521, 31, 1594, 208),
          field("ROS:MODMFGR", "s20", 4417, 31, 1563, 208), rule(115, 260, 5792)}});
    return report;
}

// The selection compares the model's MODROAD with the selected road's RPTMARK, while the header
// shows ROADNAMES, so the text printed as the selection is not the text compared. With two lines
// to a model, 17 details of 469 fit a page (7973 of 8250).
ReportDefinition rosterByRailroad() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportRosterByRailroad;
    report.files = {FileId::Roadname, FileId::Roster, FileId::Rruser};
    report.selection = Selection::Equals;
    report.rosterField = ros::MODROAD;
    report.lookup = FileId::Roadname;
    report.lookupField = data::roadname::RPTMARK;
    report.layout = layout(
        pageHeader("Roster by Model Railroad Name", 500, 1479, {},
                   {text("The selected RailRoad is:", 10, 927, 2052, 208, Align::Center),
                    field("ROA:ROADNAMES", "s40", 2052, 917, 3927, 208, Align::Center),
                    headingBox(0, 1146, 6010, 271), heading("Category / Model", 104, 1208),
                    heading("Road Number", 2458, 1208), heading("Scale", 3771, 1198),
                    heading("Model Manufacturer", 4406, 1198)}),
        {0,
         0,
         7177,
         469,
         {field("ROS:CATEGORY", "s30", 31, 21, 2240, 167), field("ROS:MODMODEL", "s20", 677, 198),
          field("ROS:MODNUMBER", "n_12", 2427, 21, 1094, 146),
          field("ROS:MODSCALE", "s4", 3792, 21, 427, 167),
          field("ROS:MODMFGR", "s20", 4396, 21, 1583, 167), rule(83, 417, 5823)}});
    return report;
}

ReportDefinition rosterByScale() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportRosterByScale;
    report.files = {FileId::Roster, FileId::Rruser, FileId::Scales};
    report.selection = Selection::Equals;
    // An index into the roster record; lookupField below is one into the selected Scales record.
    // passesSelection() reads each from its own record, so they must not be swapped.
    report.rosterField = ros::MODSCALE;
    report.lookup = FileId::Scales;
    report.lookupField = data::scales::SCALE;
    report.layout = layout(
        pageHeader(
            "Roster by Model Railroad Scale", 500, 1479, {},
            {text("The selected Model Scale is:", 990, 927, 3000, 208, Align::Center),
             field("SCA:SCALE", "s4", 3990, 917, 1000, 208, Align::Center),
             headingBox(0, 1146, 6010, 271), heading("Reporting Marks & Number", 21, 1219),
             heading("Category / Model", 2063, 1208), heading("Model Manufacturer", 4479, 1219)}),
        {0,
         0,
         7125,
         469,
         {field("ROS:MODROAD", "s6", 52, 21, 583, 208, Align::Center),
          field("ROS:MODNUMBER", "n_12", 646, 21, 1073, 146),
          field("ROS:CATEGORY", "s30", 2000, 21, 2250, 167),
          field("ROS:MODMODEL", "s20", 2385, 188), field("ROS:MODMFGR", "s20", 4396, 21, 1563, 208),
          rule(104, 417, 5833)}});
    return report;
}

// Nothing is looked up: lookup and lookupField keep their defaults, and the test reads MODMFGR
// alone, leaving out models where it is blank. Without a selection line the header is 250 shorter
// (1229 against 1479), yet the details still begin at the page area's top.
ReportDefinition rosterByManufacturer() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportRosterByManufacturer;
    report.files = {FileId::Roster, FileId::Rruser};
    report.selection = Selection::NotBlank;
    report.rosterField = ros::MODMFGR;
    report.layout =
        layout(pageHeader("Roster by Model Manufacturer", 500, 1229, {},
                          {headingBox(10, 896, 6010, 271), heading("Model Manufacturer", 63, 958),
                           heading("Scale", 1521, 958), heading("Category / Model", 1979, 958),
                           heading("Rpt Marks", 4167, 958), heading("Road Number", 4990, 958)}),
               {0,
                0,
                7177,
                479,
                {field("ROS:MODMFGR", "s20", 21, 10, 1521, 208),
                 field("ROS:MODSCALE", "s4", 1563, 10, 344, 208),
                 field("ROS:CATEGORY", "s30", 1938, 10, 2281, 167),
                 field("ROS:MODMODEL", "s20", 2188, 198), field("ROS:MODROAD", "s6", 4250, 10),
                 field("ROS:MODNUMBER", "n_12", 4875, 10, 1094, 146), rule(94, 417, 5833)}});
    return report;
}

// Selection stays All, so every record read is printed. The headings stand in two rows, as the
// detail's fields do. foundModels() copies this definition, so a change here shows in that report
// too.
ReportDefinition completeRoster() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportCompleteRoster;
    report.files = {FileId::Roster, FileId::Rruser};
    report.layout = layout(
        pageHeader("Complete Roster by Model RailRoad Name", 500, 1479, {},
                   {headingBox(0, 927, 6010, 490), heading("Reporting Marks & Number", 31, 958),
                    heading("Category", 1875, 958), heading("Model", 2021, 1208),
                    heading("Scale", 3552, 1208), heading("Model Manufacturer", 4313, 1208)}),
        {0,
         0,
         7177,
         531,
         {field("ROS:MODROAD", "s6", 83, 42, 583, 208, Align::Center),
          field("ROS:MODNUMBER", "n_12", 677, 42, 1073, 146),
          field("ROS:CATEGORY", "s30", 1833, 31, 2250, 167),
          field("ROS:MODMODEL", "s20", 1990, 240), field("ROS:MODSCALE", "s4", 3573, 240, 458, 208),
          field("ROS:MODMFGR", "s20", 4271, 240, 1563, 208), rule(104, 469, 5802)}});
    return report;
}

// The complete roster's layout over the models that the words of the list printed find.
ReportDefinition foundModels() {
    ReportDefinition report = completeRoster();
    // The copied name must be replaced: findReport() returns the first match, which would be the
    // complete roster, earlier in the catalogue.
    report.procedure = runtime::names::ReportFoundModels;
    report.selection = Selection::Found;
    return report;
}

// Sixteen details of 490 take 7840 of the 8250, and the 410 left still hold the group's header and
// footer (52 + 344 = 396).
ReportDefinition insuranceCategory() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportInsuranceCategory;
    report.files = {FileId::Roster, FileId::Rrcat, FileId::Rruser};
    report.selection = Selection::Equals;
    report.rosterField = ros::CATEGORY;
    report.lookup = FileId::Rrcat;
    report.lookupField = data::rrcat::CATEGORY;
    report.insuranceTotals = true;
    report.layout = layout(
        pageHeader(
            "Insurance Listing for Selected Category", 500, 1500, {},
            {text("The Selected CATEGORY is...", 469, 844, 2344, 208, Align::Right),
             field("CAT:CATEGORY", "s30", 2917, 844, 2719, 208, Align::Left, arial(11, true, true)),
             headingBox(0, 1115, 6010, 365), heading("Reporting Marks", 94, 1135),
             heading("Scale", 1698, 1135), heading("Model Manufacturer", 2448, 1135),
             heading("Road Number", 688, 1292), heading("Model", 3083, 1292),
             heading("Current Value", 4823, 1292)}),
        {0,
         0,
         7177,
         490,
         {field("ROS:MODROAD", "s6", 156, 50, 635, 208, Align::Right),
          field("ROS:MODSCALE", "s4", 1719, 50), field("ROS:MODMFGR", "s20", 2365, 50),
          field("ROS:MODNUMBER", "n_12", 552, 240, 0, 0, Align::Right),
          field("ROS:MODMODEL", "s20", 3010, 240), field("ROS:CURRENTVALUE", "n10.2", 4833, 240),
          rule(104, 448, 5802)}});
    // The break watches the selected record's category, not the models' own, so the models listed
    // cannot split the list into several totals.
    report.layout.groups = {
        {"CAT:CATEGORY",
         {0, 0, 7177, 52, {}},
         {0,
          0,
          7177,
          344,
          {rule(73, 73, 5844),
           text("The TOTAL listed value for this category is...$", 583, 104, 2875, 208),
           total("CategoryTotal", "n-15.2", 3417, 125, 1490, 208, Align::Center)}}}};
    return report;
}

// The outer group of the insurance summary (and of the photo inventory): a break on the
// collector, which does not change during the run, so its footer with the collection's total
// prints once, when the report ends.
Group collectionGroup() {
    // The empty second entry is the group's header, so nothing is drawn when the group opens. The
    // footer's CollectionTotal needs insuranceTotals set in the report that uses this group.
    return {
        "RRU:USERNAME",
        {},
        {0,
         0,
         5990,
         365,
         {rule(125, 63, 5375, kHeavyLine),
          text("The TOTAL value of the collection is...$", 135, 115, 3271, 208, Align::Right,
               arial(12, true)),
          total("CollectionTotal", "n-18.2", 3563, 135, 1792, 208, Align::Left, arial(12, true))}}};
}

// Prints no single models: the detail band has no items, so a detail only feeds the groups and
// totals and takes no room. A category's line is its group footer, because the total is known only
// after its last model.
ReportDefinition insuranceSummary() {
    ReportDefinition report;
    report.procedure = runtime::names::ReportInsuranceSummary;
    report.files = {FileId::Roster, FileId::Rrcat, FileId::Rruser};
    // A group breaks when its value changes from one detail to the next, so a category's models
    // must come together; in another order it would print several partial totals.
    report.key = ros::MODCATTYPE;
    report.insuranceTotals = true;
    HeaderPlaces at;
    at.titleX = 990;
    at.titleWidth = 4000;
    at.linesX = 1490;
    at.linesWidth = 3000;
    at.lineY[0] = 260;
    at.lineY[1] = 479;
    at.lineY[2] = 740;
    report.layout = layout(
        pageHeader("Insurance Summary Report", 479, 1500, at,
                   {headingBox(0, 1115, 6010, 365), heading("Category", 292, 1146, arial(12, true)),
                    heading("Total Value", 4469, 1146, arial(12, true))}),
        {0, 0, 7177, 52, {}});
    // Starts 10 higher than layout() set it, still below the header's end at 479 + 1500 = 1979,
    // and is 10 taller so that it ends at the footer's 10250.
    report.layout.pageArea = {1021, 1990, 6000, 8260};
    // The outer group comes first, which makes the category groups[1], the index used for
    // ignoreCase below.
    report.layout.groups = {collectionGroup(),
                            {"ROS:CATEGORY",
                             {0, 0, 7177, 52, {}},
                             {0,
                              0,
                              7177,
                              292,
                              {field("ROS:CATEGORY", "s30", 188, 10, 3094, 208),
                               total("CategoryTotal", "n-15.2", 4271, 10, 1219, 208, Align::Right),
                               rule(135, 240, 5354)}}}};
    // The key orders categories without regard to case: "Boxcar" and "boxcar" models lie mixed
    // among one another, and the break must see them as the one category the key sees.
    report.layout.groups[1].ignoreCase = data::fileDef(FileId::Roster).keys[ros::MODCATTYPE].nocase;
    return report;
}

// Our own addition: every model with its first photo, for the insurer, by category with the
// totals of the summary.  The photo stands at the left of each model's band, its facts beside.
ReportDefinition insurancePhotos() {
    // A category of four models just fits one page: 300 for its header, 4 * 1900 and 344 for its
    // footer make 8244 of 8250. Heights that grow by more than 6 in all push the footer to the
    // next page.
    ReportDefinition report;
    report.procedure = runtime::names::ReportInsurancePhotos;
    report.files = {FileId::Roster, FileId::Rrcat, FileId::Rruser};
    report.key = ros::MODCATTYPE;
    report.insuranceTotals = true;
    report.layout = layout(pageHeader("Insurance Photo Inventory", 500, 1479, {},
                                      {headingBox(0, 1146, 6010, 271), heading("Photo", 104, 1208),
                                       heading("Model, cost and current value", 2625, 1208)}),
                           {0, 0, 7177, 1900, {}});
    // The facts of a model, one line each, a label before its value.
    struct Line {
        const char* label;
        const char* field;
        // The display format handed to field(), such as "s30", not an image.
        const char* picture;
    };
    const Line lines[] = {
        {"Reporting Marks:", "ROS:MODROAD", "s6"},
        {"Road Number:", "ROS:MODNUMBER", "n_12"},
        {"Category:", "ROS:CATEGORY", "s30"},
        {"Manufacturer:", "ROS:MODMFGR", "s20"},
        {"Model:", "ROS:MODMODEL", "s20"},
        {"Scale:", "ROS:MODSCALE", "s4"},
        {"Cost:", "ROS:COST", "n10.2"},
        {"Current Value:", "ROS:CURRENTVALUE", "n10.2"},
    };
    std::vector<Item>& detail = report.layout.detail.items;
    detail.push_back(photo(kFirstPhotoVariable, 31, 60, 2400, 1740));
    // Eight lines at steps of 215 run from 80 to 1585, and the last ends at 1793, above the rule
    // at 1880. A ninth would end at 2008, outside the band of 1900, so another fact needs a taller
    // band.
    int y = 80;
    for (const Line& line : lines) {
        detail.push_back(text(line.label, 2600, y, 1200, 208));
        detail.push_back(field(line.field, line.picture, 3850, y, 2100, 208));
        y += 215;
    }
    detail.push_back(rule(31, 1880, 5900));
    const ItemFont bold = arial(11, true);
    report.layout.groups = {
        collectionGroup(),
        {"ROS:CATEGORY",
         {0, 0, 7177, 300, {field("ROS:CATEGORY", "s30", 31, 50, 4000, 230, Align::Left, bold)}},
         {0,
          0,
          7177,
          344,
          {text("The TOTAL listed value for this category is...$", 583, 104, 2875, 208),
           total("CategoryTotal", "n-15.2", 3417, 104, 1490, 208, Align::Right),
           rule(73, 320, 5844)}}}};
    // Has to name the same key as report.key above; otherwise the breaks could treat case
    // differently from the order the records come in.
    report.layout.groups[1].ignoreCase = data::fileDef(FileId::Roster).keys[ros::MODCATTYPE].nocase;
    return report;
}

}  // namespace

Band standardPageFooter() {
    return pageFooter();
}

// The top is fixed at 500, so over the page area of layout() `height` can be at most 1500 before
// the header reaches the details.
Band standardPageHeader(const std::string& title, int height, std::vector<Item> rest) {
    return pageHeader(title, 500, height, {}, std::move(rest));
}

const std::vector<ReportDefinition>& reportCatalogue() {
    // Built on the first call and kept until the program ends, so pointers from findReport() stay
    // valid. The builders read the data dictionary, and waiting for that call keeps them out of
    // this file's static initialisation.
    static const std::vector<ReportDefinition> catalogue = {
        rosterByCategory(),     rosterByRailroad(), rosterByScale(),
        rosterByManufacturer(), completeRoster(),   insuranceCategory(),
        insuranceSummary(),     foundModels(),      insurancePhotos(),
    };
    return catalogue;
}

}  // namespace velmora::reports
