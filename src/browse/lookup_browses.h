#pragma once
// The four browses over the small files: railroads, equipment categories and model scales
// (maintenance lists from the menu, pick lists in select mode), and the collector's user
// information.  Each of the first three is one table: what the engine reads and what its window
// shows, every caption written once (the buttons' captions are also the right-click menu's).

#include <vector>

#include "browse/browse_spec.h"
#include "ui/window_design.h"

namespace velmora::browse {

struct LookupBrowseTable {
    const char* procedure;   // also the settings section ("Browseroadname")
    const char* updateForm;  // "Updateroadname"
    data::FileId file;
    std::vector<int> rowFields;
    SortOrder sort;
    std::vector<ListColumn> columns;
    // The window: its title (also its help keyword) and size, the list, and down the list's
    // right the column of buttons, Help at the top.
    const char* title;
    int width;
    int height;
    const char* listPurpose;  // the list's accessible name
    ui::Place list;
    int buttonsX;
    int firstButtonY;  // of the Select button, the first below Help
    int buttonGap;
    const char* select;
    const char* add;
    const char* change;
    const char* remove;
};

// ROADNAME by reporting marks, thumb stops and step locator on the marks.
const LookupBrowseTable& roadnameBrowse();
// RRCAT by category, thumb stops and step locator on the category.
const LookupBrowseTable& rrcatBrowse();
// SCALES in the order the scales were entered: no stops, no locator, an approximate thumb.
const LookupBrowseTable& scalesBrowse();

BrowseSpec lookupBrowseSpec(const LookupBrowseTable& table);
BrowseSpec roadnameBrowseSpec();
BrowseSpec rrcatBrowseSpec();
BrowseSpec scalesBrowseSpec();
// RRUSER in record order, with only a change button (the window's Edit button).
BrowseSpec userBrowseSpec();

}  // namespace velmora::browse
