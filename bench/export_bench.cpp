// The roster export of 1 000 000 models beside `velmora-data dump ROSTER` of the same roster,
// the yardstick for reading and writing every model once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "data/store.h"
#include "exchange/roster_export.h"

using namespace velmora::data;
using namespace velmora::exchange;

namespace {

constexpr long Models = 1000000;

std::string programDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

void BM_ExportRoster(benchmark::State& state) {
    std::string dir = velmora::bench::sampleRoster(Models);
    Store store(dir);
    DataFile roster(FileId::Roster, store);
    if (roster.open() != 0)
        state.SkipWithError("cannot open the roster");
    std::string out =
        (std::filesystem::temp_directory_path() / "velmora-bench-trainlst.dbf").string();
    DBaseFile table(fileDef(FileId::Export), out);
    table.create();
    Record exported(FileId::Export);
    int64_t written = 0;
    for (auto _ : state) written = exportRoster(roster, table, exported).written;
    table.close();
    std::filesystem::remove(out);
    state.counters["models"] = static_cast<double>(written);
}

void BM_DumpRoster(benchmark::State& state) {
    std::string dir = velmora::bench::sampleRoster(Models);
    std::string command =
        programDir() + "/velmora-data --dir '" + dir + "' dump ROSTER > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("velmora-data dump failed");
    }
}

BENCHMARK(BM_ExportRoster)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DumpRoster)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
