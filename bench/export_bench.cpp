// Whole-file passes over the roster of 1 000 000 models: the dBase export and
// `velmora-data dump ROSTER`, each beside bare SQLite's select of every column of every record
// ("Whole/Bare"), and `velmora-data check ROSTER` beside SQLite's own integrity check of the
// file with the same cache and memory map ("Check/Bare").

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"
#include "exchange/roster_export.h"

using namespace velmora::data;
using namespace velmora::exchange;
using velmora::bench::BareFile;

namespace {

constexpr long Models = 1000000;

// readlink adds no terminator, so one byte of `buf` is held back for it. On failure `n` is -1, the
// terminator goes to index 0 and the result is an empty path.
std::string programDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

std::string rosterPath() {
    return velmora::bench::sampleRoster(Models) + "/ROSTER.vdb";
}

// Each iteration starts a shell and a fresh velmora-data process, so process start and opening the
// files are part of the measured time. The sample roster is looked up before the loop, which keeps
// that off the clock.
void velmoraData(benchmark::State& state, const std::string& arguments) {
    std::string dir = velmora::bench::sampleRoster(Models);
    std::string command =
        programDir() + "/velmora-data --dir '" + dir + "' " + arguments + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("velmora-data " + arguments + " failed").c_str());
    }
}

void BM_ExportRoster(benchmark::State& state) {
    std::string dir = velmora::bench::sampleRoster(Models);
    Store store(dir);
    DataFile roster(FileId::Roster, store);
    // After SkipWithError the timing loop below makes no pass, so the function can run on to its
    // cleanup without returning here.
    if (roster.open() != 0)
        state.SkipWithError("cannot open the roster");
    std::string out =
        (std::filesystem::temp_directory_path() / "velmora-bench-trainlst.dbf").string();
    DBaseFile table(fileDef(FileId::Export), out);
    table.create();
    Record exported(FileId::Export);
    int64_t written = 0;
    for (auto _ : state) written = exportRoster(roster, table, exported).written;
    // The table is closed before its file is removed, both after the loop and so outside the
    // figures.
    table.close();
    std::filesystem::remove(out);
    state.counters["models"] = static_cast<double>(written);
}

void BM_DumpRoster(benchmark::State& state) {
    velmoraData(state, "dump ROSTER");
}

// Every column of every record, in record order, as one statement.
void BM_SelectAll(benchmark::State& state) {
    BareFile bare(rosterPath());
    sqlite3_stmt* stmt = bare.prepare("SELECT " + bare.columns() + " FROM records");
    int64_t seen = 0, rows = 0;
    for (auto _ : state) {
        // Restarted for each pass, so the counter reports the rows of one pass, while `seen` adds
        // up over all passes to keep the column reads from being optimized away.
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            seen += velmora::bench::touchRow(stmt);
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(seen);
    state.counters["models"] = static_cast<double>(rows);
}

void BM_CheckRoster(benchmark::State& state) {
    velmoraData(state, "check ROSTER");
}

void BM_IntegrityCheck(benchmark::State& state) {
    BareFile bare(rosterPath());
    // With the memory map velmora-data's check reads through.
    const std::string map = "PRAGMA mmap_size = " + std::to_string(velmora::data::CheckMapBytes);
    // The map size belongs to one connection, so it has to be set on this one, and before the
    // check is first stepped.
    sqlite3_exec(bare.db(), map.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = bare.prepare("PRAGMA integrity_check");
    for (auto _ : state) {
        // A sound file gives a single row reading "ok"; otherwise the rows describe problems, so
        // the first row is enough to decide.
        if (sqlite3_step(stmt) != SQLITE_ROW ||
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) != "ok") {
            state.SkipWithError("the file is damaged");
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// Wall time is what counts here: the work of velmora-data happens in a child process, whose
// processor time is not charged to this one. The macro begins with an arrow so that it continues
// the registration chain it follows.
#define WHOLE_FILE ->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_SelectAll)->Name("Whole/Bare")->Iterations(3) WHOLE_FILE;
BENCHMARK(BM_DumpRoster)->Name("Whole/Store/Dump")->Iterations(3) WHOLE_FILE;
BENCHMARK(BM_ExportRoster)->Name("Whole/Store/Export")->Iterations(3) WHOLE_FILE;
BENCHMARK(BM_IntegrityCheck)->Name("Check/Bare")->Iterations(1) WHOLE_FILE;
BENCHMARK(BM_CheckRoster)->Name("Check/Store")->Iterations(1) WHOLE_FILE;

}  // namespace

int main(int argc, char** argv) {
    return velmora::bench::runWithRatios(argc, argv);
}
