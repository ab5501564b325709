#pragma once
// The ranges of the roster browses: a sort order shows the models of one railroad, category or
// scale.  Each window keeps its own choice, a copy of the lookup record: taken from the lookup
// file's shared record buffer at the window's first refresh (where the last choice made in any
// window still is), and again only when the window's own lookup has answered (adoptChoice).
// What other windows read into the shared buffers meanwhile changes nothing here.  The value
// in force is kept in the sort order's reset variable, which the filter names; when the choice
// changes the next refresh starts the page at the first model of the new selection.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_spec.h"
#include "data/record.h"

namespace velmora::browse {

// One sort order's range with the lookup file's shared record buffer its value is chosen
// from; `lookup` null for an order without a chosen value.
struct RangeSource {
    data::Record* lookup = nullptr;
    SortRange range;
};

// The sources of `sorts`, each Equal range over the buffer `lookupRecord` gives for its file.
std::vector<RangeSource> rangeSources(
    const std::vector<SortOrder>& sorts,
    const std::function<data::Record&(data::FileId)>& lookupRecord);

class RosterRangeHooks : public BrowseHooks {
  public:
    // One source per sort order, in order.  `currentTab` gives the sort order the window shows
    // (1-based); without it the one order in force stays.
    explicit RosterRangeHooks(std::vector<RangeSource> sources,
                              std::function<int()> currentTab = {});

    // Makes every reset variable known by its name to the filters, and the window's choices by
    // the lookup files' field names in place of the shared buffers.
    void makeKnown(const std::function<void(std::string_view, const std::string&)>& addVariable,
                   const std::function<void(const data::Record&)>& addRecord) const;
    const std::string& resetValue(int sort) const { return resets_.at(sort - 1); }

    // The window's own lookup for `sort` has answered: what it left in the shared buffer
    // becomes the window's choice.
    void adoptChoice(int sort);
    // Puts the window's choice for `sort` into the shared buffer: a lookup opens on it, a report
    // prints it.
    void lendChoice(int sort);
    // The window's choice from the lookup file `file`; null when no sort order ranges over it.
    const data::Record* choice(data::FileId file);
    bool pageIsEmpty() const { return empty_; }
    // Told when the page becomes empty or gets rows again (the print buttons follow it).
    std::function<void(bool empty)> onPageEmpty;

    int currentSort(int active) override;
    bool rangeChanged(int sort) override;
    void takeRange(int sort) override;
    std::string rangeValue(int sort) override;
    void putRangeValue(int sort, data::Record& record) override;
    void prepareInsert(int sort, data::Record& record) override;
    void pageEmpty(bool empty) override;

  private:
    const RangeSource* source(int sort) const;
    std::string lookupValue(int sort);
    void takeFirstChoices();

    std::vector<RangeSource> sources_;
    // Sized once: the filters hold their addresses.
    std::vector<std::string> resets_;
    std::vector<std::unique_ptr<data::Record>> chosen_;
    bool choicesTaken_ = false;
    std::function<int()> currentTab_;
    bool empty_ = true;
};

// Browseroster's sources: tab 1 the railroad, tab 2 the category, tab 3 the scale, tab 4 none.
std::vector<RangeSource> browserosterRanges(data::Record& roadname, data::Record& rrcat,
                                            data::Record& scales);
// PickInsCat's one source: the category.
std::vector<RangeSource> pickInsCatRanges(data::Record& rrcat);

}  // namespace velmora::browse
