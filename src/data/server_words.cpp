#include "data/server_words.h"

#include <algorithm>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/index_tokenizer.h"
#include "data/record.h"
#include "data/server_store.h"
#include "data/server_tables.h"
#include "data/store_words.h"
#include "data/word_filter.h"
#include "data/word_search.h"

namespace velmora::data {
namespace {

// Records read in one statement while the index is checked, and the bytes of a run loaded.
constexpr int RunRecords = 2000;
constexpr size_t LoadBytes = size_t{4} << 20;
// How long the making of the index waits for another station's writes to end.
constexpr const char* MakeLockTimeout = "2000ms";

std::string schemaOf(const std::string& schema) {
    return "\"" + schema + "\"";
}

std::string wordsTable(const std::string& schema) {
    return schemaOf(schema) + ".x_words";
}

std::string tableSql(const std::string& schema) {
    return "CREATE TABLE " + wordsTable(schema) +
           " (rowid bigint NOT NULL, col smallint NOT NULL, pos integer NOT NULL, "
           "word text COLLATE \"C\" NOT NULL);\n";
}

// The indexes that find a word and a model's words.
std::string indexesSql(const std::string& schema) {
    const std::string t = wordsTable(schema);
    return "CREATE INDEX x_words_word ON " + t + " (word, rowid);\n" +
           "CREATE INDEX x_words_at ON " + t + " (rowid, col, pos);\n";
}

// The indexes and the trigger, made after a fill (quicker than keeping the indexes meanwhile).
std::string upkeepSql(const std::string& schema, const FileDef& def) {
    const std::string t = wordsTable(schema);
    return indexesSql(schema) + "CREATE OR REPLACE FUNCTION " + schemaOf(schema) +
           ".x_words_gone() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN DELETE FROM " + t +
           " w USING gone g WHERE w.rowid = g.rowid; RETURN NULL; END $$;\n" +
           "CREATE TRIGGER x_words_gone AFTER DELETE ON " + serverTable(schema, def) +
           " REFERENCING OLD TABLE AS gone FOR EACH STATEMENT EXECUTE FUNCTION " +
           schemaOf(schema) + ".x_words_gone();\n";
}

std::string dropSql(const std::string& schema, const FileDef& def) {
    return "DROP TRIGGER IF EXISTS x_words_gone ON " + serverTable(schema, def) +
           ";\nDROP TABLE IF EXISTS " + wordsTable(schema) + ";\nDROP FUNCTION IF EXISTS " +
           schemaOf(schema) + ".x_words_gone();\n";
}

// The text of a record's indexed column as the folder's index takes it: a number of 0 is no
// word, the others their digits.
std::string columnText(const FileDef& def, const Record& record, int field) {
    if (field < 0)
        return cp1252ToUtf8(record.memoTrimmed());
    if (def.fields[field].type == FieldType::String)
        return cp1252ToUtf8(record.trimmed(field));
    const int64_t units = record.decimal(field).units();
    return units == 0 ? std::string() : std::to_string(units);
}

// One word of a model: the index column it stands in and its place there.
struct Word {
    int column = 0;
    int place = 0;
    std::string text;
};

// The words of a record by index column, in their order.
int wordsOf(const FileDef& def, const Record& record, std::vector<Word>* out) {
    out->clear();
    const IndexTokenizer* tokenizer = documentTokenizer();
    if (!tokenizer)
        return errorCode();
    const std::vector<int>& fields = wordIndexFields(def);
    for (size_t c = 0; c < fields.size(); ++c) {
        int place = 0;
        for (std::string& word :
             tokenizer->tokens(columnText(def, record, fields[c]), FTS5_TOKENIZE_DOCUMENT))
            out->push_back({static_cast<int>(c), place++, std::move(word)});
    }
    return NoError;
}

// The rows of COPY's text format of a model's words, each but its record number (which the
// caller puts before each line).
void appendWordRows(const std::vector<Word>& words, std::string& out) {
    for (const Word& w : words) {
        out += '\t' + std::to_string(w.column) + '\t' + std::to_string(w.place) + '\t';
        appendCopyText(w.text, out);
        out += '\n';
    }
}

// The same rows with the record number before each.
void appendNumberedRows(int64_t rowid, std::string_view rows, std::string& out) {
    const std::string number = std::to_string(rowid);
    for (size_t at = 0; at < rows.size();) {
        const size_t end = rows.find('\n', at);
        out += number;
        out.append(rows.substr(at, end + 1 - at));
        at = end + 1;
    }
}

// An array of the server's text form, every element quoted.
std::string textArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        out += out.size() > 1 ? ",\"" : "\"";
        for (char c : item) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

std::string numberArray(const std::vector<int>& items) {
    std::string out = "{";
    for (int n : items) out += (out.size() > 1 ? "," : "") + std::to_string(n);
    return out + "}";
}

std::string param(ServerParams& params) {
    return "$" + std::to_string(params.count());
}

// The models one term matches: its words in a run in one column, the last one as a start
// where it is a prefix; a term without a word matches none.
std::string termCondition(const std::string& schema, const WordFilter::Term& term,
                          ServerParams& params) {
    if (term.tokens.empty())
        return "false";
    const std::string t = wordsTable(schema);
    std::string joins, where;
    for (size_t i = 0; i < term.tokens.size(); ++i) {
        const std::string w = "w" + std::to_string(i);
        if (i > 0) {
            joins += " JOIN " + t + " " + w + " ON " + w + ".rowid = w0.rowid AND " + w +
                     ".col = w0.col AND " + w + ".pos = w0.pos + " + std::to_string(i);
        }
        const bool start = term.prefix && i + 1 == term.tokens.size();
        params.text(term.tokens[i]);
        where += std::string(i ? " AND " : "") + w + ".word" + (start ? " ^@ " : " = ") +
                 param(params) + "::text";
    }
    if (!term.columns.empty()) {
        params.text(numberArray(term.columns));
        where += " AND w0.col = ANY(" + param(params) + "::smallint[])";
    }
    return "rowid IN (SELECT w0.rowid FROM " + t + " w0" + joins + " WHERE " + where + ")";
}

// Whether the server has every part of the index: the table, its two indexes, the trigger and
// its function.
int partsThere(ServerStore& store, const std::string& schema, const FileDef& def, bool* whole) {
    ServerResult there;
    if (int code = store.run(
            "SELECT to_regclass($1) IS NOT NULL AND (SELECT count(*) FROM pg_indexes WHERE "
            "schemaname = $2 AND tablename = 'x_words' AND indexname IN ($3, $4)) = 2 AND "
            "to_regprocedure($5) IS NOT NULL AND EXISTS (SELECT 1 FROM pg_trigger WHERE "
            "tgname = $6 AND tgrelid = to_regclass($7))",
            ServerParams()
                .text(schemaOf(schema) + ".x_words")
                .text(schema)
                .text("x_words_word")
                .text("x_words_at")
                .text(schemaOf(schema) + ".x_words_gone()")
                .text("x_words_gone")
                .text(serverTable(schema, def)),
            &there)) {
        return code;
    }
    *whole = there.text(0, 0) == "t";
    return NoError;
}

// Reads the records from after `after` in their numbers' order, a run at a time.
int readRun(ServerStore& store, const FileDef& def, int64_t after, int64_t count,
            ServerResult* rows) {
    return store.run(serverReadSql(store.schema(), def, -1, ReadPart::AfterRow, true, {}),
                     ServerParams().number(after).number(count), rows);
}

// Fills the empty table from the records; false when `progress` stopped it.
// The last report, the whole done, waits for the indexes made after the fill.
bool fill(ServerStore& store, const FileDef& def, const IndexProgress& progress, int* code,
          int64_t* records) {
    ServerResult counted;
    if ((*code = store.run(serverCountSql(store.schema(), def), &counted)) != NoError)
        return true;
    const int64_t total = *records = counted.number(0, 0);
    // About a hundred runs, so that the progress moves by the percent.
    const int64_t step = std::max<int64_t>(256, total / 100);
    bool going = !progress || progress(0, total);
    Record record(def);
    std::vector<Word> words;
    const std::string copy =
        "COPY " + wordsTable(store.schema()) + " (rowid, col, pos, word) FROM STDIN";
    int64_t done = 0, after = 0;
    while (going) {
        ServerResult rows;
        if ((*code = readRun(store, def, after, step, &rows)) != NoError)
            return true;
        std::string lines;
        for (int r = 0; r < rows.rows(); ++r) {
            after = readServerRow(rows, r, def, record).rowid;
            if ((*code = wordsOf(def, record, &words)) != NoError)
                return true;
            std::string rowsOf;
            appendWordRows(words, rowsOf);
            appendNumberedRows(after, rowsOf, lines);
        }
        if (!lines.empty() && (*code = store.copyIn(copy, lines)) != NoError)
            return true;
        done += rows.rows();
        if (rows.rows() < step)
            break;
        if (done < total)
            going = !progress || progress(done, total);
    }
    return going;
}

// Makes the index whole from the records, all or nothing; `kept` whether it was made.
int make(ServerStore& store, const FileDef& def, const IndexProgress& progress, bool anew,
         bool* kept) {
    *kept = false;
    const std::string& schema = store.schema();
    const auto fail = [&](int code) {
        const ErrorState failure = lastError();
        (void)store.runScript("ROLLBACK");
        setErrorState(failure);
        return code;
    };
    // Other stations' writes wait until the index is there, so that none is left out.
    // The parts dropped first may be missing: the server need not say so.
    if (int code = store.runScript(std::string("BEGIN; SET LOCAL client_min_messages = warning; "
                                               "SET LOCAL lock_timeout = '") +
                                   MakeLockTimeout + "'; LOCK TABLE " + serverTable(schema, def) +
                                   " IN SHARE ROW EXCLUSIVE MODE"))
        return fail(code);
    if (!anew) {
        bool whole = false;
        if (int code = partsThere(store, schema, def, &whole))
            return fail(code);
        if (whole) {  // another station made it meanwhile
            *kept = true;
            return store.runScript("COMMIT");
        }
    }
    if (int code = store.runScript(dropSql(schema, def) + tableSql(schema)))
        return fail(code);
    int code = NoError;
    int64_t total = 0;
    const auto stopped = [&] {
        (void)store.runScript("ROLLBACK");
        return ok();
    };
    if (!fill(store, def, progress, &code, &total))
        return stopped();
    if (code != NoError)
        return fail(code);
    if ((code = store.runScript(upkeepSql(schema, def))) != NoError)
        return fail(code);
    if (progress && !progress(total, total))
        return stopped();
    // A program that does not keep the words refuses the roster from now on.
    if ((code = store.run(
             "UPDATE " + schemaOf(schema) +
                 ".x_layout SET version = greatest(version, $1::integer) WHERE file = $2",
             ServerParams().number(ServerLayoutVersion).text(std::string(def.lowerLabel())))) !=
        NoError)
        return fail(code);
    if ((code = store.runScript("COMMIT")) != NoError)
        return code;
    *kept = true;
    return ok();
}

int countOrList(ServerStore& store, const FileDef& def, const WordFilter& filter, bool list,
                ServerResult* rows) {
    ServerParams params;
    std::string sql = std::string(list ? "SELECT rowid" : "SELECT count(*)") + " FROM " +
                      serverTable(store.schema(), def) + " WHERE " +
                      serverWordsCondition(store.schema(), filter, params);
    if (list)
        sql += " ORDER BY rowid";
    return store.run(sql, params, rows);
}

}  // namespace

std::string serverWordsSql(const std::string& schema, const FileDef& def) {
    if (!keepsWordIndex(def))
        return "";
    return tableSql(schema) + upkeepSql(schema, def);
}

int ensureServerWords(ServerStore& store, const FileDef& def, const IndexProgress& progress,
                      bool* kept) {
    *kept = true;
    if (!keepsWordIndex(def))
        return NoError;
    bool whole = false;
    if (int code = partsThere(store, store.schema(), def, &whole)) {
        *kept = false;
        return code;
    }
    if (whole)
        return NoError;
    *kept = false;
    if (store.inTransaction())
        return NoError;  // the next open makes it
    return make(store, def, progress, /*anew=*/false, kept);
}

int rebuildServerWords(ServerStore& store, const FileDef& def) {
    if (!keepsWordIndex(def))
        return NoError;
    bool kept = false;
    return make(store, def, {}, /*anew=*/true, &kept);
}

int checkServerWords(ServerStore& store, const FileDef& def, std::string* detail) {
    if (!keepsWordIndex(def))
        return NoError;
    bool whole = false;
    if (int code = partsThere(store, store.schema(), def, &whole)) {
        *detail = "the word index could not be read";
        return code;
    }
    if (!whole) {
        *detail = "the word index is missing";
        return refuse(BadKeyErr);
    }
    // Each run of records against the words the index holds for them, in their order.
    const std::string words = "SELECT rowid, col, pos, word FROM " + wordsTable(store.schema()) +
                              " WHERE rowid > $1::bigint AND rowid <= $2::bigint ORDER BY rowid, "
                              "col, pos";
    Record record(def);
    std::vector<Word> made;
    int64_t after = 0, apart = 0;
    for (;;) {
        ServerResult rows, kept;
        if (int code = readRun(store, def, after, RunRecords, &rows)) {
            *detail = "the word index could not be read";
            return code;
        }
        const int64_t from = after;
        if (rows.rows() > 0)
            after = rows.number(rows.rows() - 1, 0);
        const int64_t upTo = rows.rows() < RunRecords ? INT64_MAX : after;
        if (int code = store.run(words, ServerParams().number(from).number(upTo), &kept)) {
            *detail = "the word index could not be read";
            return code;
        }
        // Both in record number order: every record's words, and numbers with words but no
        // record.
        const int n = kept.rows();
        int k = 0;
        const auto skipGroup = [&] {
            const int64_t group = kept.number(k, 0);
            while (k < n && kept.number(k, 0) == group) ++k;
            ++apart;
        };
        for (int r = 0; r < rows.rows(); ++r) {
            const int64_t rowid = readServerRow(rows, r, def, record).rowid;
            if (int code = wordsOf(def, record, &made))
                return code;
            while (k < n && kept.number(k, 0) < rowid) skipGroup();
            bool same = true;
            size_t i = 0;
            for (; k < n && kept.number(k, 0) == rowid; ++k, ++i) {
                same = same && i < made.size() && kept.number(k, 1) == made[i].column &&
                       kept.number(k, 2) == made[i].place && kept.text(k, 3) == made[i].text;
            }
            if (!same || i != made.size())
                ++apart;
        }
        while (k < n) skipGroup();
        if (rows.rows() < RunRecords)
            break;
    }
    if (apart == 0)
        return ok();
    *detail =
        "the word index disagrees with the records (" + std::to_string(apart) + " record entries)";
    return refuse(BadKeyErr);
}

std::string serverWordsWriteSql(const std::string& schema, const FileDef& def,
                                const std::string& source, int firstParam, bool replace) {
    if (!keepsWordIndex(def))
        return "";
    const std::string t = wordsTable(schema);
    auto p = [&](int n) { return "$" + std::to_string(firstParam + n); };
    std::string sql;
    // The old words and the new go in one statement: its parts see the table as it was, so the
    // delete meets the old words alone.
    if (replace)
        sql += ", unworded AS (DELETE FROM " + t + " w USING " + source +
               " s WHERE w.rowid = s.rowid)";
    return sql + ", worded AS (INSERT INTO " + t + " (rowid, col, pos, word) SELECT s.rowid, " +
           "u.col, u.pos, u.word FROM " + source + " s, unnest(" + p(0) + "::smallint[], " + p(1) +
           "::integer[], " + p(2) + "::text[]) AS u(col, pos, word))";
}

int bindServerWords(ServerParams& params, const FileDef& def, const Record& record) {
    if (!keepsWordIndex(def))
        return NoError;
    std::vector<Word> words;
    if (int code = wordsOf(def, record, &words))
        return code;
    std::vector<int> columns, places;
    std::vector<std::string> texts;
    for (Word& w : words) {
        columns.push_back(w.column);
        places.push_back(w.place);
        texts.push_back(std::move(w.text));
    }
    params.text(numberArray(columns)).text(numberArray(places)).text(textArray(texts));
    return NoError;
}

std::string serverWordsCondition(const std::string& schema, const WordFilter& filter,
                                 ServerParams& params) {
    switch (filter.plan()) {
        case WordFilter::Plan::All:
            return "true";
        case WordFilter::Plan::None:
            return "false";
        case WordFilter::Plan::Seek:
        case WordFilter::Plan::Examine:
            break;
    }
    if (filter.terms().empty())
        return "false";
    std::string out;
    for (const WordFilter::Term& term : filter.terms())
        out += (out.empty() ? "" : " AND ") + termCondition(schema, term, params);
    return out;
}

int prepareServerWords(ServerStore& store, const FileDef& def, WordFilter& filter,
                       const WordSearch& search) {
    filter.keepNone();
    if (int code = filter.takeTerms(tokenizerConnection(), def, search))
        return code;
    if (filter.terms().empty())
        return NoError;
    // The server chooses how to find them; its count is exact.
    filter.settle(WordFilter::Plan::Seek, 0, true);
    ServerResult counted;
    if (int code = countOrList(store, def, filter, false, &counted)) {
        filter.keepNone();
        return code;
    }
    filter.settle(WordFilter::Plan::Seek, counted.number(0, 0), true);
    return NoError;
}

int matchServerWords(ServerStore& store, const FileDef& def, const WordSearch& search,
                     std::vector<int64_t>* numbers) {
    numbers->clear();
    WordFilter filter;
    if (int code = filter.takeTerms(tokenizerConnection(), def, search))
        return code;
    if (filter.terms().empty())
        return ok();
    filter.settle(WordFilter::Plan::Seek, 0, true);
    ServerResult rows;
    if (int code = countOrList(store, def, filter, true, &rows))
        return code;
    for (int r = 0; r < rows.rows(); ++r) numbers->push_back(rows.number(r, 0));
    return ok();
}

int ServerWordsLoad::finish() {
    if (int code = flush())
        return code;
    if (!indexesDropped_)
        return NoError;
    indexesDropped_ = false;
    return store_.runScript(indexesSql(store_.schema()));
}

int ServerWordsLoad::add(const Record& record) {
    std::string line, rows;
    appendCopyRow(def_, record, line);
    std::vector<Word> words;
    if (int code = wordsOf(def_, record, &words))
        return code;
    appendWordRows(words, rows);
    bytes_ += line.size() + rows.size();
    lines_.push_back(std::move(line));
    words_.push_back(std::move(rows));
    return bytes_ >= LoadBytes ? flush() : int{NoError};
}

int ServerWordsLoad::flush() {
    if (lines_.empty())
        return NoError;
    const std::string table = serverTable(store_.schema(), def_);
    if (!started_) {
        started_ = true;
        // Into an empty index (a copy to the server) the words go quicker without its indexes,
        // made again at the end of the load, in the same transaction.  Only the owner of the
        // tables may drop them: a member who edits (a restore of a backup) loads with the
        // indexes in place.
        ServerResult empty;
        if (int code =
                store_.run("SELECT NOT EXISTS (SELECT 1 FROM " + wordsTable(store_.schema()) +
                               ") AND pg_has_role(relowner, 'USAGE') FROM pg_class WHERE "
                               "oid = $1::regclass",
                           ServerParams().text(wordsTable(store_.schema())), &empty))
            return code;
        if (empty.rows() == 1 && empty.text(0, 0) == "t") {
            if (int code = store_.runScript("DROP INDEX " + schemaOf(store_.schema()) +
                                            ".x_words_word; DROP INDEX " +
                                            schemaOf(store_.schema()) + ".x_words_at"))
                return code;
            indexesDropped_ = true;
        }
    }
    // Numbers drawn as the file's own adds draw them.
    ServerResult numbers;
    if (int code = store_.run(
            "SELECT nextval(pg_get_serial_sequence($1, 'rowid')) FROM generate_series(1, $2)",
            ServerParams().text(table).number(static_cast<int64_t>(lines_.size())), &numbers))
        return code;
    if (numbers.rows() != static_cast<int>(lines_.size()))
        return refuse(LogTransactionErr);
    std::string records, words;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int64_t rowid = numbers.number(static_cast<int>(i), 0);
        records += std::to_string(rowid) + '\t' + lines_[i];
        appendNumberedRows(rowid, words_[i], words);
    }
    lines_.clear();
    words_.clear();
    bytes_ = 0;
    if (int code = store_.copyIn(serverCopySql(store_.schema(), def_, /*withRowid=*/true), records))
        return code;
    if (!words.empty()) {
        if (int code = store_.copyIn(
                "COPY " + wordsTable(store_.schema()) + " (rowid, col, pos, word) FROM STDIN",
                words))
            return code;
    }
    return NoError;
}

}  // namespace velmora::data
