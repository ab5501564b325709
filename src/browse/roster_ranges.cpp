/*
 * Holds the sort orders that have a lookup to one chosen value, kept apart from the shared record
 * buffers. The value travels from the shared buffer into the window's own record in chosen_, and
 * on takeRange into the text in resets_ that the filter reads. sources_, resets_ and chosen_ run
 * in parallel, with order number sort at index sort - 1.
 */
#include "browse/roster_ranges.h"

#include <algorithm>

#include "browse/roster_browses.h"

namespace velmora::browse {

RosterRangeHooks::RosterRangeHooks(std::vector<RangeSource> sources,
                                   std::function<int()> currentTab)
    : sources_(std::move(sources)),
      resets_(sources_.size()),
      chosen_(sources_.size()),
      currentTab_(std::move(currentTab)) {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            // Created before any value is known because makeKnown passes a reference to it on;
            // later choices are assigned into this same record, which is not replaced.
            chosen_[i] = std::make_unique<data::Record>(sources_[i].lookup->def());
        }
    }
}

void RosterRangeHooks::makeKnown(
    const std::function<void(std::string_view, const std::string&)>& addVariable,
    const std::function<void(const data::Record&)>& addRecord) const {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].lookup) {
            addVariable(sources_[i].range.resetName, resets_[i]);
            addRecord(*chosen_[i]);
        }
    }
}

// Copies once only: a second copy would replace the window's choices with whatever other windows
// have since read into the shared buffers.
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

// The range check for the other methods: lookupValue indexes without one, so it is called only
// after this has returned a source.
const RangeSource* RosterRangeHooks::source(int sort) const {
    if (sort < 1 || sort > static_cast<int>(sources_.size()) || !sources_[sort - 1].lookup) {
        return nullptr;
    }
    return &sources_[sort - 1];
}

std::string RosterRangeHooks::lookupValue(int sort) {
    takeFirstChoices();
    return chosen_[sort - 1]->trimmed(sources_[sort - 1].range.lookupField);
}

int RosterRangeHooks::currentSort(int active) {
    takeFirstChoices();
    return currentTab_ ? currentTab_() : BrowseHooks::currentSort(active);
}

// With "CSX" chosen and "ATSF" still in resets_ this is true until takeRange copies the choice; an
// order without a lookup never reports a change.
bool RosterRangeHooks::rangeChanged(int sort) {
    return source(sort) && lookupValue(sort) != resets_[sort - 1];
}

void RosterRangeHooks::takeRange(int sort) {
    if (source(sort)) {
        resets_[sort - 1] = lookupValue(sort);
    }
}

std::string RosterRangeHooks::rangeValue(int sort) {
    return source(sort) ? resets_[sort - 1] : std::string();
}

void RosterRangeHooks::putRangeValue(int sort, data::Record& record) {
    if (const RangeSource* s = source(sort)) {
        record.setString(s->range.field, lookupValue(sort));
    }
}

// Takes the value in force, not the latest choice that putRangeValue writes; the two differ
// between a new choice and takeRange.
void RosterRangeHooks::prepareInsert(int sort, data::Record& record) {
    if (const RangeSource* s = source(sort)) {
        record.setString(s->range.field, resets_[sort - 1]);
    }
}

void RosterRangeHooks::pageEmpty(bool empty) {
    // Stored before the call, since a listener such as enablePrintButtons reads it back through
    // pageIsEmpty.
    empty_ = empty;
    if (onPageEmpty) {
        onPageEmpty(empty);
    }
}

std::vector<RangeSource> rangeSources(
    const std::vector<SortOrder>& sorts,
    const std::function<data::Record&(data::FileId)>& lookupRecord) {
    std::vector<RangeSource> sources;
    for (const SortOrder& sort : sorts) {
        RangeSource source{.range = sort.range};
        if (sort.range.kind == RangeKind::Equal) {
            source.lookup = &lookupRecord(sort.range.lookup);
        }
        // Orders without an Equal range are added too, with a null lookup, to keep index and order
        // number in step.
        sources.push_back(source);
    }
    return sources;
}

std::vector<RangeSource> browserosterRanges(data::Record& roadname, data::Record& rrcat,
                                            data::Record& scales) {
    return rangeSources(browserosterSpec().sorts, [&](data::FileId file) -> data::Record& {
        // Any other file gets the scales buffer, so an Equal order over a further lookup file
        // needs its own case.
        return file == data::FileId::Roadname ? roadname
               : file == data::FileId::Rrcat  ? rrcat
                                              : scales;
    });
}

std::vector<RangeSource> pickInsCatRanges(data::Record& rrcat) {
    return rangeSources(pickInsCatSpec().sorts,
                        [&](data::FileId) -> data::Record& { return rrcat; });
}

}  // namespace velmora::browse
