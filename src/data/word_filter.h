#pragma once
// The models of a search by words as the store's reads keep to them: a list in the roster's
// order shows a page of what was found with one query, whether the words match three models or
// half a million.
//
// Few matches are sought by the word index and sorted into the order; many are found by reading
// the order and testing each model's own words, tokenized by the index's own tokenizer, so that a
// page reads a page's worth of models and not every match.  Which of the two is chosen by testing
// a sample of the roster; both keep exactly the models the index finds.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/index_tokenizer.h"
#include "data/word_search.h"

namespace velmora::data {

struct FileDef;
class Record;

class WordFilter {
  public:
    enum class Plan : uint8_t {
        All,      // no words in force: every model
        None,     // words that cannot be searched: no model
        Seek,     // the index finds the models, sorted into the order
        Examine,  // the order is read and each model's words tested
    };
    // Matches the sample suggests beyond which the models are examined rather than sought.
    static constexpr int64_t SeekAtMost = 5000;

    WordFilter() = default;
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    Plan plan() const { return plan_; }
    // Every model again (All), or none (None).
    void keepAll() { reset(Plan::All); }
    void keepNone() { reset(Plan::None); }

    // The models found: exact when `counted`, else an estimate from the sample.
    int64_t found() const { return found_; }
    bool counted() const { return counted_; }

    // The index's expression (Seek).
    const std::string& expression() const { return expression_; }
    // Whether the words of one model, its indexed columns in the index's order, match.
    bool holds(sqlite3_value** columns, int count) const;

    // The first of `fields` (roster fields; -1 the notes) where a word of the search matches in
    // `record`; -2 where none does (or no words are in force).
    int firstMatchedField(const Record& record, std::span<const int> fields) const;

    // Prepares the filter for `search` (which has words) on the roster attached as `schema`:
    // tokenizes its words, tests a sample of models spread over the file and chooses the plan,
    // counting the models found where that is cheap.  Returns a store code.  Used by
    // DataFile::prepareWords.
    int prepare(sqlite3* db, const FileDef& def, const std::string& schema,
                const WordSearch& search);
    // Takes the words of `search` as this filter tests them, tokenized by the index's tokenizer
    // over `db`, and keeps no model until settle() says otherwise.  The first step of prepare();
    // a home without an index of SQLite's own takes the terms() and settles the plan itself.
    int takeTerms(sqlite3* db, const FileDef& def, const WordSearch& search);
    void settle(Plan plan, int64_t found, bool counted) {
        plan_ = plan;
        found_ = found;
        counted_ = counted;
    }
    // Every later prepare takes `plan` (Seek or Examine) whatever the sample says, so that
    // tests can hold the two against each other.
    void forcePlan(Plan plan) { forced_ = plan; }

    // The condition a read of the records adds for the plan (All: none).  Its one parameter,
    // if any, is bound by bind(); it must be the statement's last.
    std::string condition(const FileDef& def, const std::string& schema) const;
    void bind(sqlite3_stmt* stmt) const;
    // How many records a run of reads takes at most (0: no limit).  Models sought by the index
    // are sorted into the order by each run; one that stops after a page sorts only a page's
    // worth of them, not every match with all its fields.
    int readLimit() const { return plan_ == Plan::Seek ? SeekRun : 0; }
    static constexpr int SeekRun = 64;

    struct Term {
        std::vector<int> columns;  // the index's columns it may match in; empty: any
        std::vector<std::string> tokens;
        bool prefix = false;  // the last token matches the start of a word
    };
    // What must all match, once the terms are taken.
    const std::vector<Term>& terms() const { return terms_; }

  private:
    void reset(Plan plan);
    std::vector<std::string> tokens(std::string_view text, int flags) const {
        return tokenizer_.tokens(text, flags);
    }
    bool termHolds(const Term& term, std::vector<std::vector<std::string>>& columnTokens,
                   std::vector<bool>& tokenized, sqlite3_value** columns, int count) const;

    const FileDef* def_ = nullptr;
    Plan plan_ = Plan::All;
    Plan forced_ = Plan::All;
    IndexTokenizer tokenizer_;
    std::string expression_;
    std::vector<Term> terms_;
    int64_t found_ = 0;
    bool counted_ = false;
};

// Makes the connection's function by which an Examine read tests a model.
int registerWordFunctions(sqlite3* db);

}  // namespace velmora::data
