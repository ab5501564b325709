// The entire roster (browsestandad) and the model form's start on a new model, on rosters of
// 10 000 and 1 000 000 models, with a list of 20 rows: the browse opening to its first page,
// page down and up, bottom, a step locate, and the form's numbering of a new model (read of
// the highest number, one index seek from the end of ROS:AUTONUMBER, and the add of the
// pre-written model, which is removed again off the clock).  Neither time may grow with the
// roster; "reads" is the most records one browse step read.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench_data.h"
#include "browse/browse_list.h"
#include "browse/headless_ports.h"
#include "browse/roster_browses.h"
#include "data/store.h"
#include "forms/form_engine.h"
#include "forms/model_form_parameters.h"
#include "runtime/call_protocol.h"

using namespace velmora;
using namespace velmora::browse;

namespace {

constexpr int kRows = 20;
constexpr long kSizes[] = {10000, 1000000};

class NoForm : public UpdateFormPort {
  public:
    void callUpdateForm(int32_t) override {}
};

struct Roster {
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
    // A browsestandad opened from the menu, to its first page.
    void openBrowse() {
        browse = std::make_unique<BrowseList>(browsestandadSpec(), *file,
                                              BrowsePorts{&list, &window, &toolbar, &form}, 0);
        browse->open();
        send(BrowseEvent::window(EventKind::WindowOpened));
    }
};

// Closed before main returns: the data dictionary the files point into is a static too.
std::map<long, std::unique_ptr<Roster>>& rosters() {
    static std::map<long, std::unique_ptr<Roster>> open;
    return open;
}

Roster& roster(long models) {
    auto& slot = rosters()[models];
    if (slot)
        return *slot;
    slot = std::make_unique<Roster>();
    const std::string dir = bench::sampleRoster(models);
    slot->store = std::make_unique<data::Store>(dir);
    slot->file = std::make_unique<data::DataFile>(data::FileId::Roster, *slot->store);
    if (slot->file->open() != 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", dir.c_str(), data::lastError().text.c_str());
        std::exit(1);
    }
    slot->list.rows = kRows;
    slot->openBrowse();
    return *slot;
}

void openToFirstPage(benchmark::State& state, long models) {
    Roster& r = roster(models);
    for (auto _ : state) r.openBrowse();
    if (r.browse->RowCount() != kRows)
        state.SkipWithError("the first page is not full");
}

enum class Step { PageDown, PageUp, Bottom, StepLocate };

void browseStep(benchmark::State& state, long models, Step step) {
    Roster& r = roster(models);
    r.openBrowse();
    r.send(BrowseEvent::thumbDragged(50));
    int64_t mostReads = 0;
    int turn = 0;
    for (auto _ : state) {
        BrowseEvent event;
        switch (step) {
            case Step::PageDown:
                event = BrowseEvent::scrolled(ScrollAction::PageDown);
                break;
            case Step::PageUp:
                event = BrowseEvent::scrolled(ScrollAction::PageUp);
                break;
            case Step::Bottom:
                event = BrowseEvent::scrolled(ScrollAction::Bottom);
                break;
            case Step::StepLocate:
                event = BrowseEvent::typed(static_cast<char>('A' + turn % 26));
                break;
        }
        ++turn;
        r.browse->view().resetReads();
        r.send(event);
        mostReads = std::max(mostReads, r.browse->view().reads());
        if ((step == Step::PageDown || step == Step::PageUp) && r.browse->state().RowsToRead > 0) {
            state.PauseTiming();
            r.send(BrowseEvent::thumbDragged(2 + turn % 98));
            state.ResumeTiming();
        }
    }
    state.counters["reads"] = static_cast<double>(mostReads);
}

// A sample roster larger than the numbers go numbers its first 99 999 models only (the rest
// have number 0 and stay out of ROS:AUTONUMBER), so its highest number leaves none free.  The
// model at the top gives up its number, once, to make room for the form's new models.
void freeTheTopNumber(Roster& r) {
    r.file->setOrder(data::roster::AUTONUMBER);
    if (r.file->previous() != 0)
        return;
    const data::FieldDef& field = r.file->def().fields[data::roster::RECORDNUMBER];
    if (r.file->record().decimal(data::roster::RECORDNUMBER).digitCount() < field.digits)
        return;
    r.file->record().setDecimal(data::roster::RECORDNUMBER, data::Decimal(0, 0));
    if (r.file->put() != 0) {
        std::fprintf(stderr, "cannot free the top number: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
}

// The model form's preparation for an insert: AutoNumberRoster reads the highest number and
// adds the new model.  The removal when the form is cancelled runs off the clock.
void formInsert(benchmark::State& state, long models) {
    Roster& r = roster(models);
    freeTheTopNumber(r);
    forms::OldKeyValues oldKeys;
    int32_t navigation = 0;
    for (auto _ : state) {
        r.file->getByNumber(0);
        r.file->record().clear();
        forms::FormEngine form(forms::UpdaterosterParameters(), *r.file, oldKeys, navigation);
        form.enter(runtime::RequestInsert);
        if (!form.prepare()) {
            state.SkipWithError("numbering failed");
            break;
        }
        state.PauseTiming();
        form.onCancel();
        form.closingCheck();
        state.ResumeTiming();
    }
}

// The read of the highest number alone.
void highestNumber(benchmark::State& state, long models) {
    Roster& r = roster(models);
    for (auto _ : state) {
        r.file->setOrder(data::roster::AUTONUMBER);
        if (r.file->previous() != 0) {
            state.SkipWithError("no highest number");
            break;
        }
        benchmark::DoNotOptimize(r.file->record().bytes().data());
    }
}

void registerAll() {
    for (long models : kSizes) {
        const std::string size = models >= 1000000 ? "Roster1M/" : "Roster10k/";
        auto add = [&size](const char* name, auto body) {
            benchmark::RegisterBenchmark((size + name).c_str(), body)
                ->Unit(benchmark::kMicrosecond);
        };
        add("OpenToFirstPage", [models](benchmark::State& s) { openToFirstPage(s, models); });
        add("PageDown", [models](benchmark::State& s) { browseStep(s, models, Step::PageDown); });
        add("PageUp", [models](benchmark::State& s) { browseStep(s, models, Step::PageUp); });
        add("Bottom", [models](benchmark::State& s) { browseStep(s, models, Step::Bottom); });
        add("StepLocate",
            [models](benchmark::State& s) { browseStep(s, models, Step::StepLocate); });
        add("FormInsertNumbering", [models](benchmark::State& s) { formInsert(s, models); });
        add("HighestNumberRead", [models](benchmark::State& s) { highestNumber(s, models); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    rosters().clear();
    benchmark::Shutdown();
    return 0;
}
