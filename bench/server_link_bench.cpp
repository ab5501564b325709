// What a page of a browse costs on a roster on the database server over a slow link: 20 models
// read forward (and backward) from a saved place in ROS:MODROADNAME order on 1 000 000 models,
// through the program's store beside bare libpq's one query for the same page, once straight on
// the server's socket ("Plain") and once through a link that holds every chunk 10 ms in each
// direction ("Slow").  On the slow link a page must cost one round trip plus the query:
// about 20 ms more than on the plain one, not 20 times that.  The counters "round trips" and
// "statements" are what one page sent across the slow link (see delaying_relay.h).
//
// The same for each step of the roster browse itself (the browse engine over the store, a list
// of 20 rows): page down and up, top, bottom, a typed locate and a thumb drag; and a change of
// Browseroster's tab (its page and the new order's ends for the thumb).
//
// The server is $VELMORA_BENCH_SERVER or a private cluster this program starts.  The slow link
// is a relay in this process that holds every chunk 10 ms each way, or the link bench/slow_link
// builds from VDE switches and a wirefilter between two network namespaces (see there).

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browse/browse_list.h"
#include "browse/headless_ports.h"
#include "browse/roster_browses.h"
#include "browse/roster_ranges.h"
#include "data/name_scope.h"
#include "data/store.h"
#include "delaying_relay.h"
#include "server_roster.h"

using namespace velmora::data;
using namespace velmora::browse;
using velmora::bench::DelayingRelay;

namespace {

constexpr int PageRows = 20;
constexpr int Positions = 256;
constexpr long Models = 1'000'000;
constexpr auto LinkDelay = std::chrono::milliseconds(10);
const char* const Schema = "bench";

enum Link { Plain, Delayed };

// The slow link: bench/slow_link's, named by $VELMORA_BENCH_SLOW_LINK (a connection string to
// the same server across it), with a relay that only counts in front of it; or else a relay that
// makes the delay itself.
DelayingRelay& relay() {
    static DelayingRelay* r = [] {
        const char* slow = std::getenv("VELMORA_BENCH_SLOW_LINK");
        const std::string target = velmora::bench::serverAddressOf(
            slow ? std::string(slow) : velmora::bench::benchServerConninfo());
        if (target.empty()) {
            std::fprintf(stderr, "the slow link needs the server's address\n");
            std::exit(1);
        }
        benchmark::AddCustomContext(
            "slow link", slow ? "bench/slow_link's (VELMORA_BENCH_SLOW_LINK)"
                              : std::to_string(LinkDelay.count()) + " ms each way in a relay");
        return new DelayingRelay(target, slow ? std::chrono::milliseconds(0) : LinkDelay);
    }();
    return *r;
}

// The same server through the slow link: later keywords of a connection string win.
std::string conninfoOf(Link link) {
    const std::string& plain = velmora::bench::benchServerConninfo();
    if (link == Plain)
        return plain;
    return plain + " host=127.0.0.1 port=" + std::to_string(relay().port()) +
           " sslmode=disable gssencmode=disable";
}

struct Places {
    std::vector<std::string> positions;
    std::vector<std::vector<std::string>> bareBounds;  // the same places as the bare query binds
};

// Places spread over the whole order, as a browse's saved positions are.
const Places& places() {
    static Places* p = [] {
        auto* out = new Places;
        const std::string& conninfo = velmora::bench::benchServerConninfo();
        velmora::bench::ensureServerRoster(conninfo, Schema, Models);
        Store store(ServerHome{conninfo, Schema});
        DataFile file(FileId::Roster, store);
        if (file.open() != NoError) {
            std::fprintf(stderr, "ROSTER: %s\n", lastError().text.c_str());
            std::exit(1);
        }
        std::mt19937_64 random(7);
        for (int i = 0; i < Positions; ++i) {
            Record& rec = file.record();
            rec.clear();
            rec.setDecimal(roster::RECORDNUMBER,
                           Decimal(static_cast<int64_t>(random() % 99999) + 1, 0));
            if (file.get(roster::AUTONUMBER) != NoError)
                continue;
            out->positions.push_back(file.position(roster::MODROADNAME));
            out->bareBounds.push_back({rec.utf8(roster::MODROAD),
                                       std::to_string(rec.decimal(roster::MODNUMBER).units()),
                                       rec.utf8(roster::CATEGORY), rec.utf8(roster::MODSCALE),
                                       std::to_string(file.recordNumber())});
        }
        return out;
    }();
    return *p;
}

void countCrossings(benchmark::State& state, Link link) {
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * PageRows, benchmark::Counter::kIsRate);
    if (link != Delayed)
        return;
    const DelayingRelay::Counts c = relay().take();
    state.counters["round trips"] =
        benchmark::Counter(double(c.roundTrips), benchmark::Counter::kAvgIterations);
    state.counters["statements"] =
        benchmark::Counter(double(c.statements), benchmark::Counter::kAvgIterations);
}

