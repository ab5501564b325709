// The complete roster report ("Report/...") and the insurance summary ("Summary/...", read in
// ROS:MODCATTYPE order), three ways in one run, on rosters of 10 000 and 100 000 models
// (and 1 000 000 when VELMORA_BENCH_MILLION is set; making that sample takes a while, so keep
// it in VELMORA_BENCH_DATA):
//
//   Report/Store   the report as the user runs it: the procedure started as the menu starts
//                  it, its progress window offscreen, its timer and slices, until the preview
//                  is called with every page;
//   Report/Engine  the same pages laid out by the run with the timer taken out (every batch
//                  back to back);
//   Report/Bare    the rows read in the report's key order by bare SQLite.
//
// Beside the times: the pages, the longest timer event (what Cancel may wait for), the resident
// size when the preview is called (and without what SQLite holds, its page caches) and what the
// temporary folder of the pages holds then.
//
// Printing the whole complete roster to a PDF file (10 000 and 100 000 models), two ways:
//
//   Print/Store    the run's pages printed as the preview's Print prints them, each page drawn
//                  from the roster as the printer takes it;
//   Print/Floor    the same pages drawn beforehand and held in memory, only played into the
//                  PDF writer: what the PDF writer itself takes.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"
#include "reports/drawn_pages.h"
#include "reports/page_image_folder.h"
#include "reports/page_printing.h"
#include "reports/report_definition.h"
#include "reports/report_run.h"
#include "reports/roster_reader.h"
#include "reports/windows/report_preview.h"
#include "reports/windows/report_procedure.h"
#include "reports/windows/report_procedures.h"
#include "runtime/application.h"
#include "runtime/procedure_registry.h"
#include "ui/fonts.h"

using namespace velmora;

namespace {

using Clock = std::chrono::steady_clock;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// What SQLite holds (its page caches above all): the store's, not the report's.
double storeMegabytes() {
    return static_cast<double>(sqlite3_memory_used()) / 1048576.0;
}

// What the process's folder for report pages holds.
double megabytesOnDisk() {
    double bytes = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             reports::PageImageFolder::instance().path().toStdString(), error)) {
        if (entry.is_regular_file(error)) {
            bytes += static_cast<double>(entry.file_size(error));
        }
    }
    return bytes / 1048576.0;
}

// A report measured, and the index of the key its rows are read in.
struct Measured {
    const char* family;  // "Report": the complete roster; "Summary": the insurance summary
    const char* procedure;
    const char* index;
};

// The folder the program's own store opens its files in: made once, since the store of the
// process keeps its folder; each roster's files are linked into it in turn.
const std::filesystem::path& programFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("velmora-report-bench-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The sample roster's data files, made those the program opens.
void useRoster(long models) {
    const std::filesystem::path sample = bench::sampleRoster(models);
    for (const auto& entry : std::filesystem::directory_iterator(sample)) {
        if (entry.path().extension() == ".vdb") {
            const std::filesystem::path link = programFolder() / entry.path().filename();
            std::filesystem::remove(link);
            std::filesystem::create_symlink(entry.path(), link);
        }
    }
}

// What the preview sees of a run: when it was called, with how many pages, and what the
// process held then.
struct PreviewCall {
    bool called = false;
    Clock::time_point at;
    size_t pages = 0;
    double residentMB = 0;
    double storeMB = 0;
    double onDiskMB = 0;
};

PreviewCall& lastPreview() {
    static PreviewCall call;
    return call;
}

class StandInPreview : public runtime::Procedure {
  public:
    explicit StandInPreview(reports::ReportPages* pages)
        : Procedure(QLatin1String(reports::ReportProcedure::kPreviewProcedure)), pages_(pages) {}

  protected:
    bool prepare() override {
        PreviewCall& call = lastPreview();
        call.at = Clock::now();
        call.called = true;
        call.pages = pages_ ? static_cast<size_t>(pages_->count()) : 0;
        call.residentMB = residentMegabytes();
        call.storeMB = storeMegabytes();
        call.onDiskMB = megabytesOnDisk();
        setLocalResponse(runtime::ResponseCancelled);
        return false;
    }
    QWidget* createWindow() override { return nullptr; }

  private:
    reports::ReportPages* pages_;
};

// The longest timer event of the progress window.
class TimerWatch : public QObject {
  public:
    explicit TimerWatch(QTimer* timer) { timer->installEventFilter(this); }
    double longestMs = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) {
            return false;
        }
        const Clock::time_point began = Clock::now();
        const bool handled = watched->event(event);
        longestMs = std::max(
            longestMs, std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        return handled;
    }
};

void BM_Runner(benchmark::State& state, Measured measured) {
    useRoster(state.range(0));
    double longestTick = 0;
    for (auto _ : state) {
        lastPreview() = {};
        auto procedure =
            std::make_unique<reports::ReportProcedure>(*reports::findReport(measured.procedure));
        reports::ReportProcedure* report = procedure.get();
        bool ended = false;
        QObject::connect(report, &runtime::Procedure::ended, [&ended](int32_t) { ended = true; });
        const Clock::time_point started = Clock::now();
        if (runtime::Procedure::start(std::move(procedure)) == 0) {
            state.SkipWithError("the report did not start");
            return;
        }
        std::unique_ptr<TimerWatch> watch;
        if (QWidget* window = report->content()) {
            if (auto* timer = window->findChild<QTimer*>()) {
                watch = std::make_unique<TimerWatch>(timer);
            }
        }
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!lastPreview().called) {
            state.SkipWithError("the preview was not called");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(lastPreview().at - started).count());
        longestTick = watch ? watch->longestMs : 0;
    }
    const PreviewCall& call = lastPreview();
    state.counters["pages"] = static_cast<double>(call.pages);
    state.counters["longest_tick_ms"] = longestTick;
    state.counters["rss_at_preview_MB"] = call.residentMB;
    state.counters["rss_less_store_MB"] = call.residentMB - call.storeMB;
    state.counters["pages_on_disk_MB"] = call.onDiskMB;
}

