// The windows of the roster browses from their tables (browse/roster_browses.h), with what
// each window binds: the tabs, the choose and print buttons, the chosen values shown.

#include "browse/windows/roster_browse_windows.h"

#include "browse/found_models.h"
#include "browse/roster_browses.h"
#include "browse/windows/browse_designs.h"
#include "browse/windows/browse_window.h"
#include "runtime/procedure_names.h"

namespace velmora::browse {

namespace names = runtime::names;

std::unique_ptr<runtime::Procedure> makebrowsestandad() {
    // The spec is made from this object and the find box takes a share of it, so both work with
    // the same found models. It is held by a shared pointer because it has to outlive this
    // function.
    auto found = std::make_shared<FoundModels>(/*allUntilWords=*/true);
    const RosterBrowseTable& table = entireRosterBrowse();
    BrowseWindowParts parts;
    parts.photoTip = table.photoTip;
    return std::make_unique<BrowseWindow>(entireRosterSpec(*found), table.design, std::move(parts),
                                          FindBox{"findBox", "findNote", nullptr, found});
}

std::unique_ptr<runtime::Procedure> makeBrowseroster(int openingTab) {
    using data::FileId;
    // The number in each choose and print entry is its tab: 1 railroad, 2 category, 3 scale, 4
    // manufacturer. Tab 4 has a print button but nothing to choose. A new tab needs its number
    // here and, to be opened by name, in registerBrowseProcedures().
    BrowseWindowParts parts{
        .sheet = kRosterSheet,
        .openingTab = openingTab,
        .choose = {{"selectRoadname", names::Browseroadname, 1},
                   {"selectCategory", names::Browserrcat, 2},
                   {"selectScale", names::Browsescales, 3}},
        .print = {{"printRailroad", names::ReportRosterByRailroad, 1},
                  {"printCategory", names::ReportRosterByCategory, 2},
                  {"printScale", names::ReportRosterByScale, 3},
                  {"printManufacturer", names::ReportRosterByManufacturer, 4}},
        .shown = {{"ROA:ROADNAMES", FileId::Roadname, data::roadname::ROADNAMES},
                  {"CAT:CATEGORY", FileId::Rrcat, data::rrcat::CATEGORY},
                  {"SCA:SCALE", FileId::Scales, data::scales::SCALE}},
    };
    const RosterBrowseTable& table = browserosterBrowse();
    // Set before the parts are moved into the window, since they are not to be used afterwards.
    parts.photoTip = table.photoTip;
    return std::make_unique<BrowseWindow>(table.spec, table.design, std::move(parts));
}

std::unique_ptr<runtime::Procedure> makePickInsCat() {
    using data::FileId;
    // This window gives no sheet and no opening tab, so its entries leave out the tab number.
    BrowseWindowParts parts{
        .choose = {{"selectCategory", names::Browserrcat}},
        .print = {{"printCategory", names::ReportInsuranceCategory}},
        .shown = {{"CAT:CATEGORY", FileId::Rrcat, data::rrcat::CATEGORY}},
    };
    const RosterBrowseTable& table = pickInsCatBrowse();
    parts.photoTip = table.photoTip;
    return std::make_unique<BrowseWindow>(table.spec, table.design, std::move(parts));
}

// These are the addresses of the very designs the windows are built from, not copies. The design
// of the find window is listed as well, although its factory stands elsewhere.
std::vector<const ui::WindowDesign*> rosterBrowseDesigns() {
    return {&entireRosterBrowse().design, &browserosterBrowse().design, &pickInsCatBrowse().design,
            &findModelsDesign()};
}

}  // namespace velmora::browse
