// The window of the entire roster, browsestandad, as designed (dialog units).

#include "browse/windows/roster_browse_windows.h"

#include "browse/roster_browses.h"
#include "browse/windows/browse_window.h"
#include "runtime/procedure_names.h"

namespace velmora::browse {

namespace {

BrowseWindowDesign standardDesign() {
    BrowseWindowDesign d;
    d.title = "View the ENTIRE Velmora Roster";
    d.width = 382;
    d.height = 230;
    d.listX = 8;
    d.listY = 17;
    d.listWidth = 367;
    d.listHeight = 139;
    d.listName = "Entire roster";
    d.buttons = {
        {InsertButton, "&Add a New Model", 7, 160, 120, 30, 0, false, "INSERT.ICO"},
        {ChangeButton, "&View/Change the Highlighted Model", 131, 160, 120, 30, 0, false,
         "EDIT.ICO"},
        {DeleteButton, "&Delete the Highlighted Model", 255, 160, 120, 30, 0, false, "DELETE.ICO"},
        {ExitButton, "Close", 191, 192, 190, 35, 18, true, "DOOROUT.ICO"},
        {HelpButton, "Help", 337, 1, 45, 14, 10, false, nullptr},
    };
    d.pictures = {{"STEAMTRN.JPG", "Steam train", 1, 192, 190, 35}};
    d.updateForm = runtime::names::Updateroster;
    return d;
}

}  // namespace

std::unique_ptr<runtime::Procedure> makebrowsestandad() {
    return std::make_unique<BrowseWindow>(browsestandadSpec(), standardDesign());
}

}  // namespace velmora::browse