// The sample roster of the benchmark's size, opened by a store of its own.
struct SampleRoster {
    explicit SampleRoster(benchmark::State& state)
        : store(bench::sampleRoster(state.range(0))), roster(data::FileId::Roster, store) {
        opened = roster.open() == 0;
        if (!opened) {
            state.SkipWithError("cannot open the roster");
        }
    }
    data::Store store;
    data::DataFile roster;
    bool opened = false;
};

// Every batch of the run back to back, to its end; false when there was nothing to run.
bool runToEnd(benchmark::State& state, reports::ReportRun& run) {
    run.begin();
    if (!run.seekFirst()) {
        state.SkipWithError("the roster is empty");
        return false;
    }
    while (!run.runBatch()) {
    }
    run.finish();
    return true;
}

void BM_Engine(benchmark::State& state, Measured measured) {
    SampleRoster sample(state);
    if (!sample.opened) {
        return;
    }
    size_t pages = 0;
    double resident = 0;
    for (auto _ : state) {
        reports::StoreRosterReader reader(sample.roster);
        reports::ReportRun run(*reports::findReport(measured.procedure), reader, {});
        if (!runToEnd(state, run)) {
            return;
        }
        state.PauseTiming();
        pages = static_cast<size_t>(run.pages().count());
        resident = residentMegabytes();
        run.report().close(nullptr);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["rss_at_end_MB"] = resident;
}

// The complete roster laid out, its pages printed into a PDF file each iteration: drawn as
// the printer takes them, or (`floor`) drawn beforehand and only played into the writer.
void BM_Print(benchmark::State& state, bool floor) {
    SampleRoster sample(state);
    if (!sample.opened) {
        return;
    }
    reports::StoreRosterReader reader(sample.roster);
    reports::ReportRun run(*reports::findReport("ReportCompleteRoster"), reader, {});
    reports::DrawnPages drawn;
    if (floor) {
        run.drawEveryPageInto(&drawn);
    }
    if (!runToEnd(state, run)) {
        return;
    }
    reports::ReportPages& pages = floor ? static_cast<reports::ReportPages&>(drawn) : run.pages();
    const std::string pdf = programFolder() / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    for (auto _ : state) {
        if (!reports::printPages(pages, printer)) {
            state.SkipWithError("the pages were not printed");
            return;
        }
    }
    state.counters["pages"] = pages.count();
    state.counters["pages_per_s"] =
        benchmark::Counter(pages.count(), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove(pdf);
}

void BM_Bare(benchmark::State& state, Measured measured) {
    const std::string dir = bench::sampleRoster(state.range(0));
    bench::BareFile bare(dir + "/ROSTER.vdb");
    const bench::BareFile::Key key = bare.key(measured.index);
    std::string sql = "SELECT " + bare.columns() + " FROM records";
    if (!key.condition.empty()) {
        sql += " WHERE " + key.condition;
    }
    sql += " ORDER BY " + key.columns + ", rowid";
    sqlite3_stmt* stmt = bare.prepare(sql);
    int64_t seen = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            seen += bench::touchRow(stmt);
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    benchmark::DoNotOptimize(seen);
    sqlite3_finalize(stmt);
    state.counters["rows"] = static_cast<double>(rows);
}

void registerAll() {
    std::vector<long> rosters = {10000, 100000};
    if (!qEnvironmentVariableIsEmpty("VELMORA_BENCH_MILLION")) {
        rosters.push_back(1000000);
    }
    for (const Measured measured :
         {Measured{"Report", "ReportCompleteRoster", "k_STANDARD"},
          Measured{"Summary", "ReportInsuranceSummary", "k_MODCATTYPE"}}) {
        const std::string family = measured.family;
        for (long models : rosters) {
            benchmark::RegisterBenchmark((family + "/Bare").c_str(), BM_Bare, measured)
                ->Arg(models)
                ->Iterations(2)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((family + "/Engine").c_str(), BM_Engine, measured)
                ->Arg(models)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((family + "/Store").c_str(), BM_Runner, measured)
                ->Arg(models)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (long models : {10000L, 100000L}) {
        benchmark::RegisterBenchmark("Print/Floor", BM_Print, true)
            ->Arg(models)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Print/Store", BM_Print, false)
            ->Arg(models)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Window positions are not the benchmark's to keep.
    const std::string config = std::filesystem::temp_directory_path() /
                               ("velmora-report-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    std::filesystem::current_path(programFolder());
    data::Store::setDirectory(programFolder().string());
    runtime::Application application(argc, argv);
    ui::installFontSubstitutions();
    reports::registerReportProcedures();
    runtime::ProcedureRegistry::instance().add(
        QLatin1String(reports::ReportProcedure::kPreviewProcedure),
        [] { return std::make_unique<StandInPreview>(nullptr); });
    reports::setPreviewMaker([](reports::ReportPages& pages, reports::PreviewPrinting) {
        return std::make_unique<StandInPreview>(&pages);
    });
    registerAll();
    const int result = bench::runWithRatios(argc, argv);
    std::filesystem::remove_all(config);
    std::filesystem::remove_all(programFolder());
    return result;
}
