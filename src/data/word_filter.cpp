/*
 * Decides which models a search by words keeps and how a read of the records finds them. prepare()
 * tokenizes the words, may estimate the matches from a sample, and settles on a plan; condition()
 * then gives the SQL for that plan and bind() its parameter, so both belong to the same plan. In
 * an examined read SQLite calls holdFunction(), which hands a row's columns to holds() of the
 * bound filter. registerWordFunctions() must have run on the connection before such a statement is
 * prepared, the sample's included.
 */
#include "data/word_filter.h"

#include <algorithm>

#include "data/dictionary.h"
#include "data/errors.h"
#include "data/record.h"
#include "data/store_schema.h"
#include "data/store_words.h"

namespace velmora::data {
namespace {

// The type name of the bound pointer. SQLite hands the pointer out only to a reader that gives the
// same name, so binding and reading must both use this constant.
constexpr const char* FilterPointer = "velmora_word_filter";
constexpr const char* HoldFunction = "x_words_hold";
// Models tested to choose the plan: blocks spread over the record numbers.
constexpr int SampleBlocks = 10;
constexpr int SampleBlockSize = 10;

void holdFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The first argument is the filter and the rest are the columns. An ordinary SQL value in its
    // place gives a null pointer, and the model is then not kept.
    const auto* filter =
        static_cast<const WordFilter*>(sqlite3_value_pointer(argv[0], FilterPointer));
    sqlite3_result_int(context, filter && filter->holds(argv + 1, argc - 1) ? 1 : 0);
}

// The term's words in a run of the column's, the last one as a start where it is a prefix.
bool phraseIn(const std::vector<std::string>& words, const std::vector<std::string>& phrase,
              bool prefix) {
    // A term that was cut into no tokens at all matches nothing, rather than everything.
    if (phrase.empty() || words.size() < phrase.size())
        return false;
    const size_t last = phrase.size() - 1;
    for (size_t i = 0; i + last < words.size(); ++i) {
        bool all = true;
        for (size_t j = 0; all && j < last; ++j) all = words[i + j] == phrase[j];
        // The words before the last must be equal; only the last may be a mere start. "steam loco"
        // as a prefix term matches "blue steam locomotive" from its second word on, but without
        // the prefix it does not.
        if (all && (prefix ? words[i + last].starts_with(phrase[last])
                           : words[i + last] == phrase[last])) {
            return true;
        }
    }
    return false;
}

// Runs a query for one number, with `text` as parameter 1 if given. The result must be zero or
// more, because -1 stands for failure.
int64_t singleNumber(sqlite3* db, const std::string& sql, const std::string* text, int* code) {
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        if (text)
            sqlite3_bind_text(stmt, 1, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
    }
    // `code` is written only on failure, so several calls can share one variable and be tested
    // once at the end. The error is read before the statement is finalized.
    if (n < 0)
        *code = storeError(db, sqlite3_extended_errcode(db));
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace

// Takes any number of arguments, as the count of indexed columns depends on the file's definition.
// The result is SQLite's own code.
int registerWordFunctions(sqlite3* db) {
    return sqlite3_create_function_v2(db, HoldFunction, -1, SQLITE_UTF8, nullptr, holdFunction,
                                      nullptr, nullptr, nullptr);
}

// Leaves a forced plan in force. Only for None is the count of 0 exact from the start.
void WordFilter::reset(Plan plan) {
    plan_ = plan;
    expression_.clear();
    terms_.clear();
    found_ = 0;
    counted_ = plan == Plan::None;
}

bool WordFilter::termHolds(const Term& term, std::vector<std::vector<std::string>>& columnTokens,
                           std::vector<bool>& tokenized, sqlite3_value** columns, int count) const {
    auto inColumn = [&](int c) {
        if (c < 0 || c >= count)
            return false;
        // Columns are tokenized when first asked for and kept for the model's other terms. The
        // mark is set even for a NULL, which leaves the column without words.
        if (!tokenized[c]) {
            tokenized[c] = true;
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(columns[c]));
            if (text)
                columnTokens[c] =
                    tokens({text, static_cast<size_t>(sqlite3_value_bytes(columns[c]))},
                           FTS5_TOKENIZE_DOCUMENT);
        }
        return phraseIn(columnTokens[c], term.tokens, term.prefix);
    };
    if (term.columns.empty()) {
        for (int c = 0; c < count; ++c) {
            if (inColumn(c))
                return true;
        }
        return false;
    }
    return std::any_of(term.columns.begin(), term.columns.end(), inColumn);
}

bool WordFilter::holds(sqlite3_value** columns, int count) const {
    if (plan_ == Plan::All)
        return true;
    if (plan_ == Plan::None || terms_.empty())
        return false;
    std::vector<std::vector<std::string>> columnTokens(static_cast<size_t>(count));
    std::vector<bool> tokenized(static_cast<size_t>(count), false);
    // All terms must hold, but each may do so in a different column.
    for (const Term& term : terms_) {
        if (!termHolds(term, columnTokens, tokenized, columns, count))
            return false;
    }
    return true;
}

// Follows the caller's order of fields, and one matching term is enough, unlike in holds(). The
// failure value is -2 because -1 already means the notes.
int WordFilter::firstMatchedField(const Record& record, std::span<const int> fields) const {
    if (!def_ || terms_.empty() || (plan_ != Plan::Seek && plan_ != Plan::Examine))
        return -2;
    const std::vector<int>& indexed = wordIndexFields(*def_);
    for (int field : fields) {
        const auto at = std::find(indexed.begin(), indexed.end(), field);
        if (at == indexed.end())
            continue;
        const int column = static_cast<int>(at - indexed.begin());
        // The field's text as the index takes it: a number of 0 is no word.
        std::string text;
        if (field < 0)
            text = record.memoUtf8();
        else if (def_->fields[field].type == FieldType::String)
            text = record.utf8(field);
        else if (!record.decimal(field).isZero())
            text = record.decimal(field).toString();
        const std::vector<std::string> words = tokens(text, FTS5_TOKENIZE_DOCUMENT);
        for (const Term& term : terms_) {
            const bool allowed =
                term.columns.empty() ||
                std::find(term.columns.begin(), term.columns.end(), column) != term.columns.end();
            if (allowed && phraseIn(words, term.tokens, term.prefix))
                return field;
        }
    }
    return -2;
}

// Leaves the plan at None, so a failure here or early in prepare() keeps no model.
int WordFilter::takeTerms(sqlite3* db, const FileDef& def, const WordSearch& search) {
    reset(Plan::None);
    def_ = &def;
    if (search.terms.empty())
        return NoError;
    // The index's own tokenizer with its own settings: a model's words are cut and folded here
    // exactly as the index cut and folded them.
    if (int code = tokenizer_.make(db))
        return code;
    const std::vector<int>& indexed = wordIndexFields(def);
    for (const SearchTerm& s : search.terms) {
        Term term;
        // Fields become positions in the index, the numbering in which holds() receives its
        // columns.
        for (int field : s.fields) {
            const auto at = std::find(indexed.begin(), indexed.end(), field);
            if (at != indexed.end())
                term.columns.push_back(static_cast<int>(at - indexed.begin()));
        }
        term.tokens = tokens(s.text, FTS5_TOKENIZE_QUERY | (s.prefix ? FTS5_TOKENIZE_PREFIX : 0));
        term.prefix = s.prefix;
        terms_.push_back(std::move(term));
    }
    expression_ = search.expression;
    return NoError;
}

int WordFilter::prepare(sqlite3* db, const FileDef& def, const std::string& schema,
                        const WordSearch& search) {
    if (int code = takeTerms(db, def, search))
        return code;
    if (terms_.empty())
        return NoError;
    int code = NoError;
    const std::string records = schema + ".records";
    const int64_t low =
        singleNumber(db, "SELECT ifnull(min(rowid), 0) FROM " + records, nullptr, &code);
    const int64_t high =
        singleNumber(db, "SELECT ifnull(max(rowid), 0) FROM " + records, nullptr, &code);
    if (code != NoError)
        return code;
    // Counts record numbers, gaps included. An empty file has 0 for both ends and so a span of 1,
    // which skips the sample.
    const int64_t span = high - low + 1;
    // Too few models to be worth a sample: the index finds them at once.
    int64_t estimate = 0;
    if (forced_ == Plan::All && span > SeekAtMost) {
        // Whether the words are common is told by a few models spread over the file; that the
        // sample errs costs time only, never a model.
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT count(*), total(" + std::string(HoldFunction) + "(?1, " +
                                wordTextColumns(def) + ")) FROM (SELECT * FROM " + records +
                                " WHERE rowid >= ?2 ORDER BY rowid LIMIT " +
                                std::to_string(SampleBlockSize) + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return storeError(db, sqlite3_extended_errcode(db));
        plan_ = Plan::Examine;  // holds() answers for the sample
        int64_t sampled = 0;
        double holding = 0;
        for (int b = 0; b < SampleBlocks; ++b) {
            sqlite3_bind_pointer(stmt, 1, const_cast<WordFilter*>(this), FilterPointer, nullptr);
            // With record numbers 1 to 100000 the blocks start at 1, 10001, 20001 and so on up to
            // 90001. Each takes the next ten records that exist, so gaps do not empty a block.
            sqlite3_bind_int64(stmt, 2, low + span * b / SampleBlocks);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                sampled += sqlite3_column_int64(stmt, 0);
                holding += sqlite3_column_double(stmt, 1);
            }
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // If 30 of 100 sampled models hold in a span of 100000, the estimate is 30000.
        estimate = sampled ? static_cast<int64_t>(holding * static_cast<double>(span) /
                                                  static_cast<double>(sampled))
                           : 0;
        // Only an estimate above 20000 settles the matter without asking the index; one nearer the
        // limit may be the sample's error, so a count decides.
        if (estimate > 4 * SeekAtMost) {
            found_ = estimate;
            counted_ = false;
            return NoError;
        }
    }
    // Count what the index finds, up to the number beyond which examining is the quicker.
    const bool limited = forced_ == Plan::All && span > SeekAtMost;
    // The limit of 5001 is one more than is sought, just enough to tell "too many" from "exactly
    // 5000" without walking through every match.
    const int64_t n = singleNumber(
        db,
        "SELECT count(*) FROM (SELECT rowid FROM " + schema + ".x_words WHERE x_words MATCH ?1" +
            (limited ? " LIMIT " + std::to_string(SeekAtMost + 1) : std::string()) + ")",
        &expression_, &code);
    if (code != NoError) {
        // The sample may have left the plan at Examine, which must not outlive a failed search.
        reset(Plan::None);
        return code;
    }
    plan_ = forced_ != Plan::All          ? forced_
            : n <= SeekAtMost || !limited ? Plan::Seek
                                          : Plan::Examine;
    counted_ = !limited || n <= SeekAtMost;
    // A count stopped at its limit is only a lower bound: with an estimate of 10000 and 5001
    // counted, 10000 is reported.
    found_ = counted_ ? n : std::max(estimate, n);
    return NoError;
}

// An empty result means no condition at all, so the caller must not join it to others.
std::string WordFilter::condition(const FileDef& def, const std::string& schema) const {
    switch (plan_) {
        case Plan::All:
            return {};
        case Plan::None:
            return "0";
        case Plan::Seek:
            return "rowid IN (SELECT rowid FROM " + schema + ".x_words WHERE x_words MATCH ?)";
        case Plan::Examine:
            return std::string(HoldFunction) + "(?, " + wordTextColumns(def) + ")";
    }
    return {};
}

// The expression is copied into the statement, but for Examine only the filter's address is bound.
// The filter must then live, and keep its terms, until the reading is done.
void WordFilter::bind(sqlite3_stmt* stmt) const {
    const int last = sqlite3_bind_parameter_count(stmt);
    if (plan_ == Plan::Seek) {
        sqlite3_bind_text(stmt, last, expression_.data(), static_cast<int>(expression_.size()),
                          SQLITE_TRANSIENT);
    } else if (plan_ == Plan::Examine) {
        sqlite3_bind_pointer(stmt, last, const_cast<WordFilter*>(this), FilterPointer, nullptr);
    }
}

}  // namespace velmora::data
