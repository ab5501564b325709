/*
 * Runs a word search over the roster and keeps the result in one filter that browses read through,
 * with a note or a problem text beside it. search stores the words and raises changed_, which
 * restarts the list; searchAgain repeats the run without raising it. The spec builders pass on the
 * address of that filter, so a later search also reaches browses built before it.
 */
#include "browse/found_models.h"

#include <algorithm>
#include <string>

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

namespace {

// A count of the models found for the note: two figures are enough for an estimate.
std::string modelsFound(const data::WordFilter& filter) {
    int64_t n = filter.found();
    if (n == 0)
        return "None found.";
    if (!filter.counted()) {
        // Rounds to two leading figures: 1234 gives scale 100 and (1234 + 50) / 100 * 100 = 1200;
        // 996 gives scale 10 and becomes 1000. Below 100 the scale stays 1 and the number is
        // unchanged.
        int64_t scale = 1;
        while (n / scale >= 100) scale *= 10;
        n = (n + scale / 2) / scale * scale;
        return "About " + std::to_string(n) + " models found.";
    }
    return std::to_string(n) + (n == 1 ? " model" : " models") + " found.";
}

// The model form's fields in its order, by the names its prompts give them; the prototype's
// tab says whose they are.
struct FieldName {
    int field;
    const char* name;
};
constexpr FieldName FormFields[] = {
    {data::roster::RECORDNUMBER, "Model Number"},
    {data::roster::MODNUMBER, "Road Number"},
    {data::roster::MODROAD, "Railroad Reporting Marks"},
    {data::roster::CATEGORY, "Category"},
    {data::roster::MODSCALE, "Scale"},
    {data::roster::MODMFGR, "Manufacturer"},
    {data::roster::MODMODEL, "Model"},
    {data::roster::MODPAINT, "Paint/Color"},
    {data::roster::MODMATERIAL, "Material"},
    {data::roster::LOCATION, "Status"},
    {data::roster::PROMFGR, "Prototype Manufacturer"},
    {data::roster::PROMODEL, "Prototype Model"},
    {data::roster::PROROAD, "Prototype Reporting Marks"},
    {data::roster::PRONUMBER, "Prototype Road Number"},
    {-1, "Notes"},
};

}  // namespace

// The table's order decides between several matches: words found in both Road Number and Category
// give "Road Number".
std::string FoundModels::matchedField(const data::Record& record) const {
    static const std::vector<int> order = [] {
        std::vector<int> fields;
        for (const FieldName& f : FormFields) fields.push_back(f.field);
        return fields;
    }();
    const int field = filter_.firstMatchedField(record, order);
    for (const FieldName& f : FormFields) {
        if (f.field == field)
            return f.name;
    }
    return {};
}

void FoundModels::lendWords() const {
    data::lendWords(searching_ ? words_ : std::string());
}

void FoundModels::run(data::DataFile& roster) {
    // Only with allUntilWords_ does a text without words end the search; otherwise searching_ is
    // true even then, and the parse below decides what to report.
    searching_ = !(allUntilWords_ && data::parseWords(words_).noWords);
    note_.clear();
    problem_.clear();
    if (!searching_) {
        filter_.keepAll();
        return;
    }
    const data::WordSearch search = data::parseWords(words_);
    problem_ = search.problem;
    if (!problem_.empty()) {
        // Here and after a failed prepareWords, keeping none stops the list from showing an
        // earlier search's models.
        filter_.keepNone();
        return;
    }
    if (roster.prepareWords(filter_, search) != data::NoError) {
        filter_.keepNone();
        problem_ = data::lastError().text;
        return;
    }
    note_ = modelsFound(filter_);
}

BrowseSpec findModelsSpec(const FoundModels& found) {
    BrowseSpec spec = browsestandadSpec();
    spec.procedure = runtime::names::FindModels;
    // Adding is taken out in three places that must agree: the button, the menu items that press
    // it and the Insert key in reportedKeys.
    spec.hasInsert = false;
    std::erase_if(spec.menu, [](const MenuItem& item) { return item.presses == InsertButton; });
    spec.reportedKeys = {ListKey::DoubleClick, ListKey::Delete, ListKey::CtrlEnter};
    spec.sorts.front().words = &found.words();
    // The entire roster's columns, then where the words were found.
    spec.computedFields = {
        [&found](const data::Record& record) { return found.matchedField(record); }};
    // Copied from the last column, so alignment, indents and borders carry over. With 10 row
    // fields its rowField becomes 10, which means computedFields[0].
    ListColumn matched = spec.columns.back();
    matched.rowField = static_cast<int>(spec.rowFields.size());
    matched.width = 100;
    matched.header = "Found In";
    matched.picture = "@s40";
    spec.columns.push_back(matched);
    return spec;
}

BrowseSpec entireRosterSpec(const FoundModels& found) {
    BrowseSpec spec = browsestandadSpec();
    spec.sorts.front().words = &found.words();
    return spec;
}

}  // namespace velmora::browse
