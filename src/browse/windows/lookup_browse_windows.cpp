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

// A lookup browse's window from its table: its list, and down the right of it the column of
// buttons, Help at the top and the five others 30 high.
ui::WindowDesign lookupDesign(const LookupBrowseTable& table) {
    // The width is shared by all six buttons; the height belongs to the five in the column and is
    // also part of the step from one to the next.
    constexpr int kWidth = 90;
    constexpr int kHeight = 30;
    ui::WindowDesign d{
        .name = table.procedure,
        .title = table.title,
        .width = table.width,
        .height = table.height,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = table.title,
        .resizable = true,
    };
    d.controls.push_back(browseList(table.listPurpose, table.list));
    // Help has its own height and font and stands at a fixed place, so it is kept out of the
    // column below. It ends at 2 + 22 = 24, and a table's firstButtonY has to lie below that.
    d.controls.push_back(browseButton(HelpButton, "helpButton", "Help",
                                      {table.buttonsX, 2, kWidth, 22}, {.points = 10}, "HELP.ICO"));
    // The order of these entries is the order of the buttons from top to bottom. Four of the
    // captions come from the table, while Exit is the same for every lookup browse; empty braces
    // leave the font at the defaults of FontDesign.
    const struct {
        BrowseControl control;
        const char* name;
        const char* text;
        ui::FontDesign font;
        const char* icon;
    } column[] = {
        {SelectButton, "selectButton", table.select, {}, "MARK.ICO"},
        {InsertButton, "insertButton", table.add, {}, "INSERT.ICO"},
        {ChangeButton, "changeButton", table.change, {}, "EDIT.ICO"},
        {DeleteButton, "deleteButton", table.remove, {}, "DELETE.ICO"},
        {ExitButton, "exitButton", "E&xit", {.points = 16, .bold = true}, "DOOROUT.ICO"},
    };
    // With a first button at 40 and a gap of 4, the tops are 40, 74, 108, 142 and 176, and the
    // last button ends at 206. The table's height has to leave room for that, so a larger gap or a
    // lower start may need a taller window.
    int y = table.firstButtonY;
    for (const auto& b : column) {
        d.controls.push_back(browseButton(b.control, b.name, b.text,
                                          {table.buttonsX, y, kWidth, kHeight}, b.font, b.icon));
        y += kHeight + table.buttonGap;
    }
    return d;
}

// The design is built from the table at the first call and then stays at one address until the
// program ends. That is what lets lookupBrowseDesigns() hand out pointers to it; the two functions
// below work the same way.
const ui::WindowDesign& roadnameDesign() {
    static const ui::WindowDesign design = lookupDesign(roadnameBrowse());
    return design;
}

const ui::WindowDesign& rrcatDesign() {
    static const ui::WindowDesign design = lookupDesign(rrcatBrowse());
    return design;
}

const ui::WindowDesign& scalesDesign() {
    static const ui::WindowDesign design = lookupDesign(scalesBrowse());
    return design;
}

// Written out in full and not made by lookupDesign(), because this window has no buttons to
// select, insert or delete, cannot be resized, and shows two fields of the record below its list.
const ui::WindowDesign& userDesign() {
    namespace ru = data::rruser;
    // One text serves as the title and as the help keyword, so changing it changes both.
    static constexpr char kTitle[] = "View the User Information";
    // The controls are stacked by hand: the list ends at 23, the entries cover 24 to 36 and 37 to
    // 49, and the buttons 51 to 63 of a height of 65. Making one of them taller means moving those
    // below it and raising the height.
    static const ui::WindowDesign design{
        .name = names::viewUser,
        .title = kTitle,
        .width = 157,
        .height = 65,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = kTitle,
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

// Each call makes a new window, while the design is shared by all windows of the same browse; the
// three factories after it follow the same pattern.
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

// Hands the registry a factory for each name, not a window. The roster factories are registered
// here too, so this one call covers both groups of browses.
void registerBrowseProcedures() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    registry.add(QLatin1String(names::Browseroadname), &makeBrowseroadname);
    registry.add(QLatin1String(names::Browserrcat), &makeBrowserrcat);
    registry.add(QLatin1String(names::Browsescales), &makeBrowsescales);
    registry.add(QLatin1String(names::viewUser), &makeViewUser);
    registry.add(QLatin1String(names::browsestandad), &makebrowsestandad);
    // A pointer to makeBrowseroster would not carry its default argument, hence the lambda, which
    // opens tab 1. The next three names open the same window on tabs 2, 3 and 4, and these numbers
    // must match the tab numbers in the parts that makeBrowseroster() sets up.
    registry.add(QLatin1String(names::Browseroster), [] { return makeBrowseroster(); });
    registry.add(QLatin1String(names::BrowserosterCategoryTab), [] { return makeBrowseroster(2); });
    registry.add(QLatin1String(names::BrowserosterScaleTab), [] { return makeBrowseroster(3); });
    registry.add(QLatin1String(names::BrowserosterManufacturerTab),
                 [] { return makeBrowseroster(4); });
    registry.add(QLatin1String(names::PickInsCat), &makePickInsCat);
    registry.add(QLatin1String(names::FindModels), &makeFindModels);
}

// The pointers lead to the static designs above, so the caller must not delete them. Calling this
// builds whichever of the four has not been used yet.
std::vector<const ui::WindowDesign*> lookupBrowseDesigns() {
    return {&roadnameDesign(), &rrcatDesign(), &scalesDesign(), &userDesign()};
}

}  // namespace velmora::browse
