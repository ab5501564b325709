// The collection overview's figures on a roster of 1 000 000 models, for each grouping: the
// window's read through the store (one aggregate pass, the rows made into the overview's
// figures) beside bare SQLite stepping the same GROUP BY through its C API on the same file
// ("Overview/Bare/<grouping>").  Both sides read from a warm page cache after the first run.

#include <benchmark/benchmark.h>

#include <string>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"
#include "reports/overview_figures.h"

using namespace velmora::data;
using namespace velmora::reports;
using velmora::bench::BareFile;

namespace {

constexpr long Models = 1000000;

const GroupingDef& grouping(const benchmark::State& state) {
    return groupings()[static_cast<size_t>(state.range(0))];
}

void setLabel(benchmark::State& state) {
    state.SetLabel(grouping(state).noun);
}

void BM_OverviewStore(benchmark::State& state) {
    Store store(velmora::bench::sampleRoster(Models));
    DataFile roster(FileId::Roster, store);
    if (roster.open() != 0)
        state.SkipWithError("cannot open the roster");
    Overview overview;
    for (auto _ : state) {
        if (readOverview(roster, grouping(state).grouping, overview) != 0)
            state.SkipWithError("the store refused the aggregate");
        benchmark::DoNotOptimize(overview.total.value);
    }
    state.counters["groups"] = static_cast<double>(overview.rows.size());
    state.counters["models"] = static_cast<double>(overview.total.models);
    setLabel(state);
}

// The same aggregate written by hand against the file's table, the rows only stepped and
// their columns taken.
void BM_OverviewBare(benchmark::State& state) {
    BareFile bare(velmora::bench::sampleRoster(Models) + "/ROSTER.vdb");
    const std::string column =
        "\"" + std::string(fileDef(FileId::Roster).fields[grouping(state).rosterField].name()) +
        "\"";
    sqlite3_stmt* stmt =
        bare.prepare("SELECT min(" + column +
                     " COLLATE BINARY), count(*), sum(\"COST\"), "
                     "sum(\"CURRENTVALUE\") FROM records GROUP BY " +
                     column + " COLLATE NOCASE ORDER BY " + column + " COLLATE NOCASE");
    int64_t groups = 0, models = 0;
    for (auto _ : state) {
        groups = models = 0;
        int64_t value = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            models += sqlite3_column_int64(stmt, 1);
            value += sqlite3_column_int64(stmt, 2) + sqlite3_column_int64(stmt, 3);
            ++groups;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(value);
    }
    sqlite3_finalize(stmt);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["models"] = static_cast<double>(models);
    setLabel(state);
}

#define OVERVIEW ->DenseRange(0, 4)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_OverviewBare)->Name("Overview/Bare") OVERVIEW;
BENCHMARK(BM_OverviewStore)->Name("Overview/Store") OVERVIEW;

}  // namespace

int main(int argc, char** argv) {
    return velmora::bench::runWithRatios(argc, argv);
}