void Page_Store(benchmark::State& state, Link link, bool forward) {
    const Places& p = places();
    Store store(ServerHome{conninfoOf(link), Schema});
    DataFile file(FileId::Roster, store);
    if (file.open() != NoError) {
        state.SkipWithError(lastError().text.c_str());
        return;
    }
    size_t i = 0;
    if (link == Delayed)
        relay().take();
    for (auto _ : state) {
        file.reset(p.positions[i++ % p.positions.size()]);
        for (int n = 0; n < PageRows; ++n)
            benchmark::DoNotOptimize(forward ? file.next() : file.previous());
    }
    countCrossings(state, link);
}

void Page_Bare(benchmark::State& state, Link link) {
    const Places& p = places();
    PGconn* bare = PQconnectdb(conninfoOf(link).c_str());
    if (PQstatus(bare) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(bare));
        PQfinish(bare);
        return;
    }
    const std::string sql = velmora::bench::barePageQuery(Schema);
    size_t i = 0;
    if (link == Delayed)
        relay().take();
    for (auto _ : state) {
        const auto& b = p.bareBounds[i++ % p.bareBounds.size()];
        const char* values[] = {b[0].c_str(), b[1].c_str(), b[2].c_str(), b[3].c_str(),
                                b[4].c_str()};
        PGresult* res = PQexecParams(bare, sql.c_str(), 5, nullptr, values, nullptr, nullptr, 0);
        size_t bytes = 0;
        for (int row = 0; row < PQntuples(res); ++row) {
            for (int col = 0; col < PQnfields(res); ++col) bytes += PQgetlength(res, row, col);
        }
        benchmark::DoNotOptimize(bytes);
        PQclear(res);
    }
    countCrossings(state, link);
    PQfinish(bare);
}

// The browses here never call their form.
class NoForm : public UpdateFormPort {
  public:
    void callUpdateForm(int32_t) override {}
};

struct OpenBrowse {
    Store store;
    DataFile file;
    HeadlessList list;
    HeadlessWindow window;
    HeadlessToolbar toolbar;
    NoForm form;
    std::unique_ptr<BrowseList> browse;

    OpenBrowse(Link link, const BrowseSpec& spec)
        : store(ServerHome{conninfoOf(link), Schema}), file(spec.file, store) {
        list.rows = PageRows;
        browse = std::make_unique<BrowseList>(spec, file,
                                              BrowsePorts{&list, &window, &toolbar, &form}, 0);
    }
    void send(const BrowseEvent& event) {
        browse->handle(event);
        window.run(*browse);
    }
};

using StepEvent = BrowseEvent (*)(int turn);

void Browse_Step(benchmark::State& state, Link link, StepEvent step) {
    places();  // the roster is on the server
    OpenBrowse b(link, browsestandadSpec());
    if (b.file.open() != NoError) {
        state.SkipWithError(lastError().text.c_str());
        return;
    }
    b.browse->open();
    b.send(BrowseEvent::window(EventKind::WindowOpened));
    b.send(BrowseEvent::thumbDragged(50));  // the middle, so that paging has room either way
    int turn = 0;
    if (link == Delayed)
        relay().take();
    for (auto _ : state) {
        b.send(step(turn++));
        // Paging ran into an end of the order: start again from the middle, off the clock.
        if (b.browse->state().RowsToRead > 0) {
            state.PauseTiming();
            const DelayingRelay::Counts counted =
                link == Delayed ? relay().take() : DelayingRelay::Counts{};
            b.send(BrowseEvent::thumbDragged(2 + turn % 98));
            if (link == Delayed) {
                relay().take();  // the drag's own
                relay().giveBack(counted);
            }
            state.ResumeTiming();
        }
    }
    if (b.browse->RowCount() != PageRows)
        state.SkipWithError("the page is not full");
    countCrossings(state, link);
}

