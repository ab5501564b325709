#pragma once
// The models a search by words found, for a browse of the entire roster that lists only them:
// the same columns, order and paging as the entire roster, the store's reads keeping to the
// models found.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_spec.h"
#include "data/store.h"
#include "data/word_filter.h"

namespace velmora::browse {

// Also the browse's hooks: a new search starts the list again at the first model found.
class FoundModels : public BrowseHooks {
  public:
    // `allUntilWords`: before any words, and after a search of none, every model is kept (the
    // entire roster's own search box); otherwise none is, and no words are told to type some.
    explicit FoundModels(bool allUntilWords = false) : allUntilWords_(allUntilWords) {
        if (!allUntilWords)
            filter_.keepNone();
    }

    // Searches `roster` for the words; afterwards the reads keep to the models found, and the
    // note says how many, or why the words cannot be searched (nothing is found then).
    void search(data::DataFile& roster, std::string_view utf8);
    // The last words searched again, after models were changed: the list stays where it is.
    void searchAgain(data::DataFile& roster);
    // The model form's name of the first field, in the form's order, where a word of the
    // search matches in `record` ("Road Number", "Notes"); empty where none does.
    std::string matchedField(const data::Record& record) const;
    // Lends the words in force to the report of the list about to start (data::lentWords).
    void lendWords() const;
    // What the reads of a browse keep to; this object must outlive the browse.
    const data::WordFilter& words() const { return filter_; }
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
    data::WordFilter filter_;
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
