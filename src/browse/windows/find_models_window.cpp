// FindModels: the models that have the words typed in its search box, listed as the entire
// roster lists them, to view, change or delete.

#include <memory>

#include "browse/found_models.h"
#include "browse/windows/browse_designs.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/roster_browse_windows.h"
#include "data/word_search.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::browse {

using ui::Kind;

// Built on the first call and kept for the whole run, because BrowseWindow stores only a reference
// to its design; a design made per call would dangle.
const ui::WindowDesign& findModelsDesign() {
    // Declared before the design, which takes its characters through c_str(), so the text exists
    // first and is destroyed last.
    static const std::string syntax = data::searchSyntaxText();
    // The four lower buttons start 112 units apart (7, 119, 231, 343), and the last ends at 343 +
    // 106 = 449, the list's right edge (8 + 441).
    static const ui::WindowDesign design{
        .name = runtime::names::FindModels,
        .title = "Find Models",
        .width = 456,
        .height = 200,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = kBrowsingRecords,
        .helpKeyword = "Find Models",
        .resizable = true,
        .controls =
            {
                findPrompt(),
                findBox(226, "Type words and press Enter to find the models that have them"),
                findNote(226, 407),
                {.kind = Kind::Text,
                 .name = "findSyntax",
                 .at = {8, 17, 441, 20},
                 .text = syntax.c_str(),
                 .accessibleName = "How to search"},
                browseList("Models found", {8, 39, 441, 118}),
                browseButton(HelpButton, "helpButton", "Help", {411, 1, 45, 14}, {.points = 10},
                             "HELP.ICO"),
                browseButton(ChangeButton, "changeButton", "&View/Change the Highlighted Model",
                             {7, 162, 108, 30}, {}, "EDIT.ICO"),
                browseButton(DeleteButton, "deleteButton", "&Delete the Highlighted Model",
                             {119, 162, 108, 30}, {}, "DELETE.ICO"),
                printButton("printList", {231, 162, 108, 30}, 10),
                browseButton(ExitButton, "exitButton", "Close", {343, 162, 106, 30},
                             {.points = 18, .bold = true}, "DOOROUT.ICO"),
            },
    };
    return design;
}

std::unique_ptr<runtime::Procedure> makeFindModels() {
    // A fresh result set for each window, so two open windows never mix their finds.
    auto found = std::make_shared<FoundModels>();
    BrowseWindowParts parts;
    // The name must match the design's button; sort is left out and so stays 1.
    parts.print = {{"printList", runtime::names::ReportFoundModels}};
    // The spec and the search box work on the same result set, which the window's FindBox keeps
    // alive. The pointer is copied, not moved, since arguments have no fixed evaluation order and
    // findModelsSpec dereferences it too.
    return std::make_unique<BrowseWindow>(
        findModelsSpec(*found), findModelsDesign(), std::move(parts),
        FindBox{"findBox", "findNote", "findSyntax", found, true});
}

}  // namespace velmora::browse
