// The Insurance Photo Inventory on rosters of 1 000 and 10 000 models, every model with a
// photo (1600 x 1200 JPEG):
//
//   PhotoInventory/Pages    the run as the engine makes it (every batch back to back): the
//                           pages laid out, none drawn;
//   PhotoInventory/Preview  every page drawn as the preview draws the one it shows, into a page
//                           image with the photos' thumbnails, and let go;
//   PhotoInventory/Print    the pages printed to a PDF at 300 dots per inch, each drawn straight
//                           on the printer with its photos decoded at the size they take there.
//
// Beside the times: pages per second, the peak resident size of each step (which must not grow
// with the number of photos), what SQLite's page caches hold at the end, and the PDF on disk.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_data.h"
#include "data/errors.h"
#include "data/store.h"
#include "data/store_photos.h"
#include "reports/page_printing.h"
#include "reports/report_definition.h"
#include "reports/report_photos.h"
#include "reports/report_run.h"
#include "reports/roster_reader.h"
#include "ui/fonts.h"
#include "ui/photo_intake.h"

using namespace velmora;

namespace {

// The peak resident size so far, and a way to start measuring it afresh.
double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double megabytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / 1048576.0;
}

// A photo with some detail in it, as a camera's would be, taken in as the form takes it.
data::NewPhoto samplePhoto() {
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 3) % 256, ((x ^ y) * 5) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return ui::takePhotoBytes(bytes, QStringLiteral("sample")).photo;
}

// A copy of the sample roster with a photo for every model, made once per size.
std::string rosterWithPhotos(long models) {
    const std::filesystem::path folder = std::filesystem::path(bench::sampleRoster(models)) /
                                         ("with-photos-" + std::to_string(models));
    if (std::filesystem::exists(folder / "ROSTER.vdb"))
        return folder.string();
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(bench::sampleRoster(models))) {
        if (entry.path().extension() == ".vdb")
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    data::Store store(folder.string());
    data::DataFile roster(data::FileId::Roster, store);
    if (roster.open() != 0)
        return {};
    data::PhotoChanges changes;
    changes.added.push_back(samplePhoto());
    store.beginTransaction(10, {&roster});
    roster.setPhysicalOrder();
    while (roster.next() == 0) data::writePhotos(roster, changes);
    store.commit();
    return folder.string();
}

// Runs the inventory over `roster` to its end, every batch back to back; false when it has
// nothing to print.
bool runToEnd(reports::ReportRun& run) {
    run.begin();
    if (!run.seekFirst())
        return false;
    while (!run.runBatch()) {
    }
    run.finish();
    return true;
}

struct Opened {
    data::Store store;
    data::DataFile roster;
    explicit Opened(const std::string& folder)
        : store(folder), roster(data::FileId::Roster, store) {}
};

// The inventory run to its end over a roster with photos, its photos read from that roster.
struct Inventory {
    Opened opened;
    std::unique_ptr<reports::StoreRosterReader> reader;
    std::unique_ptr<reports::ReportRun> done;

    explicit Inventory(long models) : opened(rosterWithPhotos(models)) {}
    ~Inventory() {
        if (done)
            done->report().close(nullptr);
        reports::setPhotoImageSource({});
    }
    // False, the state told why, when there is nothing to print.
    bool run(benchmark::State& state) {
        if (opened.roster.open() != 0) {
            state.SkipWithError("cannot open the roster");
            return false;
        }
        reports::setPhotoImageSource(reports::photosOf(opened.roster));
        reader = std::make_unique<reports::StoreRosterReader>(opened.roster);
        done = std::make_unique<reports::ReportRun>(*reports::findReport("ReportInsurancePhotos"),
                                                    *reader, reports::RunInputs{});
        if (!runToEnd(*done)) {
            state.SkipWithError("the roster is empty");
            return false;
        }
        return true;
    }
};

void BM_Pages(benchmark::State& state) {
    Opened opened(rosterWithPhotos(state.range(0)));
    if (opened.roster.open() != 0) {
        state.SkipWithError("cannot open the roster");
        return;
    }
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        reports::StoreRosterReader reader(opened.roster);
        reports::ReportRun run(*reports::findReport("ReportInsurancePhotos"), reader, {});
        if (!runToEnd(run)) {
            state.SkipWithError("the roster is empty");
            return;
        }
        state.PauseTiming();
        pages = run.pages().count();
        peak = peakResidentMegabytes();
        state.counters["store_MB"] = static_cast<double>(sqlite3_memory_used()) / 1048576.0;
        run.report().close(nullptr);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak;
}

void BM_Preview(benchmark::State& state) {
    Inventory inventory(state.range(0));
    if (!inventory.run(state))
        return;
    reports::ReportRun& run = *inventory.done;
    const int pages = run.pages().count();
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        for (int page = 1; page <= pages; ++page) {
            if (!run.pages().draw(page)) {
                state.SkipWithError("a page could not be drawn");
                return;
            }
        }
        peak = peakResidentMegabytes();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak;
}

void BM_Print(benchmark::State& state) {
    Inventory inventory(state.range(0));
    if (!inventory.run(state))
        return;
    reports::ReportRun& run = *inventory.done;
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() /
        ("velmora-photo-bench-" + std::to_string(::getpid()) + ".pdf");
    double peak = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        resetPeak();
        if (!reports::printPages(run.pages(), printer)) {
            state.SkipWithError("printing failed");
            return;
        }
        peak = peakResidentMegabytes();
    }
    state.counters["store_MB"] = static_cast<double>(sqlite3_memory_used()) / 1048576.0;
    state.counters["pages"] = static_cast<double>(run.pages().count());
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(run.pages().count()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak;
    state.counters["pdf_MB"] = megabytes(pdf);
    std::filesystem::remove(pdf);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ui::installFontSubstitutions();
    for (long models : {1000L, 10000L}) {
        benchmark::RegisterBenchmark("PhotoInventory/Pages", BM_Pages)
            ->Arg(models)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PhotoInventory/Preview", BM_Preview)
            ->Arg(models)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PhotoInventory/Print", BM_Print)
            ->Arg(models)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
