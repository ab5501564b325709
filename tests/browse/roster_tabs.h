#pragma once
// Browseroster headless as its window has it: the harness, the lookup files whose shared
// buffers hold each tab's choice, the names its filters use and the hooks of its tabs.
//
//     RosterTabs t(browserosterSpec(), /*rows=*/3, Home::Folder);
//     t.roadname.record().setString(data::roadname::RPTMARK, "UP");
//     t.startWith(t.hooks);

#include <string>

#include "browse/roster_browses.h"
#include "browse/roster_ranges.h"
#include "browse_harness.h"
#include "data/name_scope.h"

namespace velmora::test {

struct RosterTabs {
    RosterTabs(browse::BrowseSpec spec, int rows, Home home, bool counted = false)
        : h(std::move(spec), rows, home, counted) {}

    // After the models are added: the records and variables the filters name, then the browse
    // opened with `hooks`.
    void startWith(browse::RosterRangeHooks& withHooks) {
        names.addRecord(h.file.record());
        names.addRecord(roadname.record());
        names.addRecord(rrcat.record());
        names.addRecord(scales.record());
        withHooks.makeKnown(
            [&](std::string_view n, const std::string& v) { names.addVariable(n, v); },
            [&](const data::Record& choice) { names.addRecord(choice); });
        h.start(0, &withHooks, &names);
    }
    void focus() { h.send(browse::BrowseEvent::window(browse::EventKind::GainedFocus)); }

    BrowseHarness h;
    data::DataFile roadname{data::FileId::Roadname, h.store};
    data::DataFile rrcat{data::FileId::Rrcat, h.store};
    data::DataFile scales{data::FileId::Scales, h.store};
    data::NameScope names;
    int tab = 1;  // the sheet's tab in front
    browse::RosterRangeHooks hooks{
        browse::browserosterRanges(roadname.record(), rrcat.record(), scales.record()),
        [this] { return tab; }};
};

}  // namespace velmora::test
