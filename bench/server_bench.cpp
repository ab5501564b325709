// What one page of a browse costs on a roster on the database server: 20 models read forward
// from a saved position in ROS:MODROADNAME order, on a roster of 1 000 000 models, through the
// program's store ("/Store") beside bare libpq's one query for the same page ("/Bare"), on one
// connection each to the same server.  The store's page must cost one round trip: the ratio of
// the two is the figure to watch.
//
// The server is $VELMORA_BENCH_SERVER (a connection string) or, without it, a private cluster
// the benchmark starts itself on a Unix socket and stops at the end.  The roster is the sample
// roster of the folder benchmarks, copied to the server with velmora-data copy.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "data/store.h"

using namespace velmora::data;
namespace fs = std::filesystem;

namespace {

constexpr int PageRows = 20;
constexpr int Positions = 256;
constexpr long Models = 1'000'000;
const char* const Schema = "bench";

fs::path programDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The private cluster, when no server was named; stopped when the process ends.
struct PrivateServer {
    fs::path state;
    std::string conninfo;
    PrivateServer() {
        if (const char* named = std::getenv("VELMORA_BENCH_SERVER")) {
            conninfo = named;
            return;
        }
        state = programDir() / "bench-server";
        const std::string script = std::string(VELMORA_TEST_SERVER_SCRIPT);
        if (std::system((script + " start '" + state.string() + "'").c_str()) != 0) {
            std::fprintf(stderr, "the benchmark's server did not start\n");
            std::exit(1);
        }
        std::ifstream in(state / "conninfo");
        std::getline(in, conninfo);
    }
    ~PrivateServer() {
        if (!state.empty())
            (void)std::system(
                (std::string(VELMORA_TEST_SERVER_SCRIPT) + " stop '" + state.string() + "'")
                    .c_str());
    }
};

PrivateServer& server() {
    static PrivateServer s;
    return s;
}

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
        const std::string conninfo = server().conninfo;
        out->store = std::make_unique<Store>(ServerHome{conninfo, Schema});
        out->file = std::make_unique<DataFile>(FileId::Roster, *out->store);
        if (out->file->open() != NoError || out->file->records() != Models) {
            out->file->close();
            const std::string copy = (programDir() / "velmora-data").string() +
                                     " copy --replace --from '" +
                                     velmora::bench::sampleRoster(Models) + "' --to-server '" +
                                     conninfo + "' --schema " + Schema + " >/dev/null";
            std::fprintf(stderr, "copying %ld models to the server\n", Models);
            if (std::system(copy.c_str()) != 0 || out->file->open() != NoError) {
                std::fprintf(stderr, "the roster could not be copied to the server\n");
                std::exit(1);
            }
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
    const char* sql =
        "SELECT rowid, rev, promfgr, recordnumber, promodel, proroad, pronumber, modscale, "
        "modmfgr, modmodel, modroad, modnumber, modmaterial, modpaint, cost, location, "
        "currentvalue, category, notes FROM bench.roster WHERE NOT (modroad = '' AND modnumber = "
        "0 AND category = '' AND modscale = '') AND (lower(modroad COLLATE \"C\"), modnumber, "
        "lower(category COLLATE \"C\"), lower(modscale COLLATE \"C\"), rowid) >= "
        "(lower($1::text COLLATE \"C\"), $2::bigint, lower($3::text COLLATE \"C\"), "
        "lower($4::text COLLATE \"C\"), $5::bigint) ORDER BY lower(modroad COLLATE \"C\"), "
        "modnumber, lower(category COLLATE \"C\"), lower(modscale COLLATE \"C\"), rowid LIMIT 20";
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
