#include "browse/roster_ranges.h"

#include <algorithm>

namespace velmora::browse {

namespace ros = data::roster;

RosterRangeHooks::RosterRangeHooks(std::vector<RangeSource> sources,
                                   std::function<int()> currentTab)
    : sources_(std::move(sources)), resets_(sources_.size()), currentTab_(std::move(currentTab)) {}

void RosterRangeHooks::makeKnown(
    const std::function<void(std::string_view, const std::string&)>& add) const {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            add(sources_[i].resetName, resets_[i]);
        }
    }
}

const RangeSource* RosterRangeHooks::source(int sort) const {
    if (sort < 1 || sort > static_cast<int>(sources_.size()) || !sources_[sort - 1].lookup) {
        return nullptr;
    }
    return &sources_[sort - 1];
}

std::string RosterRangeHooks::lookupValue(const RangeSource& s) const {
    return s.lookup->trimmed(s.lookupField);
}

int RosterRangeHooks::currentSort(int active) {
    return currentTab_ ? currentTab_() : BrowseHooks::currentSort(active);
}

bool RosterRangeHooks::rangeChanged(int sort) {
    const RangeSource* s = source(sort);
    return s && lookupValue(*s) != resets_[sort - 1];
}

void RosterRangeHooks::takeRange(int sort) {
    if (const RangeSource* s = source(sort)) {
        resets_[sort - 1] = lookupValue(*s);
    }
}

void RosterRangeHooks::putRangeValue(int sort, data::Record& record) {
    if (const RangeSource* s = source(sort)) {
        record.setString(s->rosterField, lookupValue(*s));
    }
}

void RosterRangeHooks::prepareInsert(int sort, data::Record& record) {
    if (const RangeSource* s = source(sort)) {
        record.setString(s->rosterField, resets_[sort - 1]);
    }
}

void RosterRangeHooks::pageEmpty(bool empty) {
    empty_ = empty;
    if (onPageEmpty) {
        onPageEmpty(empty);
    }
}

std::vector<RangeSource> browserosterRanges(const data::Record& roadname, const data::Record& rrcat,
                                            const data::Record& scales) {
    return {
        {&roadname, data::roadname::RPTMARK, ros::MODROAD, "BRW1::Sort1:Reset:roa:rptmark"},
        {&rrcat, data::rrcat::CATEGORY, ros::CATEGORY, "BRW1::Sort2:Reset:cat:category"},
        {&scales, data::scales::SCALE, ros::MODSCALE, "BRW1::Sort3:Reset:sca:scale"},
        {},
    };
}

std::vector<RangeSource> pickInsCatRanges(const data::Record& rrcat) {
    return {{&rrcat, data::rrcat::CATEGORY, ros::CATEGORY, "BRW1::Sort1:Reset:cat:category"}};
}

}  // namespace velmora::browse
