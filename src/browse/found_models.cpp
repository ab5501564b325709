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
    if (!words_.empty())
        run(roster);
}

void FoundModels::run(data::DataFile& roster) {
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
    return std::binary_search(numbers_.begin(), numbers_.end(), recordNumber);
}

BrowseSpec findModelsSpec(const FoundModels& found) {
    BrowseSpec spec = browsestandadSpec();
    spec.procedure = runtime::names::FindModels;
    spec.hasInsert = false;
    std::erase_if(spec.menu, [](const MenuItem& item) { return item.presses == InsertButton; });
    spec.reportedKeys = {ListKey::DoubleClick, ListKey::Delete, ListKey::CtrlEnter};
    // The view reads through the shared roster, whose current record is the one just read.
    const data::DataFile& roster = data::sharedSlot(data::FileId::Roster).file;
    spec.sorts.front().filter = [&found, &roster](const data::Record&) {
        return found.contains(roster.recordNumber());
    };
    return spec;
}

}  // namespace velmora::browse
