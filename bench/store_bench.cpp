// What one page of a browse costs: 20 records read forward or backward from a saved position,
// in two key orders and physical order, and a get by record number.  The figures should not
// grow with the size of the roster.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "data/store.h"

using namespace velmora::data;

namespace {

constexpr int PageRows = 20;
constexpr int Positions = 256;

// One open roster per size, with saved positions spread over the whole file.
struct Roster {
    std::unique_ptr<Store> store;
    std::unique_ptr<DataFile> file;
    std::map<int, std::vector<std::string>> positions;  // per key; -1 physical
    std::vector<int64_t> numbers;                       // record numbers present
};

Roster& roster(long models) {
    // Kept until the process ends: the files must not close after the dictionary is gone.
    static auto& open = *new std::map<long, Roster>;
    auto it = open.find(models);
    if (it != open.end())
        return it->second;
    Roster& r = open[models];
    r.store = std::make_unique<Store>(velmora::bench::sampleRoster(models));
    r.file = std::make_unique<DataFile>(FileId::Roster, *r.store);
    if (r.file->open() != 0) {
        std::fprintf(stderr, "cannot open the roster: %s\n", lastError().text.c_str());
        std::exit(1);
    }
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> pick(1, models);
    for (int i = 0; i < Positions; ++i) {
        if (r.file->getByNumber(pick(random)) != 0)
            continue;
        for (int key :
             {-1, static_cast<int>(roster::STANDARD), static_cast<int>(roster::MODROADNAME)}) {
            r.positions[key].push_back(r.file->position(key));
        }
        int64_t n = r.file->record().decimal(roster::RECORDNUMBER).units();
        if (n > 0)
            r.numbers.push_back(n);
    }
    return r;
}

void readPage(benchmark::State& state, int key, bool forward) {
    Roster& r = roster(state.range(0));
    const auto& positions = r.positions[key];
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

void BM_PageForward_Standard(benchmark::State& s) {
    readPage(s, roster::STANDARD, true);
}
void BM_PageBackward_Standard(benchmark::State& s) {
    readPage(s, roster::STANDARD, false);
}
void BM_PageForward_ModRoadName(benchmark::State& s) {
    readPage(s, roster::MODROADNAME, true);
}
void BM_PageBackward_ModRoadName(benchmark::State& s) {
    readPage(s, roster::MODROADNAME, false);
}
void BM_PageForward_Physical(benchmark::State& s) {
    readPage(s, -1, true);
}
void BM_PageBackward_Physical(benchmark::State& s) {
    readPage(s, -1, false);
}

void BM_GetByAutonumber(benchmark::State& state) {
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

#define ROSTER_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_PageForward_Standard) ROSTER_SIZES;
BENCHMARK(BM_PageBackward_Standard) ROSTER_SIZES;
BENCHMARK(BM_PageForward_ModRoadName) ROSTER_SIZES;
BENCHMARK(BM_PageBackward_ModRoadName) ROSTER_SIZES;
BENCHMARK(BM_PageForward_Physical) ROSTER_SIZES;
BENCHMARK(BM_PageBackward_Physical) ROSTER_SIZES;
BENCHMARK(BM_GetByAutonumber) ROSTER_SIZES;

}  // namespace

BENCHMARK_MAIN();
