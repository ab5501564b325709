/*
 * Builds one page query from an index's stored definition, reruns it through SQLite's C API, and
 * pairs finished benchmark figures by name to print their ratios. A BareFile opens the connection
 * and settles the column list; a BarePage uses it to prepare its statement and copy the start
 * values, and from then on only binds, steps and resets. Failing to open, prepare or find an index
 * ends the process, so callers need no checks for these. The reporter compares figures only at the
 * end, because a twin may run later.
 */
#include "bare_sqlite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "data/store.h"

namespace velmora::bench {

BareFile::BareFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare SQLite cannot open %s\n", path.c_str());
        std::exit(1);
    }
    // The store's cache, and no memory map, as the store reads.
    std::string cache = "PRAGMA cache_size = -" + std::to_string(data::StoreCacheKiB);
    sqlite3_exec(db_, cache.c_str(), nullptr, nullptr, nullptr);
    // The columns in table order, as the store selects them.
    sqlite3_stmt* stmt = prepare("SELECT name FROM pragma_table_info('records')");
    // rowid is put first by hand and skipped in the loop, so a table that declares such a column
    // does not list it twice. BarePage splits this list at the same ", " that joins it here.
    columns_ = "rowid";
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (name != "rowid")
            columns_ += ", \"" + name + "\"";
    }
    sqlite3_finalize(stmt);
}

BareFile::~BareFile() {
    sqlite3_close_v2(db_);
}

// For key columns A and B read forward, the query ends in WHERE (A, B, rowid) >= (?, ?, ?) ORDER
// BY A, B, rowid LIMIT 20. The comparison goes from the left, and rowid decides between equal
// keys, so a start names one exact place. Backwards, every term turns DESC together with <=; a mix
// of directions would not match the comparison.
BarePage::BarePage(const BareFile& bare, const std::string& index, bool forward,
                   const std::vector<int64_t>& rowids) {
    const char* dir = forward ? "" : " DESC";
    std::string terms = "rowid", order = std::string("rowid") + dir, condition;
    BareFile::Key key;
    if (!index.empty()) {
        key = bare.key(index);
        terms = key.columns + ", rowid";
        order.clear();
        for (const std::string& name : key.names) order += name + dir + ", ";
        order += std::string("rowid") + dir;
        // SQLite uses a partial index only when the query implies the index's condition, so that
        // condition is repeated here.
        condition = key.condition.empty() ? "" : key.condition + " AND ";
    }
    std::string values = "?";
    for (size_t i = 0; i < key.names.size(); ++i) values += ", ?";
    std::vector<std::string> columns;
    for (size_t at = 0; at < bare.columns().size();) {
        const size_t comma = bare.columns().find(", ", at);
        columns.push_back(bare.columns().substr(at, comma - at));
        at = comma == std::string::npos ? bare.columns().size() : comma + 2;
    }
    // These positions let readOn take its next start from the row it is reading, without another
    // query. Names are matched as text, quotes included, and rowid is found at position 0.
    std::vector<std::string> names = key.names;
    names.push_back("rowid");
    for (const std::string& name : names)
        termColumns.push_back(
            static_cast<int>(std::find(columns.begin(), columns.end(), name) - columns.begin()));
    stmt = bare.prepare("SELECT " + bare.columns() + " FROM records WHERE " + condition + "(" +
                        terms + ") " + (forward ? ">=" : "<=") + " (" + values + ") ORDER BY " +
                        order + " LIMIT 20");
    // A rowid without a record is dropped, so starts can be shorter than rowids; read and readOn
    // need at least one entry.
    for (int64_t rowid : rowids) {
        std::vector<sqlite3_value*> start = rowValues(bare, terms, rowid);
        if (!start.empty())
            starts.push_back(std::move(start));
    }
}

std::vector<sqlite3_value*> rowValues(const BareFile& bare, const std::string& terms,
                                      int64_t rowid) {
    sqlite3_stmt* valuesOf = bare.prepare("SELECT " + terms + " FROM records WHERE rowid = ?");
    sqlite3_bind_int64(valuesOf, 1, rowid);
    std::vector<sqlite3_value*> values;
    if (sqlite3_step(valuesOf) == SQLITE_ROW) {
        // Column values belong to the statement and end with its next step, reset or finalize,
        // hence the copies.
        for (int c = 0; c < sqlite3_column_count(valuesOf); ++c)
            values.push_back(sqlite3_value_dup(sqlite3_column_value(valuesOf, c)));
    }
    sqlite3_finalize(valuesOf);
    return values;
}

BarePage::~BarePage() {
    for (auto& start : starts)
        for (sqlite3_value* value : start) sqlite3_value_free(value);
    for (sqlite3_value* value : next) sqlite3_value_free(value);
    sqlite3_finalize(stmt);
}

int64_t BarePage::read(size_t turn) {
    const auto& start = starts[turn % starts.size()];
    for (size_t c = 0; c < start.size(); ++c)
        sqlite3_bind_value(stmt, static_cast<int>(c + 1), start[c]);
    int64_t seen = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) seen += touchRow(stmt);
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // call depends on this.
    sqlite3_reset(stmt);
    return seen;
}

int64_t BarePage::readOn() {
    const std::vector<sqlite3_value*>& from = next.empty() ? starts.front() : next;
    for (size_t c = 0; c < from.size(); ++c)
        sqlite3_bind_value(stmt, static_cast<int>(c + 1), from[c]);
    int64_t seen = 0;
    int rows = 0;
    std::vector<sqlite3_value*> last;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        seen += touchRow(stmt);
        // Only a full page leaves a place to go on from. The comparison includes its start, so the
        // 20th row comes again as the first of the next page: rows 1 to 20, then 20 to 39. A
        // shorter page leaves last empty, and the next call falls back to the first start.
        if (++rows == 20) {
            for (int column : termColumns)
                last.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, column)));
        }
    }
    sqlite3_reset(stmt);
    for (sqlite3_value* value : next) sqlite3_value_free(value);
    next = std::move(last);
    return seen;
}

