// The report engine on the complete roster: pages per second of a run with the runner's timer
// taken out (every batch back to back), beside the bare read of the same roster through the
// same reader, and the memory the process holds while the pages pile up on disk.  The resident
// size is sampled every 100 pages; its growth from the first page to the last must not follow
// the number of pages.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_data.h"
#include "data/store.h"
#include "reports/report_definition.h"
#include "reports/report_run.h"
#include "reports/roster_reader.h"

using namespace velmora;

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void BM_CompleteRosterPages(benchmark::State& state) {
    const long models = state.range(0);
    data::Store store(bench::sampleRoster(models));
    data::DataFile roster(data::FileId::Roster, store);
    if (roster.open() != 0) {
        state.SkipWithError("cannot open the roster");
        return;
    }
    const reports::ReportDefinition& complete = *reports::findReport("ReportCompleteRoster");
    size_t pages = 0;
    double atFirstPage = 0;
    double peak = 0;
    double onDisk = 0;
    for (auto _ : state) {
        reports::StoreRosterReader reader(roster);
        reports::ReportRun run(complete, reader, {});
        run.begin();
        if (!run.seekFirst()) {
            state.SkipWithError("the roster is empty");
            return;
        }
        // Each run measures itself: the last one's figures are reported, when the store's page
        // cache is as full as it gets and what still grows is the report's.
        atFirstPage = 0;
        peak = 0;
        size_t sampledAt = 0;
        while (!run.runBatch()) {
            const size_t now = run.pages().size();
            if (now == 1 && atFirstPage == 0) {
                atFirstPage = residentMegabytes();
            }
            if (now >= sampledAt + 100) {
                sampledAt = now;
                peak = std::max(peak, residentMegabytes());
            }
        }
        run.finish();
        pages = run.pages().size();
        peak = std::max(peak, residentMegabytes());
        state.PauseTiming();
        onDisk = 0;
        for (const std::string& page : run.pages()) {
            onDisk += static_cast<double>(std::filesystem::file_size(page));
        }
        run.report().close(nullptr);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["rss_first_page_MB"] = atFirstPage;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_growth_MB"] = peak - atFirstPage;
    state.counters["page_image_KB"] = pages > 0 ? onDisk / static_cast<double>(pages) / 1024 : 0;
    state.counters["images_on_disk_MB"] = onDisk / 1048576;
}

// The same reads without printing anything: what of a run's time is the store's, and how
// much the store's page cache grows on a cold roster.
void BM_CompleteRosterReadsOnly(benchmark::State& state) {
    const long models = state.range(0);
    data::Store store(bench::sampleRoster(models));
    data::DataFile roster(data::FileId::Roster, store);
    if (roster.open() != 0) {
        state.SkipWithError("cannot open the roster");
        return;
    }
    data::Record record(data::FileId::Roster);
    int64_t read = 0;
    double atStart = 0;
    double peak = 0;
    for (auto _ : state) {
        atStart = residentMegabytes();
        reports::StoreRosterReader reader(roster);
        reader.hint("QUICKSCAN=on");
        reader.start(data::roster::STANDARD);
        read = 0;
        bool more = true;
        while (more) {
            reader.beginBatch();
            for (int i = 0; i < reports::ReportRun::kBatchSize && more; ++i) {
                more = reader.next(record) == 0;
                read += more ? 1 : 0;
            }
            reader.endBatch();
            if (read % 10000 == 0) {
                peak = std::max(peak, residentMegabytes());
            }
        }
        peak = std::max(peak, residentMegabytes());
    }
    state.counters["models"] = static_cast<double>(read);
    state.counters["rss_growth_MB"] = peak - atStart;
}

BENCHMARK(BM_CompleteRosterPages)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CompleteRosterReadsOnly)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
