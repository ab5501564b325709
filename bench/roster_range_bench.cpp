// The filtered roster browses on rosters of 10 000 and 1 000 000 models, where the chosen
// category holds 1 model in 1000 and the chosen railroad 1 in 50: each tab of Browseroster and
// PickInsCat opened to its first page, then page down, page up, bottom, a typed locate and a
// thumb drag, with a list of 20 rows.  Beside each, bare SQLite reading the same 20 rows of the
// same range through the same index ("/Bare").  The counter "reads" is the most records one
// step read from the file: it stays that of a page whatever the roster holds.  The million
// models once more with a photo for every tenth of them ("1000000-photos"): browsing never
// reads a photo, so its figures are those without.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "browse/browse_list.h"
#include "browse/headless_ports.h"
#include "browse/roster_browses.h"
#include "browse/roster_ranges.h"
#include "data/name_scope.h"
#include "data/store.h"
#include "data/store_photos.h"
#include "instruction_count.h"

using namespace velmora;
using namespace velmora::browse;
namespace fs = std::filesystem;
namespace ros = data::roster;

namespace {

constexpr int kRows = 20;

class NoForm : public UpdateFormPort {
  public:
    void callUpdateForm(int32_t) override {}
};

std::string code(const char* prefix, long n, int width) {
    std::string digits = std::to_string(n);
    return prefix +
           std::string(width > static_cast<int>(digits.size()) ? width - digits.size() : 0, '0') +
           digits;
}

// One photo of every tenth model: 100 000 of a million.
constexpr long kModelsPerPhoto = 10;
// A small photo still fills pages of its own beyond its row, as every photo does.
constexpr size_t kPhotoBytes = 12000, kThumbnailBytes = 4000;

// Gives every tenth model a photo, in one transaction.
void addPhotos(data::Store& store, data::DataFile& file, long count) {
    if (store.beginTransaction(30, {&file}) != 0) {
        std::fprintf(stderr, "cannot write ROSTER: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
    data::PhotoChanges change;
    change.added.push_back({"JPEG", 1600, 1200, "", std::string(kThumbnailBytes, 't'), ""});
    for (long n = kModelsPerPhoto; n <= count; n += kModelsPerPhoto) {
        change.added[0].bytes.assign(kPhotoBytes, static_cast<char>('a' + n % 26));
        if (file.getByNumber(n) != 0 || data::writePhotos(file, change) != 0) {
            std::fprintf(stderr, "cannot add a photo: %s\n", data::lastError().text.c_str());
            std::exit(1);
        }
    }
    if (store.commit() != 0) {
        std::fprintf(stderr, "cannot write ROSTER: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
}

// A roster of `count` models: railroad R00..R49, category C000..C999, scale S0..S3, a maker on
// every other model; with `photos`, a photo of every tenth model.
std::string roster(long count, bool photos = false) {
    const fs::path root = fs::path(bench::sampleRoster(10000)).parent_path();
    const fs::path dir = root / ("ranges-" + std::to_string(count) + (photos ? "-photos" : ""));
    if (fs::exists(dir / "ROSTER.vdb")) {
        return dir.string();
    }
    fs::create_directories(dir);
    std::fprintf(stderr, "making %ld models in %s\n", count, dir.c_str());
    data::Store store(dir.string());
    data::DataFile file(data::FileId::Roster, store);
    if (file.create() != 0 || file.open() != 0) {
        std::fprintf(stderr, "cannot make ROSTER: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
    long made = 0;
    uint64_t seed = 99;
    file.addBulk([&](data::Record& r) {
        if (made == count) {
            return false;
        }
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long mix = static_cast<long>(seed >> 33);
        r.clear();
        r.setDecimal(ros::RECORDNUMBER, data::Decimal(made + 1, 0));
        r.setString(ros::MODROAD, code("R", mix % 50, 2));
        r.setString(ros::CATEGORY, code("C", (mix / 50) % 1000, 3));
        r.setString(ros::MODMODEL, code("M", (mix / 7) % 100000, 5));
        r.setString(ros::MODSCALE, code("S", (mix / 13) % 4, 1));
        r.setString(ros::MODMFGR, (mix / 3) % 2 ? code("F", (mix / 11) % 5000, 4) : "");
        r.setDecimal(ros::MODNUMBER, data::Decimal(mix % 100000, 0));
        ++made;
        return true;
    });
    if (photos)
        addPhotos(store, file, count);
    return dir.string();
}

struct Open {
    std::unique_ptr<data::Store> store;
    std::unique_ptr<data::DataFile> file, roadname, rrcat, scales;
    data::NameScope names;
    std::unique_ptr<RosterRangeHooks> hooks;
    HeadlessList list;
    HeadlessWindow window;
    HeadlessToolbar toolbar;
    NoForm form;
    std::unique_ptr<BrowseList> browse;
    int tab = 1;
    void send(const BrowseEvent& e) {
        browse->handle(e);
        window.run(*browse);
    }
};

std::map<std::tuple<long, bool, int>, std::unique_ptr<Open>>& opens() {
    static std::map<std::tuple<long, bool, int>, std::unique_ptr<Open>> all;
    return all;
}

// tab 1..4 of Browseroster, 5 PickInsCat.
Open& opened(long models, bool photos, int tab) {
    auto& slot = opens()[{models, photos, tab}];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<Open>();
    Open& b = *slot;
    b.store = std::make_unique<data::Store>(roster(models, photos));
    b.file = std::make_unique<data::DataFile>(data::FileId::Roster, *b.store);
    b.roadname = std::make_unique<data::DataFile>(data::FileId::Roadname, *b.store);
    b.rrcat = std::make_unique<data::DataFile>(data::FileId::Rrcat, *b.store);
    b.scales = std::make_unique<data::DataFile>(data::FileId::Scales, *b.store);
    if (b.file->open() != 0) {
        std::fprintf(stderr, "cannot open ROSTER: %s\n", data::lastError().text.c_str());
        std::exit(1);
    }
    b.roadname->record().setString(data::roadname::RPTMARK, "R07");
    b.rrcat->record().setString(data::rrcat::CATEGORY, "C123");
    b.scales->record().setString(data::scales::SCALE, "S2");
    for (data::DataFile* f : {b.file.get(), b.roadname.get(), b.rrcat.get(), b.scales.get()})
        b.names.addRecord(f->record());
    const bool pick = tab == 5;
    b.tab = pick ? 1 : tab;
    b.hooks = std::make_unique<RosterRangeHooks>(
        pick ? pickInsCatRanges(b.rrcat->record())
             : browserosterRanges(b.roadname->record(), b.rrcat->record(), b.scales->record()),
        [&b] { return b.tab; });
    b.hooks->makeKnown(
        [&b](std::string_view n, const std::string& v) { b.names.addVariable(n, v); },
        [&b](const data::Record& choice) { b.names.addRecord(choice); });
    b.list.rows = kRows;
    b.browse = std::make_unique<BrowseList>(pick ? pickInsCatSpec() : browserosterSpec(), *b.file,
                                            BrowsePorts{&b.list, &b.window, &b.toolbar, &b.form}, 0,
                                            b.hooks.get());
    b.browse->view().setNames(&b.names);
    b.browse->open();
    b.send(BrowseEvent::window(EventKind::WindowOpened));
    return b;
}

enum class Step { Open, PageDown, PageUp, Bottom, Locate, ThumbDrag };

void runStep(benchmark::State& state, const std::string& name, long models, bool photos, int tab,
             Step step) {
    Open& b = opened(models, photos, tab);
    int64_t mostReads = 0;
    int turn = 0;
    bench::InstructionCount instructions;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter's switches are system calls: kept off the clock.
        instructions.pause();
        b.send(BrowseEvent::scrolled(ScrollAction::Top));
        if (step == Step::Locate) {
            b.send(BrowseEvent::typed("CMCFM"[tab - 1]));
        }
        if (step == Step::PageUp) {
            b.send(BrowseEvent::scrolled(ScrollAction::PageDown));
            b.send(BrowseEvent::scrolled(ScrollAction::PageDown));
        }
        if (step == Step::Open) {
            b.tab = tab == 5 ? 1 : tab == 4 ? 1 : 4;  // away and back: a fresh view set-up
            b.send(BrowseEvent::window(EventKind::GainedFocus));
            b.tab = tab == 5 ? 1 : tab;
            b.browse->view().setSort(b.browse->activeSortOrder(), b.hooks->rangeValue(b.tab));
        }
        instructions.resume();
        state.ResumeTiming();
        b.browse->view().resetReads();
        switch (step) {
            case Step::Open:
                b.send(BrowseEvent::window(EventKind::GainedFocus));
                break;
            case Step::PageDown:
                b.send(BrowseEvent::scrolled(ScrollAction::PageDown));
                break;
            case Step::PageUp:
                b.send(BrowseEvent::scrolled(ScrollAction::PageUp));
                break;
            case Step::Bottom:
                b.send(BrowseEvent::scrolled(ScrollAction::Bottom));
                break;
            case Step::Locate:
                // The second character of a typed search (the first was typed off the clock).
                b.send(BrowseEvent::typed(static_cast<char>('0' + turn % 10)));
                break;
            case Step::ThumbDrag:
                b.send(BrowseEvent::thumbDragged(2 + turn % 98));
                break;
        }
        ++turn;
        mostReads = std::max(mostReads, b.browse->view().reads());
    }
    instructions.pause();
    instructions.report(state, name);
    // A category of 1 in 1000 fills only part of a page on the small roster.
    state.counters["rows"] = b.browse->RowCount();
    state.counters["reads"] = static_cast<double>(mostReads);
}

// What a browse asks for its highlighted row: whether the model has a photo, and the first
// one's thumbnail; the models taken in turn, one in ten with a photo.
void runFirstPhoto(benchmark::State& state) {
    Open& b = opened(1000000, true, 1);
    int64_t model = 0, found = 0;
    data::FirstPhoto first;
    for (auto _ : state) {
        model = model % 1000000 + 7;
        if (data::firstPhoto(*b.file, model, &first) != 0) {
            state.SkipWithError(data::lastError().text.c_str());
            return;
        }
        found += first.id != 0;
    }
    state.counters["withPhoto"] = static_cast<double>(found) / state.iterations();
}

// The first page of the same range read by bare SQLite through the same index.
void runBare(benchmark::State& state, const std::string& name, long models, int tab) {
    const std::string dir = roster(models);
    bench::BareFile bare(dir + "/ROSTER.vdb");
    const char* where = tab == 1   ? "\"MODROAD\" = 'R07'"
                        : tab == 3 ? "\"MODSCALE\" = 'S2'"
                        : tab == 4 ? "\"MODMFGR\" > ''"
                                   : "\"CATEGORY\" = 'C123'";
    const std::string index = tab == 3 ? "k_SCALE" : tab == 4 ? "k_MODELINFO" : "k_STANDARD";
    const bench::BareFile::Key key = bare.key(index);
    const bool internal = tab == 2 || tab == 5;
    std::string sql = "SELECT " + bare.columns() + " FROM records" +
                      (internal ? " INDEXED BY x_STANDARD_CATEGORY" : "") + " WHERE " + where;
    if (!key.condition.empty())
        sql += " AND " + key.condition;
    sql += " ORDER BY " + key.columns + ", rowid LIMIT " + std::to_string(kRows);
    sqlite3_stmt* stmt = bare.prepare(sql);
    int64_t seen = 0;
    bench::InstructionCount instructions;
    instructions.resume();
    for (auto _ : state) {
        while (sqlite3_step(stmt) == SQLITE_ROW) seen += bench::touchRow(stmt);
        sqlite3_reset(stmt);
    }
    instructions.pause();
    instructions.report(state, name);
    benchmark::DoNotOptimize(seen);
    sqlite3_finalize(stmt);
}

void registerAll() {
    const char* tabs[] = {"", "Tab1", "Tab2", "Tab3", "Tab4", "PickInsCat"};
    const std::pair<const char*, Step> steps[] = {
        {"Open", Step::Open},     {"PageDown", Step::PageDown}, {"PageUp", Step::PageUp},
        {"Bottom", Step::Bottom}, {"Locate", Step::Locate},     {"ThumbDrag", Step::ThumbDrag}};
    const std::pair<long, bool> rosters[] = {{10000L, false}, {1000000L, false}, {1000000L, true}};
    for (const auto& [models, photos] : rosters) {
        for (int tab = 1; tab <= 5; ++tab) {
            const std::string base =
                std::string(tabs[tab]) + "/" + std::to_string(models) + (photos ? "-photos" : "");
            const std::string bare = base + "/Bare";
            if (!photos) {
                benchmark::RegisterBenchmark(
                    bare.c_str(),
                    [bare, models, tab](benchmark::State& s) { runBare(s, bare, models, tab); })
                    ->Unit(benchmark::kMicrosecond)
                    ->Apply(bench::fixedIterationsFromEnvironment);
            }
            for (const auto& [stepName, step] : steps) {
                const std::string name = base + "/Store/" + stepName;
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [name, models, photos, tab, step = step](benchmark::State& s) {
                        runStep(s, name, models, photos, tab, step);
                    })
                    ->Unit(benchmark::kMicrosecond)
                    ->Apply(bench::fixedIterationsFromEnvironment);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::RegisterBenchmark("FirstPhoto/1000000-photos/Store", runFirstPhoto)
        ->Unit(benchmark::kMicrosecond)
        ->Apply(bench::fixedIterationsFromEnvironment);
    const int code = bench::runWithRatios(argc, argv);
    opens().clear();
    return code;
}
