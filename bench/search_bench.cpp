// The roster's search by words on 1 000 000 models.  "Search/Store/..." searches a word and
// reads the first page of 20 of the models found in the entire roster's order (ROS:STANDARD),
// as the search's list does; "Search/Bare/..." asks bare SQLite the same full-text query for the
// same page.  Words are taken from the index itself: one that about 1
// model in 1000 has, and one that about half of them have.
//
// "Write/..." is the price of the index: 1000 adds in one transaction, and a cascade rewriting
// the marks of 10 000 models in one transaction, on a copy of the roster with the index and on
// one whose index (and its upkeep) was taken away.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"
#include "data/word_filter.h"
#include "data/word_search.h"

using namespace velmora;
namespace fs = std::filesystem;
namespace ros = data::roster;

namespace {

constexpr long kModels = 1000000;
constexpr int kRows = 20;
constexpr int kAdds = 1000;
constexpr int kCascade = 10000;

// The word of the index whose number of models is nearest `models`.
std::string wordFor(const std::string& dir, int64_t models, int64_t* had) {
    bench::BareFile bare(dir + "/ROSTER.vdb");
    sqlite3_exec(bare.db(), "CREATE VIRTUAL TABLE temp.words USING fts5vocab(main, x_words, 'row')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = bare.prepare(
        "SELECT term, doc FROM temp.words WHERE term GLOB '[a-z]*' ORDER BY abs(doc - ?) LIMIT 1");
    sqlite3_bind_int64(stmt, 1, models);
    std::string word;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        word = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        *had = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return word;
}

struct Words {
    std::string dir, rare, half;
    int64_t rareModels = 0, halfModels = 0;
};

const Words& words() {
    static const Words w = [] {
        Words out;
        out.dir = bench::sampleRoster(kModels);
        {
            // Opening makes the index of a roster made before it was kept.
            data::Store store(out.dir);
            data::DataFile roster(data::FileId::Roster, store);
            if (roster.open() != data::NoError) {
                std::fprintf(stderr, "cannot open ROSTER: %s\n", data::lastError().text.c_str());
                std::exit(1);
            }
        }
        out.rare = wordFor(out.dir, kModels / 1000, &out.rareModels);
        out.half = wordFor(out.dir, kModels / 2, &out.halfModels);
        std::fprintf(stderr, "rare word \"%s\": %lld models; common word \"%s\": %lld models\n",
                     out.rare.c_str(), static_cast<long long>(out.rareModels), out.half.c_str(),
                     static_cast<long long>(out.halfModels));
        return out;
    }();
    return w;
}

void searchStore(benchmark::State& state, const std::string& word) {
    data::Store store(words().dir);
    data::DataFile roster(data::FileId::Roster, store);
    roster.open();
    data::WordFilter found;
    int64_t seen = 0;
    for (auto _ : state) {
        data::ReadBurst burst(store);
        roster.prepareWords(found, data::parseWords(word));
        roster.setOrder(ros::STANDARD);
        roster.keepWords(&found);
        for (int rows = 0; rows < kRows && roster.next() == data::NoError; ++rows)
            seen += roster.recordNumber();
        benchmark::DoNotOptimize(seen);
    }
    state.counters["matches"] = static_cast<double>(found.found());
    state.counters["examined"] = found.plan() == data::WordFilter::Plan::Examine ? 1 : 0;
}

void searchBare(benchmark::State& state, const std::string& word) {
    bench::BareFile bare(words().dir + "/ROSTER.vdb");
    const bench::BareFile::Key key = bare.key("k_STANDARD");
    sqlite3_stmt* stmt =
        bare.prepare("SELECT " + bare.columns() + " FROM records WHERE " + key.condition +
                     " AND rowid IN (SELECT rowid FROM x_words WHERE x_words MATCH ?) ORDER BY " +
                     key.columns + ", rowid LIMIT " + std::to_string(kRows));
    const std::string match = "\"" + word + "\" *";
    int64_t seen = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) seen += bench::touchRow(stmt);
        benchmark::DoNotOptimize(seen);
    }
    sqlite3_finalize(stmt);
}

