// The windows of the railroad, category, scale and user browses, as designed (dialog units).

#include <memory>

#include "browse/lookup_browses.h"
#include "browse/windows/browse_designs.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/roster_browse_windows.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "ui/fonts.h"
#include "ui/window_design.h"

namespace velmora::browse {

namespace names = runtime::names;

namespace {

using ui::ControlDesign;
using ui::Kind;

// A lookup browse: its list, and down the right of it the column of buttons, Help at the top
// and the five others 30 high.
struct LookupWindow {
    const char* name;
    const char* title;
    int width, height;
    const char* listPurpose;
    ui::Place list;
    int buttonsX, firstY, gap;
    const char* select;
    const char* add;
    const char* change;
    const char* remove;
};

ui::WindowDesign lookupDesign(const LookupWindow& w) {
    constexpr int kWidth = 90;
    constexpr int kHeight = 30;
    ui::WindowDesign d{
        .name = w.name,
        .title = w.title,
        .width = w.width,
        .height = w.height,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = w.title,
        .resizable = true,
    };
    d.controls.push_back(browseList(w.listPurpose, w.list));
    d.controls.push_back(browseButton(HelpButton, "helpButton", "Help", {w.buttonsX, 2, kWidth, 22},
                                      {.points = 10}, "HELP.ICO"));
    const struct {
        BrowseControl control;
        const char* name;
        const char* text;
        ui::FontDesign font;
        const char* icon;
    } column[] = {
        {SelectButton, "selectButton", w.select, {}, "MARK.ICO"},
        {InsertButton, "insertButton", w.add, {}, "INSERT.ICO"},
        {ChangeButton, "changeButton", w.change, {}, "EDIT.ICO"},
        {DeleteButton, "deleteButton", w.remove, {}, "DELETE.ICO"},
        {ExitButton, "exitButton", "E&xit", {.points = 16, .bold = true}, "DOOROUT.ICO"},
    };
    int y = w.firstY;
    for (const auto& b : column) {
        d.controls.push_back(browseButton(b.control, b.name, b.text,
                                          {w.buttonsX, y, kWidth, kHeight}, b.font, b.icon));
        y += kHeight + w.gap;
    }
    return d;
}

const ui::WindowDesign& roadnameDesign() {
    static const ui::WindowDesign design = lookupDesign({names::Browseroadname,
                                                         "View the Railroad Names",
                                                         347,
                                                         196,
                                                         "Railroads",
                                                         {5, 2, 243, 191},
                                                         254,
                                                         28,
                                                         4,
                                                         "&Select the Highlighted RailRoad",
                                                         "&Add a RailRoad",
                                                         "&View/Change the Highlighted RailRoad",
                                                         "&Delete the Highlighted RailRoad"});
    return design;
}

const ui::WindowDesign& rrcatDesign() {
    static const ui::WindowDesign design = lookupDesign({names::Browserrcat,
                                                         "View the Equipment Categories",
                                                         278,
                                                         196,
                                                         "Equipment categories",
                                                         {5, 2, 175, 192},
                                                         185,
                                                         28,
                                                         4,
                                                         "&Select the Highlighted Category",
                                                         "&Add a Category",
                                                         "&View/Change the Highlighted Category",
                                                         "&Delete the Highlighted Category"});
    return design;
}

const ui::WindowDesign& scalesDesign() {
    static const ui::WindowDesign design = lookupDesign({names::Browsescales,
                                                         "View the Scales",
                                                         175,
                                                         187,
                                                         "Scales",
                                                         {5, 2, 70, 182},
                                                         83,
                                                         27,
                                                         2,
                                                         "&Select the Highlighted Scale",
                                                         "&Add a Scale",
                                                         "&Change the Highlighted Scale",
                                                         "&Delete the Highlighted Scale"});
    return design;
}

const ui::WindowDesign& userDesign() {
    namespace ru = data::rruser;
    static const ui::WindowDesign design{
        .name = names::viewUser,
        .title = "View the User Information",
        .width = 157,
        .height = 65,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = "View the User Information",
        .resizable = false,
        .statusBar = true,
        .controls =
            {
                browseList("User information", {6, 4, 144, 19}),
                // They show the highlighted record; the Edit button is the way to change it.
                {.kind = Kind::Entry,
                 .name = "RRU:ADDRESS",
                 .at = {6, 24, 144, 12},
                 .picture = "@s30",
                 .field = ru::ADDRESS,
                 .readOnly = true,
                 .accessibleName = "Address"},
                {.kind = Kind::Entry,
                 .name = "RRU:LOCATION",
                 .at = {6, 37, 144, 12},
                 .picture = "@s30",
                 .field = ru::LOCATION,
                 .readOnly = true,
                 .accessibleName = "Location"},
                browseButton(ChangeButton, "changeButton", "&Edit the Information", {2, 51, 75, 12},
                             {}, nullptr),
                browseButton(ExitButton, "exitButton", "Close", {79, 51, 75, 12}, {},
                             "DOOROUT.ICO"),
            },
    };
    return design;
}

}  // namespace

std::unique_ptr<runtime::Procedure> makeBrowseroadname() {
    return std::make_unique<BrowseWindow>(roadnameBrowseSpec(), roadnameDesign());
}

std::unique_ptr<runtime::Procedure> makeBrowserrcat() {
    return std::make_unique<BrowseWindow>(rrcatBrowseSpec(), rrcatDesign());
}

std::unique_ptr<runtime::Procedure> makeBrowsescales() {
    return std::make_unique<BrowseWindow>(scalesBrowseSpec(), scalesDesign());
}

std::unique_ptr<runtime::Procedure> makeViewUser() {
    return std::make_unique<BrowseWindow>(userBrowseSpec(), userDesign());
}

void registerBrowseProcedures() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    registry.add(QLatin1String(names::Browseroadname), &makeBrowseroadname);
    registry.add(QLatin1String(names::Browserrcat), &makeBrowserrcat);
    registry.add(QLatin1String(names::Browsescales), &makeBrowsescales);
    registry.add(QLatin1String(names::viewUser), &makeViewUser);
    registry.add(QLatin1String(names::browsestandad), &makebrowsestandad);
    registry.add(QLatin1String(names::Browseroster), [] { return makeBrowseroster(); });
    registry.add(QLatin1String(names::BrowserosterCategoryTab), [] { return makeBrowseroster(2); });
    registry.add(QLatin1String(names::BrowserosterScaleTab), [] { return makeBrowseroster(3); });
    registry.add(QLatin1String(names::BrowserosterManufacturerTab),
                 [] { return makeBrowseroster(4); });
    registry.add(QLatin1String(names::PickInsCat), &makePickInsCat);
    registry.add(QLatin1String(names::FindModels), &makeFindModels);
}

std::vector<const ui::WindowDesign*> lookupBrowseDesigns() {
    return {&roadnameDesign(), &rrcatDesign(), &scalesDesign(), &userDesign()};
}

}  // namespace velmora::browse
