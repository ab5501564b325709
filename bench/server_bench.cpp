// What one page of a browse costs on a roster on the database server: 20 models read forward
// from a saved position in ROS:MODROADNAME order, on a roster of 1 000 000 models, through the
// program's store ("/Store") beside bare libpq's one query for the same page ("/Bare"), on one
// connection each to the same server.  The store's page must cost one round trip: the ratio of
// the two is the figure to watch.
//
// The server and the roster on it are those of the other server benchmarks (server_roster.h).

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/store.h"
#include "server_roster.h"

using namespace velmora::data;

namespace {

constexpr int PageRows = 20;
constexpr int Positions = 256;
constexpr long Models = 1'000'000;
const char* const Schema = "bench";

struct Roster {
    std::unique_ptr<Store> store;
    std::unique_ptr<DataFile> file;
    PGconn* bare = nullptr;
    std::vector<std::string> positions;
    std::vector<std::vector<std::string>> bareBounds;  // the same places as the bare query binds
};

Roster& roster() {
    static Roster* r = [] {
        auto* out = new Roster;
        const std::string& conninfo = velmora::bench::benchServerConninfo();
        velmora::bench::ensureServerRoster(conninfo, Schema, Models);
        out->store = std::make_unique<Store>(ServerHome{conninfo, Schema});
        out->file = std::make_unique<DataFile>(FileId::Roster, *out->store);
        if (out->file->open() != NoError) {
            std::fprintf(stderr, "the roster on the server could not be opened\n");
            std::exit(1);
        }
        out->bare = PQconnectdb(conninfo.c_str());
        PQexec(out->bare, "ANALYZE bench.roster");
        // Places spread over the whole order, as a browse's saved positions are.
        std::mt19937_64 random(7);
        std::vector<int64_t> numbers;
        for (int i = 0; i < Positions; ++i) {
            Record& rec = out->file->record();
            rec.clear();
            rec.setDecimal(roster::RECORDNUMBER,
                           Decimal(static_cast<int64_t>(random() % 99999) + 1, 0));
            if (out->file->get(roster::AUTONUMBER) != NoError)
                continue;
            out->positions.push_back(out->file->position(roster::MODROADNAME));
            out->bareBounds.push_back({rec.utf8(roster::MODROAD),
                                       std::to_string(rec.decimal(roster::MODNUMBER).units()),
                                       rec.utf8(roster::CATEGORY), rec.utf8(roster::MODSCALE),
                                       std::to_string(out->file->recordNumber())});
        }
        return out;
    }();
    return *r;
}

void PageForward_Store(benchmark::State& state) {
    Roster& r = roster();
    size_t i = 0;
    for (auto _ : state) {
        r.file->reset(r.positions[i++ % r.positions.size()]);
        for (int n = 0; n < PageRows; ++n) benchmark::DoNotOptimize(r.file->next());
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * PageRows, benchmark::Counter::kIsRate);
}

// The same page as one hand-written query: the same index, the same columns, every value read.
void PageForward_Bare(benchmark::State& state) {
    Roster& r = roster();
    const std::string query = velmora::bench::barePageQuery(Schema);
    const char* sql = query.c_str();
    size_t i = 0;
    for (auto _ : state) {
        const auto& b = r.bareBounds[i++ % r.bareBounds.size()];
        const char* values[] = {b[0].c_str(), b[1].c_str(), b[2].c_str(), b[3].c_str(),
                                b[4].c_str()};
        PGresult* res = PQexecParams(r.bare, sql, 5, nullptr, values, nullptr, nullptr, 0);
        size_t bytes = 0;
        for (int row = 0; row < PQntuples(res); ++row) {
            for (int col = 0; col < PQnfields(res); ++col) bytes += PQgetlength(res, row, col);
        }
        benchmark::DoNotOptimize(bytes);
        PQclear(res);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * PageRows, benchmark::Counter::kIsRate);
}

BENCHMARK(PageForward_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageForward_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