BrowseEvent pageDown(int) {
    return BrowseEvent::scrolled(ScrollAction::PageDown);
}
BrowseEvent pageUp(int) {
    return BrowseEvent::scrolled(ScrollAction::PageUp);
}
BrowseEvent top(int) {
    return BrowseEvent::scrolled(ScrollAction::Top);
}
BrowseEvent bottom(int) {
    return BrowseEvent::scrolled(ScrollAction::Bottom);
}
BrowseEvent locate(int turn) {
    return BrowseEvent::typed(static_cast<char>('A' + turn % 26));
}
BrowseEvent thumbDrag(int turn) {
    return BrowseEvent::thumbDragged(2 + turn % 98);
}

// Browseroster on Union Pacific's models, the boxcars, HO and the models with a maker, its
// tabs changed in turn (each change a new order) from a page in the middle of the order.
void Browse_TabChange(benchmark::State& state, Link link) {
    places();  // the roster is on the server
    OpenBrowse b(link, browserosterSpec());
    DataFile roadname(FileId::Roadname, b.store), rrcat(FileId::Rrcat, b.store),
        scales(FileId::Scales, b.store);
    if (b.file.open() != NoError) {
        state.SkipWithError(lastError().text.c_str());
        return;
    }
    roadname.record().setString(roadname::RPTMARK, "UP");
    rrcat.record().setString(rrcat::CATEGORY, "Boxcar");
    scales.record().setString(scales::SCALE, "HO");
    velmora::data::NameScope names;
    for (DataFile* f : {&b.file, &roadname, &rrcat, &scales}) names.addRecord(f->record());
    int tab = 1;
    RosterRangeHooks hooks(browserosterRanges(roadname.record(), rrcat.record(), scales.record()),
                           [&tab] { return tab; });
    hooks.makeKnown([&](std::string_view n, const std::string& v) { names.addVariable(n, v); },
                    [&](const Record& choice) { names.addRecord(choice); });
    b.browse = std::make_unique<BrowseList>(browserosterSpec(), b.file,
                                            BrowsePorts{&b.list, &b.window, &b.toolbar, &b.form}, 0,
                                            &hooks);
    b.browse->view().setNames(&names);
    b.browse->open();
    b.send(BrowseEvent::window(EventKind::WindowOpened));
    for (int sort = 1; sort <= 3; ++sort) hooks.adoptChoice(sort);
    const int tabs[] = {3, 2, 4, 1};
    int turn = 0;
    if (link == Delayed)
        relay().take();
    for (auto _ : state) {
        state.PauseTiming();
        const DelayingRelay::Counts counted =
            link == Delayed ? relay().take() : DelayingRelay::Counts{};
        b.send(BrowseEvent::thumbDragged(2 + turn % 98));  // off the clock and uncounted
        if (link == Delayed) {
            relay().take();
            relay().giveBack(counted);
        }
        tab = tabs[turn++ % 4];
        state.ResumeTiming();
        b.browse->refreshWindow();  // as the sheet does when its tab changes
        b.window.run(*b.browse);
    }
    if (b.browse->RowCount() != PageRows)
        state.SkipWithError("the page is not full");
    countCrossings(state, link);
}

void registerBrowseSteps() {
    const std::pair<const char*, StepEvent> steps[] = {
        {"PageDown", pageDown}, {"PageUp", pageUp}, {"Top", top},
        {"Bottom", bottom},     {"Locate", locate}, {"ThumbDrag", thumbDrag}};
    for (Link link : {Plain, Delayed}) {
        for (const auto& [name, step] : steps) {
            const std::string full =
                std::string("Browse_Step/") + name + (link == Plain ? "_Plain" : "_Slow");
            benchmark::RegisterBenchmark(full.c_str(), Browse_Step, link, step)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(
            link == Plain ? "Browse_Step/TabChange_Plain" : "Browse_Step/TabChange_Slow",
            Browse_TabChange, link)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

BENCHMARK_CAPTURE(Page_Store, Forward_Plain, Plain, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Page_Bare, Forward_Plain, Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Page_Store, Forward_Slow, Delayed, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Page_Store, Backward_Slow, Delayed, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Page_Bare, Forward_Slow, Delayed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerBrowseSteps();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
