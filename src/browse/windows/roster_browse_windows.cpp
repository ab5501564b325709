// The windows of the roster browses as designed (dialog units): browsestandad, the entire
// roster; Browseroster, a tab per railroad, category, scale and manufacturer; PickInsCat, the
// models of one category with their current value.

#include "browse/windows/roster_browse_windows.h"

#include "browse/found_models.h"
#include "browse/roster_browses.h"
#include "browse/roster_ranges.h"
#include "browse/windows/browse_designs.h"
#include "browse/windows/browse_window.h"
#include "data/word_search.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::browse {

namespace {

using ui::Kind;

const char* findSyntax() {
    static const std::string syntax = data::searchSyntaxText();
    return syntax.c_str();
}

// The picture beside the Close button of the entire roster and PickInsCat.
ui::ControlDesign steamTrain(ui::Place at) {
    return {.kind = Kind::Picture,
            .name = "steamtrn.jpg",
            .at = at,
            .icon = "STEAMTRN.JPG",
            .accessibleName = "Steam train"};
}

const ui::WindowDesign& standardDesign() {
    static constexpr char kTitle[] = "View the ENTIRE Velmora Roster";
    static const ui::WindowDesign design{
        .name = runtime::names::browsestandad,
        .title = kTitle,
        .width = 382,
        .height = 230,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = kTitle,
        .resizable = true,
        .controls =
            {
                // Our own addition: the search by words, over the list, before it in the Tab
                // order, so that Tab from the words goes on to what they found.
                findPrompt(),
                findBox(200, "Type words and press Enter to list only the models that have them",
                        findSyntax()),
                findNote(200),
                browseList("Entire roster", {8, 17, 367, 139}),
                browseButton(InsertButton, "insertButton", kAddModel, {7, 160, 120, 30}, {},
                             "INSERT.ICO"),
                browseButton(ChangeButton, "changeButton", kChangeModel, {131, 160, 120, 30}, {},
                             "EDIT.ICO"),
                browseButton(DeleteButton, "deleteButton", kDeleteModel, {255, 160, 120, 30}, {},
                             "DELETE.ICO"),
                browseButton(ExitButton, "exitButton", "Close", {191, 192, 190, 35},
                             {.points = 18, .bold = true}, "DOOROUT.ICO"),
                steamTrain({1, 192, 190, 35}),
                browseButton(HelpButton, "helpButton", "Help", {337, 1, 45, 14}, {.points = 10},
                             nullptr),
            },
    };
    return design;
}

namespace names = runtime::names;

constexpr char kRosterSheet[] = "rosterSheet";

ui::ControlDesign tab(const char* name, const char* text, const char* message) {
    return {.kind = Kind::Tab,
            .name = name,
            .text = text,
            .font = {.bold = true},
            .parent = kRosterSheet,
            .message = message};
}

ui::ControlDesign boxcar(const char* name, int x, const char* onTab) {
    return {.kind = Kind::Picture,
            .name = name,
            .at = {x, 24, 22, 12},
            .icon = "BOXCAR.BMP",
            .parent = onTab,
            .accessibleName = "Boxcar"};
}

// What a tab lists, above its list: the chosen railroad's name, the category, the scale.  In the
// tab page's own text colour, which reads on the page whatever the style paints it with.
ui::ControlDesign chosenValue(const char* name, int x, const char* picture, int field,
                              const char* onTab, const char* spoken) {
    return {.kind = Kind::Text,
            .name = name,
            .at = {x, 25, 231, 10},
            .font = {ui::kTimesNewRoman, 10},
            .picture = picture,
            .field = field,
            .parent = onTab,
            .accessibleName = spoken};
}

ui::ControlDesign chooseButton(const char* name, const char* text, ui::Place at, const char* tip,
                               const char* onTab = nullptr) {
    return {.kind = Kind::Button,
            .name = name,
            .at = at,
            .text = text,
            .font = {.points = 9, .bold = true},
            .icon = "MARK.ICO",
            .parent = onTab,
            .tip = tip};
}

// Both the roster's category tab and PickInsCat choose their category with this button.
ui::ControlDesign chooseCategory(ui::Place at, const char* onTab = nullptr) {
    return chooseButton("selectCategory", "Select Equipment Category", at,
                        "Select a Category to view or list", onTab);
}

ui::ControlDesign printButton(const char* name, ui::Place at, double points,
                              const char* onTab = nullptr) {
    return {.kind = Kind::Button,
            .name = name,
            .at = at,
            .text = "Print THIS list",
            .font = {.points = points, .bold = true},
            .icon = "PRINT.ICO",
            .parent = onTab};
}

ui::ControlDesign hidden(ui::ControlDesign control, bool disabled) {
    control.hidden = true;
    control.disabled = disabled;
    return control;
}

const ui::WindowDesign& rosterDesign() {
    static constexpr char kTitle[] = "View the Velmora Roster for Selected  Model Items";
    static const ui::WindowDesign design{
        .name = names::Browseroster,
        .title = kTitle,
        .width = 451,
        .height = 201,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = kTitle,
        .resizable = true,
        .controls =
            {
                browseButton(HelpButton, "helpButton", "Help", {403, 3, 45, 14}, {.points = 10},
                             "HELP.ICO"),
                {.kind = Kind::Sheet, .name = kRosterSheet, .at = {1, 10, 447, 189}},
                tab("railroadTab", "   Model RR   ",
                    "list the model equipment for the selected railroad"),
                boxcar("railroadBoxcar", 15, "railroadTab"),
                chosenValue("ROA:ROADNAMES", 53, "@s40", data::roadname::ROADNAMES, "railroadTab",
                            "Selected railroad"),
                chooseButton("selectRoadname", "Select Roadname", {4, 164, 90, 30},
                             "Select a Railroad to view or list", "railroadTab"),
                printButton("printRailroad", {195, 164, 120, 30}, 12, "railroadTab"),
                tab("categoryTab", "   Model Equipment Category   ",
                    "list the model railroad equipment for the selected category"),
                boxcar("categoryBoxcar", 63, "categoryTab"),
                chosenValue("CAT:CATEGORY", 90, "@s30", data::rrcat::CATEGORY, "categoryTab",
                            "Selected category"),
                chooseCategory({4, 164, 90, 30}, "categoryTab"),
                printButton("printCategory", {195, 164, 120, 30}, 16, "categoryTab"),
                tab("scaleTab", "   Scale   ",
                    "list the model railroad equipment for the selected scale"),
                boxcar("scaleBoxcar", 325, "scaleTab"),
                chosenValue("SCA:SCALE", 53, "@s4", data::scales::SCALE, "scaleTab",
                            "Selected scale"),
                chooseButton("selectScale", "Select scale", {4, 164, 90, 30},
                             "Select a Scale to view or list", "scaleTab"),
                printButton("printScale", {195, 164, 120, 30}, 16, "scaleTab"),
                tab("manufacturerTab", "   Model Manufacturer   ",
                    "list the model railroad equipment by model manufacturer"),
                boxcar("manufacturerBoxcar", 350, "manufacturerTab"),
                printButton("printManufacturer", {195, 164, 120, 30}, 16, "manufacturerTab"),
                browseList("Models", {8, 36, 434, 124}),
                browseButton(ChangeButton, "changeButton", kChangeModel, {99, 164, 90, 30}, {},
                             "EDIT.ICO"),
                hidden(browseButton(InsertButton, "insertButton", kAddModel, {93, 164, 5, 30}, {},
                                    nullptr),
                       true),
                hidden(browseButton(DeleteButton, "deleteButton", kDeleteModel, {190, 164, 5, 30},
                                    {}, nullptr),
                       false),
                browseButton(ExitButton, "exitButton", "Close", {322, 164, 120, 30},
                             {.points = 18, .bold = true}, "DOOROUT.ICO"),
            },
    };
    return design;
}

const ui::WindowDesign& pickInsCatDesign() {
    static constexpr char kTitle[] = "View Insurance Data for a Category";
    static const ui::WindowDesign design{
        .name = names::PickInsCat,
        .title = kTitle,
        .width = 383,
        .height = 210,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = kTitle,
        .resizable = true,
        .minimumWidth = 0,
        .minimumHeight = 0,
        .controls =
            {
                {.kind = Kind::Text,
                 .name = "categoryPrompt",
                 .at = {5, 4, 84, 12},
                 .text = "The Selected Category is:"},
                {.kind = Kind::Text,
                 .name = "CAT:CATEGORY",
                 .at = {89, 4, 186, 12},
                 .font = {.points = 10, .bold = true},
                 .picture = "@s30",
                 .field = data::rrcat::CATEGORY,
                 .accessibleName = "Selected category"},
                browseList("Models of the category", {5, 18, 270, 156}),
                chooseCategory({279, 29, 100, 30}),
                browseButton(ChangeButton, "changeButton", kChangeModel, {281, 79, 100, 30}, {},
                             "EDIT.ICO"),
                printButton("printCategory", {281, 136, 100, 30}, 12),
                browseButton(HelpButton, "helpButton", "Help", {335, 2, 45, 14}, {.points = 10},
                             "HELP.ICO"),
                steamTrain({1, 177, 189, 33}),
                browseButton(ExitButton, "exitButton", "Close", {193, 175, 188, 35},
                             {.points = 18, .bold = true}, "DOOROUT.ICO"),
            },
    };
    return design;
}

}  // namespace

