// What one page of a browse costs: 20 records read forward or backward from a saved position,
// in two key orders and physical order, and a get by record number, on rosters of 10 000,
// 100 000 and 1 000 000 models.  Each figure of the store ("/Store") stands beside bare
// SQLite's one LIMIT 20 query for the same page ("/Bare"), run in the same process on the same
// file; the figures should not grow with the size of the roster.
//
// EqualRun: a page read from the first and from the 150th place of the longest run of equal
// ROS:MODROADNAME values of the 1 000 000-model roster.  A step inside a run must cost what it
// costs elsewhere, so the two should be alike.  Beside the one row-value query ("/Bare"), the
// floor inside a run ("/BareEqual"): the key's components held equal, only the record number
// moving, and the run left for the next key values only when it ends.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"

using namespace velmora::data;
using velmora::bench::BareFile;

namespace {

constexpr int PageRows = 20;
constexpr int Positions = 256;
constexpr int Physical = -1;

// One open roster per size, with saved positions spread over the whole file, and the same file
// opened by bare SQLite beside it.
struct Roster {
    std::unique_ptr<Store> store;
    std::unique_ptr<DataFile> file;
    std::unique_ptr<BareFile> bare;
    std::vector<int64_t> rowids;                        // the records of the positions
    std::map<int, std::vector<std::string>> positions;  // per key; -1 physical
    std::vector<int64_t> numbers;                       // ROS:RECORDNUMBER values present
};

Roster& roster(long models) {
    // Kept until the process ends: the files must not close after the dictionary is gone.
    static auto& open = *new std::map<long, Roster>;
    auto it = open.find(models);
    if (it != open.end())
        return it->second;
    Roster& r = open[models];
    std::string dir = velmora::bench::sampleRoster(models);
    r.store = std::make_unique<Store>(dir);
    r.file = std::make_unique<DataFile>(FileId::Roster, *r.store);
    if (r.file->open() != 0) {
        std::fprintf(stderr, "cannot open the roster: %s\n", lastError().text.c_str());
        std::exit(1);
    }
    r.bare = std::make_unique<BareFile>(r.store->pathOf(r.file->def()));
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> pick(1, models);
    for (int i = 0; i < Positions; ++i) {
        if (r.file->getByNumber(pick(random)) != 0)
            continue;
        r.rowids.push_back(r.file->recordNumber());
        for (int key : {Physical, static_cast<int>(roster::STANDARD),
                        static_cast<int>(roster::MODROADNAME)}) {
            r.positions[key].push_back(r.file->position(key));
        }
        int64_t n = r.file->record().decimal(roster::RECORDNUMBER).units();
        if (n > 0)
            r.numbers.push_back(n);
    }
    return r;
}

void storePage(benchmark::State& state, Roster& r, const std::vector<std::string>& positions,
               bool forward) {
    size_t i = 0;
    for (auto _ : state) {
        ReadBurst burst(*r.store);  // as a list reads its page: within one event
        r.file->reset(positions[i++ % positions.size()]);
        for (int row = 0; row < PageRows; ++row) {
            if ((forward ? r.file->next() : r.file->previous()) != 0)
                break;
        }
        benchmark::DoNotOptimize(r.file->record().bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * PageRows);
}

void barePage(benchmark::State& state, Roster& r, int key, bool forward) {
    velmora::bench::BarePage page(
        *r.bare, key == Physical ? "" : "k_" + std::string(r.file->def().keys[key].name()), forward,
        r.rowids);
    size_t i = 0;
    int64_t seen = 0;
    for (auto _ : state) seen += page.read(i++);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * PageRows);
}

void registerPages() {
    struct Order {
        const char* name;
        int key;
    };
    for (Order order : {Order{"Standard", roster::STANDARD},
                        Order{"ModRoadName", roster::MODROADNAME}, Order{"Physical", Physical}}) {
        for (bool forward : {true, false}) {
            std::string base =
                std::string("Page/") + order.name + (forward ? "/Forward" : "/Backward");
            benchmark::RegisterBenchmark((base + "/Store").c_str(),
                                         [=](benchmark::State& s) {
                                             Roster& r = roster(s.range(0));
                                             storePage(s, r, r.positions[order.key], forward);
                                         })
                ->Arg(10000)
                ->Arg(100000)
                ->Arg(1000000)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(
                (base + "/Bare").c_str(),
                [=](benchmark::State& s) { barePage(s, roster(s.range(0)), order.key, forward); })
                ->Arg(10000)
                ->Arg(100000)
                ->Arg(1000000)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

void BM_GetByAutonumber_Store(benchmark::State& state) {
    Roster& r = roster(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        r.file->record().clear();
        r.file->record().setDecimal(roster::RECORDNUMBER,
                                    Decimal(r.numbers[i++ % r.numbers.size()], 0));
        if (r.file->get(roster::AUTONUMBER) != 0)
            state.SkipWithError("record not found");
    }
}

void BM_GetByAutonumber_Bare(benchmark::State& state) {
    Roster& r = roster(state.range(0));
    BareFile::Key index = r.bare->key("k_AUTONUMBER");
    sqlite3_stmt* stmt =
        r.bare->prepare("SELECT " + r.bare->columns() + " FROM records WHERE " +
                        (index.condition.empty() ? "" : index.condition + " AND ") + index.columns +
                        " = ? LIMIT 1");
    size_t i = 0;
    int64_t seen = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, r.numbers[i++ % r.numbers.size()]);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            state.SkipWithError("record not found");
        seen += velmora::bench::touchRow(stmt);
        sqlite3_reset(stmt);
    }
    benchmark::DoNotOptimize(seen);
    sqlite3_finalize(stmt);
}

#define ROSTER_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_GetByAutonumber_Store)->Name("Get/Autonumber/Store") ROSTER_SIZES;
BENCHMARK(BM_GetByAutonumber_Bare)->Name("Get/Autonumber/Bare") ROSTER_SIZES;

// --- a long run of equal key values -------------------------------------------------------

constexpr long RunRoster = 1000000;

// Positions in ROS:MODROADNAME of the 1st and the 150th record of its longest run.
struct EqualRun {
    long length = 0;
    std::string first, place150;
};

const EqualRun& equalRun() {
    static const EqualRun run = [] {
        EqualRun out;
        Roster& r = roster(RunRoster);
        BareFile::Key index = r.bare->key("k_MODROADNAME");
        std::string condition = index.condition.empty() ? "" : " WHERE " + index.condition;
        sqlite3_stmt* longest =
            r.bare->prepare("SELECT min(rowid), count(*) AS n FROM records" + condition +
                            " GROUP BY " + index.columns + " ORDER BY n DESC LIMIT 1");
        if (sqlite3_step(longest) != SQLITE_ROW) {
            std::fprintf(stderr, "no run of equal keys\n");
            std::exit(1);
        }
        int64_t first = sqlite3_column_int64(longest, 0);
        out.length = sqlite3_column_int(longest, 1);
        sqlite3_finalize(longest);
        // Equal keys are read in record-number order: walk the run through the store.
        r.file->getByNumber(first);
        out.first = r.file->position(roster::MODROADNAME);
        r.file->reset(out.first);
        for (long place = 1; place <= 150 && place <= out.length; ++place) r.file->next();
        out.place150 = r.file->position(roster::MODROADNAME);
        return out;
    }();
    return run;
}

void BM_EqualRun(benchmark::State& state, bool place150, bool bare) {
    const EqualRun& run = equalRun();
    Roster& r = roster(RunRoster);
    std::vector<std::string> positions{place150 ? run.place150 : run.first};
    if (!bare) {
        storePage(state, r, positions, true);
    } else {
        // The bare query from the same record: its rowid tie-break is tested row by row.
        r.file->reset(positions[0]);
        r.file->next();
        std::vector<int64_t> keep = r.rowids;
        r.rowids = {r.file->recordNumber()};
        barePage(state, r, roster::MODROADNAME, true);
        r.rowids = keep;
    }
    state.counters["run"] = static_cast<double>(run.length);
}

// The page from the same record with the run's key values held equal: 20 rows of the run in
// record-number order, then, should the run end first, the rest from the next key values on.
void BM_EqualRunHeldEqual(benchmark::State& state, bool place150) {
    const EqualRun& run = equalRun();
    Roster& r = roster(RunRoster);
    r.file->reset(place150 ? run.place150 : run.first);
    r.file->next();
    const int64_t from = r.file->recordNumber();
    BareFile::Key index = r.bare->key("k_MODROADNAME");
    const std::string condition = index.condition.empty() ? "" : index.condition + " AND ";
    std::string equal;
    for (const std::string& name : index.names) equal += name + " = ? AND ";
    sqlite3_stmt* inRun = r.bare->prepare("SELECT " + r.bare->columns() + " FROM records WHERE " +
                                          condition + equal + "rowid >= ? ORDER BY rowid LIMIT ?");
    std::string values = "?";
    for (size_t i = 1; i < index.names.size(); ++i) values += ", ?";
    sqlite3_stmt* after = r.bare->prepare("SELECT " + r.bare->columns() + " FROM records WHERE " +
                                          condition + "(" + index.columns + ") > (" + values +
                                          ") ORDER BY " + index.columns + ", rowid LIMIT ?");
    // The run's key values, read once.
    std::vector<sqlite3_value*> key = velmora::bench::rowValues(*r.bare, index.columns, from);
    const int columns = static_cast<int>(key.size());
    int64_t seen = 0;
    for (auto _ : state) {
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(inRun, c + 1, key[c]);
        sqlite3_bind_int64(inRun, columns + 1, from);
        sqlite3_bind_int(inRun, columns + 2, PageRows);
        int rows = 0;
        while (sqlite3_step(inRun) == SQLITE_ROW) {
            seen += velmora::bench::touchRow(inRun);
            ++rows;
        }
        sqlite3_reset(inRun);
        if (rows < PageRows) {
            for (int c = 0; c < columns; ++c) sqlite3_bind_value(after, c + 1, key[c]);
            sqlite3_bind_int(after, columns + 1, PageRows - rows);
            while (sqlite3_step(after) == SQLITE_ROW) seen += velmora::bench::touchRow(after);
            sqlite3_reset(after);
        }
    }
    benchmark::DoNotOptimize(seen);
    for (sqlite3_value* value : key) sqlite3_value_free(value);
    sqlite3_finalize(inRun);
    sqlite3_finalize(after);
    state.SetItemsProcessed(state.iterations() * PageRows);
    state.counters["run"] = static_cast<double>(run.length);
}

void registerEqualRun() {
    for (bool place150 : {false, true}) {
        std::string name =
            std::string("EqualRun/ModRoadName/BareEqual") + (place150 ? "/Place150" : "/Place1");
        benchmark::RegisterBenchmark(name.c_str(), BM_EqualRunHeldEqual, place150)
            ->Unit(benchmark::kMicrosecond);
    }
    for (bool bare : {false, true}) {
        for (bool place150 : {false, true}) {
            std::string name = std::string("EqualRun/ModRoadName/") + (bare ? "Bare" : "Store") +
                               (place150 ? "/Place150" : "/Place1");
            benchmark::RegisterBenchmark(name.c_str(), BM_EqualRun, place150, bare)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

const bool registered = (registerPages(), registerEqualRun(), true);

}  // namespace

int main(int argc, char** argv) {
    return velmora::bench::runWithRatios(argc, argv);
}
