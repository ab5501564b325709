// What each step of a browse costs on large files: page down, page up, top, bottom, a typed
// locate and a thumb drag, on a ROADNAME of 100 000 railroads and a ROSTER of 1 000 000
// models, with a list of 20 rows.  Every step includes the new-selection event it posts.  The
// counter "reads" is the most records one step read from the file (a page plus a probe, plus
// the anchor row a read restarts from); neither it nor the time may grow with the file.  The
// roster's steps stand beside bare SQLite reading a page of it in the same order ("/Bare").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "browse/browse_list.h"
#include "browse/headless_ports.h"
#include "browse/lookup_browses.h"
#include "browse/roster_browses.h"
#include "data/store.h"
#include "instruction_count.h"

using namespace velmora;
using namespace velmora::browse;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 20;
constexpr long kRailroads = 100000;
constexpr long kModels = 1000000;

// The browses here never call their form.
class NoForm : public UpdateFormPort {
  public:
    void callUpdateForm(int32_t) override {}
};

// A ROADNAME of `count` railroads with six-letter marks, made once beside the sample rosters.
std::string railroads(long count) {
    const fs::path root = fs::path(bench::sampleRoster(kModels)).parent_path();
    const fs::path dir = root / ("roadname-" + std::to_string(count));
    if (fs::exists(dir / "ROADNAME.vdb")) {
        return dir.string();
    }
    fs::create_directories(dir);
    std::fprintf(stderr, "making %ld railroads in %s\n", count, dir.c_str());
    data::Store store(dir.string());
    data::DataFile file(data::FileId::Roadname, store);
    if (file.create() != 0 || file.open() != 0) {
        std::fprintf(stderr, "cannot make ROADNAME: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
    long made = 0;
    uint64_t seed = 12345;
    file.addBulk([&](data::Record& record) {
        if (made == count) {
            return false;
        }
        std::string marks(6, 'A');
        for (char& c : marks) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            c = static_cast<char>('A' + (seed >> 33) % 26);
        }
        record.clear();
        record.setString(data::roadname::RPTMARK, marks);
        record.setString(data::roadname::ROADNAMES, "Railroad " + std::to_string(++made));
        return true;
    });
    return dir.string();
}

struct OpenBrowse {
    std::unique_ptr<data::Store> store;
    std::unique_ptr<data::DataFile> file;
    HeadlessList list;
    HeadlessWindow window;
    HeadlessToolbar toolbar;
    NoForm form;
    std::unique_ptr<BrowseList> browse;

    void send(const BrowseEvent& event) {
        browse->handle(event);
        window.run(*browse);
    }
};

// Closed before main returns: the data dictionary the files point into is a static too.
std::map<bool, std::unique_ptr<OpenBrowse>>& openBrowses() {
    static std::map<bool, std::unique_ptr<OpenBrowse>> open;
    return open;
}

OpenBrowse& opened(bool roster) {
    auto& slot = openBrowses()[roster];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<OpenBrowse>();
    OpenBrowse& b = *slot;
    const std::string dir = roster ? bench::sampleRoster(kModels) : railroads(kRailroads);
    const BrowseSpec spec = roster ? browsestandadSpec() : roadnameBrowseSpec();
    b.store = std::make_unique<data::Store>(dir);
    b.file = std::make_unique<data::DataFile>(spec.file, *b.store);
    if (b.file->open() != 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", dir.c_str(), data::lastError().text.c_str());
        std::exit(1);
    }
    b.list.rows = kRows;
    b.browse = std::make_unique<BrowseList>(
        spec, *b.file, BrowsePorts{&b.list, &b.window, &b.toolbar, &b.form}, 0);
    b.browse->open();
    b.send(BrowseEvent::window(EventKind::WindowOpened));
    return b;
}

enum class Step { PageDown, PageUp, Top, Bottom, Locate, ThumbDrag };

void runStep(benchmark::State& state, const std::string& name, bool roster, Step step) {
    OpenBrowse& b = opened(roster);
    // Somewhere in the middle, so that paging has room either way.
    b.send(BrowseEvent::thumbDragged(50));
    int64_t mostReads = 0;
    int turn = 0;
    bench::InstructionCount instructions;
    instructions.resume();
    for (auto _ : state) {
        BrowseEvent event;
        switch (step) {
            case Step::PageDown:
                event = BrowseEvent::scrolled(ScrollAction::PageDown);
                break;
            case Step::PageUp:
                event = BrowseEvent::scrolled(ScrollAction::PageUp);
                break;
            case Step::Top:
                event = BrowseEvent::scrolled(ScrollAction::Top);
                break;
            case Step::Bottom:
                event = BrowseEvent::scrolled(ScrollAction::Bottom);
                break;
            case Step::Locate:
                event = BrowseEvent::typed(static_cast<char>('A' + turn % 26));
                break;
            case Step::ThumbDrag:
                event = BrowseEvent::thumbDragged(2 + turn % 98);
                break;
        }
        ++turn;
        b.browse->view().resetReads();
        b.send(event);
        mostReads = std::max(mostReads, b.browse->view().reads());
        // Paging ran into an end of the order: start again from the middle, off the clock.
        if ((step == Step::PageDown || step == Step::PageUp) && b.browse->state().RowsToRead > 0) {
            state.PauseTiming();
            instructions.pause();
            b.send(BrowseEvent::thumbDragged(2 + turn % 98));
            instructions.resume();
            state.ResumeTiming();
        }
    }
    instructions.pause();
    instructions.report(state, name);
    if (b.browse->RowCount() != kRows) {
        state.SkipWithError("the page is not full");
    }
    state.counters["reads"] = static_cast<double>(mostReads);
    state.counters["rows"] = kRows;
}

// Bare SQLite reading a page of the roster in ROS:STANDARD order from records spread over the
// file, as the same query through the same index: the yardstick of the roster's steps.
void runBare(benchmark::State& state, const std::string& name, bool walk, bool forward) {
    bench::BareFile bare(bench::sampleRoster(kModels) + "/ROSTER.vdb");
    std::vector<int64_t> rowids;
    uint64_t seed = 7;
    for (int i = 0; i < 256; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        rowids.push_back(1 + static_cast<int64_t>((seed >> 33) % kModels));
    }
    bench::BarePage page(bare, "k_STANDARD", forward, rowids);
    size_t turn = 0;
    int64_t seen = 0;
    bench::InstructionCount instructions;
    instructions.resume();
    // Paging on as the list pages down or up, or from record to record spread over the file.
    for (auto _ : state) seen += walk ? page.readOn() : page.read(turn++);
    instructions.pause();
    instructions.report(state, name);
    benchmark::DoNotOptimize(seen);
}

void registerSteps() {
    struct Named {
        const char* name;
        Step step;
    };
    const Named steps[] = {{"PageDown", Step::PageDown}, {"PageUp", Step::PageUp},
                           {"Top", Step::Top},           {"Bottom", Step::Bottom},
                           {"Locate", Step::Locate},     {"ThumbDrag", Step::ThumbDrag}};
    const struct {
        const char* name;
        bool walk;
        bool forward;
    } yardsticks[] = {{"Roster1M/Bare", false, true},
                      {"Roster1M/Bare/PageDown", true, true},
                      {"Roster1M/Bare/PageUp", true, false}};
    for (const auto& y : yardsticks) {
        benchmark::RegisterBenchmark(
            y.name, [y](benchmark::State& state) { runBare(state, y.name, y.walk, y.forward); })
            ->Unit(benchmark::kMicrosecond)
            ->Apply(bench::fixedIterationsFromEnvironment);
    }
    for (bool roster : {false, true}) {
        for (const Named& s : steps) {
            const std::string name =
                std::string(roster ? "Roster1M/Store/" : "Roadname100k/") + s.name;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [name, roster, s](benchmark::State& state) {
                                             runStep(state, name, roster, s.step);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->Apply(bench::fixedIterationsFromEnvironment);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerSteps();
    const int code = bench::runWithRatios(argc, argv);
    openBrowses().clear();
    return code;
}