// A copy of the roster, with or without its index, made once.
std::string rosterCopy(bool withIndex) {
    const fs::path dir = fs::path(words().dir).parent_path() /
                         (withIndex ? "search-with-index" : "search-without-index");
    if (fs::exists(dir / "ROSTER.vdb"))
        return dir.string();
    fs::create_directories(dir);
    fs::copy_file(fs::path(words().dir) / "ROSTER.vdb", dir / "ROSTER.vdb");
    if (!withIndex) {
        // A file of this version that never had the index: the store would make it on opening,
        // so it is taken away under the store's back after every open (see writeStore).
    }
    return dir.string();
}

void dropIndex(const std::string& dir) {
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/ROSTER.vdb").c_str(), &db);
    sqlite3_exec(db,
                 "DROP TRIGGER IF EXISTS x_words_ai; DROP TRIGGER IF EXISTS x_words_ad;"
                 "DROP TRIGGER IF EXISTS x_words_au; DROP TABLE IF EXISTS x_words;"
                 "DROP VIEW IF EXISTS x_words_text",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void openForWriting(const std::string& dir, bool withIndex, data::Store& store,
                    data::DataFile& roster) {
    if (roster.open() != data::NoError) {
        std::fprintf(stderr, "cannot open %s: %s\n", dir.c_str(), data::lastError().text.c_str());
        std::exit(1);
    }
    (void)store;
    if (!withIndex)
        dropIndex(dir);  // after the open, which would have made it again
}

void adds(benchmark::State& state, bool withIndex) {
    const std::string dir = rosterCopy(withIndex);
    data::Store store(dir);
    data::DataFile roster(data::FileId::Roster, store);
    openForWriting(dir, withIndex, store, roster);
    for (auto _ : state) {
        store.beginTransaction(5, {&roster});
        for (int i = 0; i < kAdds; ++i) {
            data::Record& r = roster.record();
            r.clear();
            r.setString(ros::MODMFGR, "Benchmark");
            r.setString(ros::MODROAD, "BNCH");
            r.setString(ros::CATEGORY, "Boxcar");
            r.setString(ros::MODMODEL, "40' Boxcar");
            r.setDecimal(ros::MODNUMBER, data::Decimal(100000 + i, 0));
            r.setMemo("Added by the search benchmark.");
            roster.getByNumber(0);
            roster.add();
        }
        store.commit();
    }
    state.counters["models"] = kAdds;
}

void cascade(benchmark::State& state, bool withIndex) {
    const std::string dir = rosterCopy(withIndex);
    data::Store store(dir);
    data::DataFile roster(data::FileId::Roster, store);
    openForWriting(dir, withIndex, store, roster);
    int round = 0;
    for (auto _ : state) {
        const std::string marks = ++round % 2 ? "QXSF" : "QYSF";
        store.beginTransaction(5, {&roster});
        for (int64_t n = 1; n <= kCascade; ++n) {
            if (roster.getByNumber(n) != data::NoError)
                continue;
            roster.record().setString(ros::MODROAD, marks);
            roster.put();
        }
        store.commit();
    }
    state.counters["models"] = kCascade;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Words& w = words();
    benchmark::RegisterBenchmark("Search/Store/Rare", [&](benchmark::State& s) {
        searchStore(s, w.rare);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/Bare/Rare", [&](benchmark::State& s) {
        searchBare(s, w.rare);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/Store/Half", [&](benchmark::State& s) {
        searchStore(s, w.half);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search/Bare/Half", [&](benchmark::State& s) {
        searchBare(s, w.half);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/Adds1000/WithIndex", [](benchmark::State& s) {
        adds(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/Adds1000/WithoutIndex", [](benchmark::State& s) {
        adds(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/Cascade10000/WithIndex", [](benchmark::State& s) {
        cascade(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/Cascade10000/WithoutIndex", [](benchmark::State& s) {
        cascade(s, false);
    })->Unit(benchmark::kMillisecond);
    return bench::runWithRatios(argc, argv);
}
