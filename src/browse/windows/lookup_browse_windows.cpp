// The windows of the railroad, category, scale and user browses, as designed (dialog units).

#include <memory>

#include "browse/lookup_browses.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/roster_browse_windows.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"

namespace velmora::browse {

namespace names = runtime::names;

namespace {

// The column of buttons down the right of a lookup list: Help, then the five 30 high.
struct ButtonTexts {
    const char* select;
    const char* add;
    const char* change;
    const char* remove;
};

std::vector<BrowseButtonDesign> lookupButtons(int x, int firstY, int gap, const ButtonTexts& t) {
    constexpr int kWidth = 90;
    constexpr int kHeight = 30;
    std::vector<BrowseButtonDesign> buttons;
    buttons.push_back({HelpButton, "Help", x, 2, kWidth, 22, 10, false, "HELP.ICO"});
    const struct {
        BrowseControl control;
        const char* text;
        int points;
        bool bold;
        const char* icon;
    } column[] = {
        {SelectButton, t.select, 0, false, "MARK.ICO"},
        {InsertButton, t.add, 0, false, "INSERT.ICO"},
        {ChangeButton, t.change, 0, false, "EDIT.ICO"},
        {DeleteButton, t.remove, 0, false, "DELETE.ICO"},
        {ExitButton, "E&xit", 16, true, "DOOROUT.ICO"},
    };
    int y = firstY;
    for (const auto& b : column) {
        buttons.push_back({b.control, b.text, x, y, kWidth, kHeight, b.points, b.bold, b.icon});
        y += kHeight + gap;
    }
    return buttons;
}

BrowseWindowDesign roadnameDesign() {
    BrowseWindowDesign d;
    d.title = "View the Railroad Names";
    d.width = 347;
    d.height = 196;
    d.listX = 5;
    d.listY = 2;
    d.listWidth = 243;
    d.listHeight = 191;
    d.listName = "Railroads";
    d.buttons = lookupButtons(
        254, 28, 4,
        {"&Select the Highlighted RailRoad", "&Add a RailRoad",
         "&View/Change the Highlighted RailRoad", "&Delete the Highlighted RailRoad"});
    d.updateForm = names::Updateroadname;
    return d;
}

BrowseWindowDesign rrcatDesign() {
    BrowseWindowDesign d;
    d.title = "View the Equipment Categories";
    d.width = 278;
    d.height = 196;
    d.listX = 5;
    d.listY = 2;
    d.listWidth = 175;
    d.listHeight = 192;
    d.listName = "Equipment categories";
    d.buttons = lookupButtons(
        185, 28, 4,
        {"&Select the Highlighted Category", "&Add a Category",
         "&View/Change the Highlighted Category", "&Delete the Highlighted Category"});
    d.updateForm = names::Updaterrcat;
    return d;
}

BrowseWindowDesign scalesDesign() {
    BrowseWindowDesign d;
    d.title = "View the Scales";
    d.width = 175;
    d.height = 187;
    d.listX = 5;
    d.listY = 2;
    d.listWidth = 70;
    d.listHeight = 182;
    d.listName = "Scales";
    d.buttons = lookupButtons(83, 27, 2,
                              {"&Select the Highlighted Scale", "&Add a Scale",
                               "&Change the Highlighted Scale", "&Delete the Highlighted Scale"});
    d.updateForm = names::Updatescales;
    return d;
}

BrowseWindowDesign userDesign() {
    namespace ru = data::rruser;
    BrowseWindowDesign d;
    d.title = "View the User Information";
    d.width = 157;
    d.height = 65;
    d.resizable = false;
    d.listX = 6;
    d.listY = 4;
    d.listWidth = 144;
    d.listHeight = 19;
    d.listName = "User information";
    d.entries = {{ru::ADDRESS, "Address", 6, 24, 144, 12},
                 {ru::LOCATION, "Location", 6, 37, 144, 12}};
    d.buttons = {{ChangeButton, "&Edit the Information", 2, 51, 75, 12, 0, false, nullptr},
                 {ExitButton, "Close", 79, 51, 75, 12, 0, false, "DOOROUT.ICO"}};
    d.statusBar = true;
    d.updateForm = names::Updateuser;
    return d;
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
}

}  // namespace velmora::browse
