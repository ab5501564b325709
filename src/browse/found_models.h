#pragma once
// The models a search by words found, for a browse of the entire roster that lists only them:
// the same columns, order and paging as the entire roster, its filter keeping the models found.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_spec.h"
#include "data/store.h"

namespace velmora::browse {

// Also the browse's hooks: a new search starts the list again at the first model found.
class FoundModels : public BrowseHooks {
  public:
    // `allUntilWords`: before any words, and after a search of none, every model is kept (the
    // entire roster's own search box); otherwise none is, and no words are told to type some.
    explicit FoundModels(bool allUntilWords = false) : allUntilWords_(allUntilWords) {}

    // Searches `roster` for the words; afterwards the filter keeps the models found, and the
    // note says how many, or why the words cannot be searched (nothing is found then).
    void search(data::DataFile& roster, std::string_view utf8);
    // The last words searched again, after models were changed: the list stays where it is.
    void searchAgain(data::DataFile& roster);
    bool contains(int64_t recordNumber) const;
    // The filter of a browse through the shared roster that keeps what contains() holds; the
    // filter refers to this object, which must outlive the browse.
    RecordFilter filter() const;
    size_t count() const { return numbers_.size(); }
    // How many the last search found; empty when its words could not be searched.
    const std::string& note() const { return note_; }
    // Why the last search's words could not be searched; empty when they could.
    const std::string& problem() const { return problem_; }

    bool rangeChanged(int) override { return changed_; }
    void takeRange(int) override { changed_ = false; }

  private:
    void run(data::DataFile& roster);

    bool allUntilWords_;
    bool searching_ = false;  // words are in force
    std::string words_;
    std::vector<int64_t> numbers_;  // ascending
    std::string note_;
    std::string problem_;
    bool changed_ = false;
};

// The browse of the models `found` holds, read through the shared roster.  `found` must outlive
// the browse.
BrowseSpec findModelsSpec(const FoundModels& found);
// The entire roster, narrowed to the models `found` holds once words are searched for.
BrowseSpec entireRosterSpec(const FoundModels& found);

}  // namespace velmora::browse