std::unique_ptr<runtime::Procedure> makebrowsestandad() {
    auto found = std::make_shared<FoundModels>(/*allUntilWords=*/true);
    BrowseWindowParts parts;
    parts.photoTip = true;
    return std::make_unique<BrowseWindow>(entireRosterSpec(*found), standardDesign(),
                                          std::move(parts),
                                          FindBox{"findBox", "findNote", nullptr, found});
}

std::unique_ptr<runtime::Procedure> makeBrowseroster(int openingTab) {
    using data::FileId;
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
        .photoTip = true,
    };
    return std::make_unique<BrowseWindow>(browserosterSpec(), rosterDesign(), std::move(parts));
}

std::unique_ptr<runtime::Procedure> makePickInsCat() {
    using data::FileId;
    BrowseWindowParts parts{
        .choose = {{"selectCategory", names::Browserrcat}},
        .print = {{"printCategory", names::ReportInsuranceCategory}},
        .shown = {{"CAT:CATEGORY", FileId::Rrcat, data::rrcat::CATEGORY}},
        .photoTip = true,
    };
    return std::make_unique<BrowseWindow>(pickInsCatSpec(), pickInsCatDesign(), std::move(parts));
}

std::vector<const ui::WindowDesign*> rosterBrowseDesigns() {
    return {&standardDesign(), &rosterDesign(), &pickInsCatDesign(), &findModelsDesign()};
}

}  // namespace velmora::browse
