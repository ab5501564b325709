#include "browse/found_models.h"

#include <algorithm>

#include "browse/roster_browses.h"
#include "data/file_opening.h"
#include "data/word_search.h"
#include "runtime/procedure_names.h"

namespace velmora::browse {

void FoundModels::search(data::DataFile& roster, std::string_view utf8) {
    changed_ = true;
    words_ = utf8;
    run(roster);
}

void FoundModels::searchAgain(data::DataFile& roster) {
    if (searching_)
        run(roster);
}

void FoundModels::run(data::DataFile& roster) {
    searching_ = !(allUntilWords_ && data::parseWords(words_).noWords);
    if (!searching_) {
        numbers_.clear();
        note_.clear();
        problem_.clear();
        return;
    }
    if (data::findWords(roster, words_, &numbers_, &problem_) != data::NoError) {
        numbers_.clear();
        problem_ = data::lastError().text;
    }
    if (!problem_.empty()) {
        note_.clear();
    } else if (numbers_.empty()) {
        note_ = "None found.";
    } else {
        note_ = std::to_string(numbers_.size()) + (numbers_.size() == 1 ? " model" : " models") +
                " found.";
    }
}

bool FoundModels::contains(int64_t recordNumber) const {
    if (!searching_)
        return allUntilWords_;
    return std::binary_search(numbers_.begin(), numbers_.end(), recordNumber);
}

RecordFilter FoundModels::filter() const {
    // The view reads through the shared roster, whose current record is the one just read.
    const data::DataFile& roster = data::sharedSlot(data::FileId::Roster).file;
    return [this, &roster](const data::Record&) { return contains(roster.recordNumber()); };
}

BrowseSpec findModelsSpec(const FoundModels& found) {
    BrowseSpec spec = browsestandadSpec();
    spec.procedure = runtime::names::FindModels;
    spec.hasInsert = false;
    std::erase_if(spec.menu, [](const MenuItem& item) { return item.presses == InsertButton; });
    spec.reportedKeys = {ListKey::DoubleClick, ListKey::Delete, ListKey::CtrlEnter};
    spec.sorts.front().filter = found.filter();
    return spec;
}

BrowseSpec entireRosterSpec(const FoundModels& found) {
    BrowseSpec spec = browsestandadSpec();
    spec.sorts.front().filter = found.filter();
    return spec;
}

}  // namespace velmora::browse
