// The window of the entire roster, browsestandad, as designed (dialog units).

#include "browse/windows/roster_browse_windows.h"

#include "browse/roster_browses.h"
#include "browse/windows/browse_designs.h"
#include "browse/windows/browse_window.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::browse {

namespace {

using ui::Kind;

const ui::WindowDesign& standardDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::browsestandad,
        .title = "View the ENTIRE Velmora Roster",
        .width = 382,
        .height = 230,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = "View the ENTIRE Velmora Roster",
        .resizable = true,
        .controls =
            {
                browseList("Entire roster", {8, 17, 367, 139}),
                browseButton(InsertButton, "insertButton", "&Add a New Model", {7, 160, 120, 30},
                             {}, "INSERT.ICO"),
                browseButton(ChangeButton, "changeButton", "&View/Change the Highlighted Model",
                             {131, 160, 120, 30}, {}, "EDIT.ICO"),
                browseButton(DeleteButton, "deleteButton", "&Delete the Highlighted Model",
                             {255, 160, 120, 30}, {}, "DELETE.ICO"),
                browseButton(ExitButton, "exitButton", "Close", {191, 192, 190, 35},
                             {.points = 18, .bold = true}, "DOOROUT.ICO"),
                {.kind = Kind::Picture,
                 .name = "steamtrn.jpg",
                 .at = {1, 192, 190, 35},
                 .icon = "STEAMTRN.JPG",
                 .accessibleName = "Steam train"},
                browseButton(HelpButton, "helpButton", "Help", {337, 1, 45, 14}, {.points = 10},
                             nullptr),
            },
    };
    return design;
}

}  // namespace

std::unique_ptr<runtime::Procedure> makebrowsestandad() {
    return std::make_unique<BrowseWindow>(browsestandadSpec(), standardDesign());
}

}  // namespace velmora::browse