// The caller owns the returned statement and must finalize it.
sqlite3_stmt* BareFile::prepare(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare SQLite: %s\n  in %s\n", sqlite3_errmsg(db_), sql.c_str());
        std::exit(1);
    }
    return stmt;
}

// The parts are cut out of the stored CREATE INDEX text: records("A", "B") WHERE "A" > 0 gives two
// names and the condition "A" > 0. The column list ends at the first closing parenthesis, so this
// suits plain column names separated by a comma and one space.
BareFile::Key BareFile::key(const std::string& indexName) const {
    sqlite3_stmt* stmt = prepare("SELECT sql FROM sqlite_master WHERE name = ?");
    sqlite3_bind_text(stmt, 1, indexName.c_str(), -1, SQLITE_TRANSIENT);
    Key key;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        size_t open = sql.find('(');
        size_t close = sql.find(')', open);
        key.columns = sql.substr(open + 1, close - open - 1);
        size_t where = sql.find(" WHERE ", close);
        if (where != std::string::npos)
            key.condition = sql.substr(where + 7);
        for (size_t at = 0; at < key.columns.size();) {
            size_t comma = key.columns.find(", ", at);
            key.names.push_back(key.columns.substr(at, comma - at));
            at = comma == std::string::npos ? key.columns.size() : comma + 2;
        }
    }
    sqlite3_finalize(stmt);
    if (key.columns.empty()) {
        std::fprintf(stderr, "bare SQLite: no index %s\n", indexName.c_str());
        std::exit(1);
    }
    return key;
}

// A text adds its byte length and first byte, anything else its integer form: "AB" adds 2 + 65 =
// 67, and a NULL adds 0.
int64_t touchRow(sqlite3_stmt* stmt) {
    int64_t seen = 0;
    for (int col = 0, n = sqlite3_column_count(stmt); col < n; ++col) {
        if (sqlite3_column_type(stmt, col) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(stmt, col);
            seen += sqlite3_column_bytes(stmt, col) + (text ? text[0] : 0);
        } else {
            seen += sqlite3_column_int64(stmt, col);
        }
    }
    return seen;
}

namespace {

// The console's table, then each Store figure beside its yardstick.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the figure (a busy machine's slow turns
            // move it least); the other aggregates are left out.
            bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run.error_occurred || (aggregate && run.aggregate_name != "median"))
                continue;
            // Named as registered, with its argument: "Page/Standard/Forward/Store/10000".
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // In-process figures are CPU time, which a busy machine disturbs least; a figure of
            // another process (UseRealTime) can only be wall-clock time.
            bool real = run.run_name.time_type.find("real_time") != std::string::npos ||
                        run.run_name.time_type.find("manual_time") != std::string::npos;
            auto instr = run.counters.find("instr");
            // A later result under the same name replaces the earlier one, which is how a median
            // can take the place of single runs.
            times_[name] = {real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime(),
                            benchmark::GetTimeUnitString(run.time_unit),
                            instr == run.counters.end() ? 0.0 : instr->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Each pair: the figure that must stay close, and what it is measured against.
        const std::pair<std::string, std::string> twins[] = {{"/Store", "/Bare"},
                                                             {"/Store", "/BareEqual"},
                                                             {"/Store", "/Engine"},
                                                             {"/Store", "/Floor"},
                                                             {"/Place150", "/Place1"}};
        std::printf("\n%-52s %14s %14s %7s %12s\n",
                    "figure (CPU time; wall time where a process runs)", "this", "yardstick",
                    "ratio", "instr ratio");
        for (const auto& [name, time] : times_) {
            for (const auto& [mine, theirs] : twins) {
                size_t at = name.find(mine + "/");
                if (at == std::string::npos && name.size() >= mine.size() &&
                    name.compare(name.size() - mine.size(), mine.size(), mine) == 0) {
                    at = name.size() - mine.size();
                }
                if (at == std::string::npos)
                    continue;
                // Roster1M/Store/Top has its part at 8 and looks first for Roster1M/Bare/Top; when
                // no such figure exists, the cut name Roster1M/Bare serves instead.
                std::string other = name.substr(0, at) + theirs + name.substr(at + mine.size());
                auto it = times_.find(other);
                if (it == times_.end())
                    it = times_.find(name.substr(0, at) + theirs);  // one yardstick for several
                if (it == times_.end())
                    continue;
                // The two values are divided as they are, so both sides must be reported in the
                // same time unit.
                std::printf("%-52s %11.1f %-2s %11.1f %-2s %7.2f", name.c_str(), time.value,
                            time.unit.c_str(), it->second.value, it->second.unit.c_str(),
                            time.value / it->second.value);
                // Where both sides counted their instructions, the ratio of those as well.
                if (time.instructions > 0 && it->second.instructions > 0)
                    std::printf(" %12.2f", time.instructions / it->second.instructions);
                std::printf("\n");
            }
        }
    }

  private:
    struct Figure {
        double value;
        std::string unit;
        double instructions;  // per iteration; 0 when not counted
    };
    std::map<std::string, Figure> times_;
};

}  // namespace

int runWithRatios(int argc, char** argv) {
    // Initialize takes the flags it knows out of argv, so an argument left over is an unknown one
    // and ends the run before any benchmark starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace velmora::bench
