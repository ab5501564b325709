#pragma once
// The ranges of the roster browses: a sort order shows the models of the railroad, category or
// scale that the lookup file's shared record buffer holds.  The value in force is kept in the
// sort order's reset variable, which the filter names; when the buffer comes to hold another
// value (the lookup browse chose one, or any window highlighted one) the next refresh starts
// the page at the first model of the new selection.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_spec.h"
#include "data/record.h"

namespace velmora::browse {

// Where one sort order's range value comes from; `lookup` null for an order without range.
struct RangeSource {
    const data::Record* lookup = nullptr;
    int lookupField = -1;   // ROA:RPTMARK, CAT:CATEGORY, SCA:SCALE
    int rosterField = -1;   // the ROSTER field the range holds: ROS:MODROAD, ...
    std::string resetName;  // "BRW1::Sort1:Reset:roa:rptmark"
};

class RosterRangeHooks : public BrowseHooks {
  public:
    // One source per sort order, in order.  `currentTab` gives the sort order the window shows
    // (1-based); without it the one order in force stays.
    explicit RosterRangeHooks(std::vector<RangeSource> sources,
                              std::function<int()> currentTab = {});

    // Makes every reset variable known by its name to the filters.
    void makeKnown(const std::function<void(std::string_view, const std::string&)>& add) const;
    const std::string& resetValue(int sort) const { return resets_.at(sort - 1); }
    bool pageIsEmpty() const { return empty_; }
    // Told when the page becomes empty or gets rows again (the print buttons follow it).
    std::function<void(bool empty)> onPageEmpty;

    int currentSort(int active) override;
    bool rangeChanged(int sort) override;
    void takeRange(int sort) override;
    void putRangeValue(int sort, data::Record& record) override;
    void prepareInsert(int sort, data::Record& record) override;
    void pageEmpty(bool empty) override;

  private:
    const RangeSource* source(int sort) const;
    std::string lookupValue(const RangeSource& s) const;

    std::vector<RangeSource> sources_;
    // Sized once: the filters hold their addresses.
    std::vector<std::string> resets_;
    std::function<int()> currentTab_;
    bool empty_ = true;
};

// Browseroster's sources: tab 1 the railroad, tab 2 the category, tab 3 the scale, tab 4 none.
std::vector<RangeSource> browserosterRanges(const data::Record& roadname, const data::Record& rrcat,
                                            const data::Record& scales);
// PickInsCat's one source: the category.
std::vector<RangeSource> pickInsCatRanges(const data::Record& rrcat);

}  // namespace velmora::browse
