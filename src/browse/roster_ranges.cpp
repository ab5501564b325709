#include "browse/roster_ranges.h"

#include <algorithm>

namespace velmora::browse {

namespace ros = data::roster;

RosterRangeHooks::RosterRangeHooks(std::vector<RangeSource> sources,
                                   std::function<int()> currentTab)
    : sources_(std::move(sources)),
      resets_(sources_.size()),
      chosen_(sources_.size()),
      currentTab_(std::move(currentTab)) {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            chosen_[i] = std::make_unique<data::Record>(sources_[i].lookup->def());
        }
    }
}

void RosterRangeHooks::makeKnown(
    const std::function<void(std::string_view, const std::string&)>& addVariable,
    const std::function<void(const data::Record&)>& addRecord) const {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            addVariable(sources_[i].resetName, resets_[i]);
            addRecord(*chosen_[i]);
        }
    }
}

void RosterRangeHooks::takeFirstChoices() {
    if (choicesTaken_) {
        return;
    }
    choicesTaken_ = true;
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            *chosen_[i] = *sources_[i].lookup;
        }
    }
}

void RosterRangeHooks::adoptChoice(int sort) {
    takeFirstChoices();
    if (const RangeSource* s = source(sort)) {
        *chosen_[sort - 1] = *s->lookup;
    }
}

void RosterRangeHooks::lendChoice(int sort) {
    takeFirstChoices();
    if (const RangeSource* s = source(sort)) {
        *s->lookup = *chosen_[sort - 1];
    }
}

const data::Record* RosterRangeHooks::choice(data::FileId file) {
    takeFirstChoices();
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup && sources_[i].lookup->def().id == file) {
            return chosen_[i].get();
        }
    }
    return nullptr;
}

const RangeSource* RosterRangeHooks::source(int sort) const {
    if (sort < 1 || sort > static_cast<int>(sources_.size()) || !sources_[sort - 1].lookup) {
        return nullptr;
    }
    return &sources_[sort - 1];
}

std::string RosterRangeHooks::lookupValue(int sort) {
    takeFirstChoices();
    return chosen_[sort - 1]->trimmed(sources_[sort - 1].lookupField);
}

int RosterRangeHooks::currentSort(int active) {
    takeFirstChoices();
    return currentTab_ ? currentTab_() : BrowseHooks::currentSort(active);
}

bool RosterRangeHooks::rangeChanged(int sort) {
    return source(sort) && lookupValue(sort) != resets_[sort - 1];
}

void RosterRangeHooks::takeRange(int sort) {
    if (source(sort)) {
        resets_[sort - 1] = lookupValue(sort);
    }
}

void RosterRangeHooks::putRangeValue(int sort, data::Record& record) {
    if (const RangeSource* s = source(sort)) {
        record.setString(s->rosterField, lookupValue(sort));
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

std::vector<RangeSource> browserosterRanges(data::Record& roadname, data::Record& rrcat,
                                            data::Record& scales) {
    return {
        {&roadname, data::roadname::RPTMARK, ros::MODROAD, "BRW1::Sort1:Reset:roa:rptmark"},
        {&rrcat, data::rrcat::CATEGORY, ros::CATEGORY, "BRW1::Sort2:Reset:cat:category"},
        {&scales, data::scales::SCALE, ros::MODSCALE, "BRW1::Sort3:Reset:sca:scale"},
        {},
    };
}

std::vector<RangeSource> pickInsCatRanges(data::Record& rrcat) {
    return {{&rrcat, data::rrcat::CATEGORY, ros::CATEGORY, "BRW1::Sort1:Reset:cat:category"}};
}

}  // namespace velmora::browse
