// The import of 100 000 lines of CSV (99 999 models: the record numbers end there) into an
// empty roster ("Import/Store": the write pass, one
// transaction over the four files; "Import/Store/CheckFirst": the check pass before it, as
// velmora-data import runs them), beside bare SQLite inserting the same rows into a table of
// the roster's own schema and keys in one transaction ("Import/Bare").  Each iteration starts
// from empty files.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bare_sqlite.h"
#include "data/store.h"
#include "exchange/roster_import.h"

using namespace velmora::data;
using namespace velmora::exchange;
namespace fs = std::filesystem;

namespace {

constexpr int Lines = 100000;
constexpr int64_t Numbered = 99999;  // the models that get a record number

struct Row {
    std::string road, category, scale, maker, model, paint, location, notes;
    int64_t number, cost, value;  // cost and value in cents
};

// Built once, on the first call, and kept until the process ends, so pointers into its strings
// stay valid for the inserts that bind them uncopied. Values repeat at different periods: row 61
// has road RR1, category 11, maker 21 and a cost of 1061 cents. The notes hold a comma and quotes,
// so the CSV needs its quoting.
const std::vector<Row>& rows() {
    static const std::vector<Row> made = [] {
        std::vector<Row> out;
        for (int i = 0; i < Lines; ++i) {
            out.push_back({"RR" + std::to_string(i % 60), "Category " + std::to_string(i % 25),
                           "S" + std::to_string(i % 6), "Maker " + std::to_string(i % 40),
                           "Model " + std::to_string(i), "Paint " + std::to_string(i % 30),
                           "Shelf " + std::to_string(i % 50),
                           "Bought " + std::to_string(i % 365) + ", \"boxed\"", 1000 + i,
                           1000 + i % 50000, 2000 + i % 90000});
        }
        return out;
    }();
    return made;
}

// Pads the cents to two digits: 1005 gives "10.05", which without the pad would read "10.5". Needs
// an amount of zero or more, as the sign of a negative remainder would land after the point; the
// rows start at 1000.
std::string money(int64_t cents) {
    return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
           std::to_string(cents % 100);
}

// Writes the file on the first call only and returns the same path afterwards. The stream is a
// local of the lambda, so it is flushed and closed before any caller gets the path.
const std::string& csvFile() {
    static const std::string path = [] {
        const std::string p = (fs::temp_directory_path() /
                               ("velmora-import-bench-" + std::to_string(getpid()) + ".csv"))
                                  .string();
        std::ofstream out(p, std::ios::binary);
        out << "Road,Number,Category,Scale,Manufacturer,Model,Paint,Location,Cost,Value,Notes\n";
        for (const Row& r : rows()) {
            std::string line;
            for (const std::string& v :
                 {r.road, std::to_string(r.number), r.category, r.scale, r.maker, r.model, r.paint,
                  r.location, money(r.cost), money(r.value), r.notes}) {
                // An empty line stands for "no field yet". This works because the first field, the
                // road, is never empty; an empty one would lose its comma and shift the columns.
                if (!line.empty())
                    line += ',';
                appendCsvField(line, v, ',');
            }
            out << line << '\n';
        }
        return p;
    }();
    return path;
}

// An empty scratch folder that lives as long as the object. The path depends on the process id
// alone, so only one may exist at a time: making a second would delete the first one's files.
// Clearing it first also removes what an earlier process with the same id left behind.
struct Folder {
    Folder()
        : path(fs::temp_directory_path() / ("velmora-import-bench-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// A folder's four files, open; dropped files first, then the store.
struct Files {
    explicit Files(const std::string& dir) : store(dir) {}
    Store store;
    DataFile roster{FileId::Roster, store}, roads{FileId::Roadname, store},
        cats{FileId::Rrcat, store}, scales{FileId::Scales, store};
};

void importInto(benchmark::State& state, bool checkFirst) {
    int64_t taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before `files`, so that on an early return the files are closed before their
        // folder is deleted, the same order the resets below follow.
        auto folder = std::make_unique<Folder>();
        auto files = std::make_unique<Files>(folder->path.string());
        for (DataFile* f : {&files->roster, &files->roads, &files->cats, &files->scales}) {
            if (f->create() != NoError || f->open() != NoError) {
                state.SkipWithError(("cannot make the files: " + lastError().text).c_str());
                return;
            }
        }
        ImportOptions options;
        std::vector<std::string> header;
        RosterImport::readHeader(csvFile(), options.format, &header);
        // The columns are matched from the header line just read, so the names written by
        // csvFile() decide where each value goes.
        options.mapping = guessMapping(header);
        // ROS:RECORDNUMBER holds 5 digits: the last line has no number left and is left out.
        options.skipBad = true;
        RosterImport import({files->roster, files->roads, files->cats, files->scales}, csvFile(),
                            options);
        ImportReport report;
        state.ResumeTiming();
        // The check runs on the clock, and only when asked for, so the CheckFirst figure is the
        // check and the write pass together.
        if (checkFirst && import.check(report) != ImportOutcome::Checked) {
            state.SkipWithError("the check refused lines");
            return;
        }
        if (import.run(report) != ImportOutcome::Written) {
            state.SkipWithError("the import was not written");
            return;
        }
        taken = report.taken;
        state.PauseTiming();
        // The files must be closed before the folder holding them goes. The clock is started again
        // afterwards because the library stops it itself after the last iteration and expects it
        // to be running.
        files.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["models"] = static_cast<double>(taken);
}

void BM_ImportStore(benchmark::State& state) {
    importInto(state, false);
}
void BM_ImportStoreCheckFirst(benchmark::State& state) {
    importInto(state, true);
}

// The schema of a freshly made ROSTER file, to make bare tables from.
std::vector<std::string> rosterSchema() {
    // Lets the store make a real ROSTER file and reads the CREATE statements back from it, so the
    // bare table follows the store's schema without a second copy to maintain. The inner block
    // closes the store before SQLite opens the file directly.
    Folder folder;
    {
        Store store(folder.path.string());
        DataFile roster(FileId::Roster, store);
        roster.create();
    }
    std::vector<std::string> statements;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "ROSTER.vdb").c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    // Automatic indexes have no SQL text and the sqlite_ names are reserved, so neither can be
    // created by hand. The sort key is 1 for an index and 0 otherwise, which puts each table ahead
    // of the indexes that need it.
    sqlite3_prepare_v2(db,
                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                       "'sqlite_%' ORDER BY type = 'index'",
                       -1, &stmt, nullptr);
    // The text is copied into the vector at once, since SQLite's pointer lasts only until the next
    // step.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return statements;
}

void BM_ImportBare(benchmark::State& state) {
    const std::vector<std::string> schema = rosterSchema();
    const FileDef& def = fileDef(FileId::Roster);
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        sqlite3* db = nullptr;
        sqlite3_open((folder.path / "ROSTER.vdb").c_str(), &db);
        // The indexes are made along with the table, before any row, so the timed inserts pay for
        // keeping them up row by row.
        for (const std::string& s : schema) {
            if (sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                state.SkipWithError((s + ": " + sqlite3_errmsg(db)).c_str());
                return;
            }
        }
        std::string sql = "INSERT INTO records(rev";
        for (const FieldDef& f : def.fields) sql += ", \"" + std::string(f.name()) + "\"";
        sql += ", \"NOTES\") VALUES(?";
        // One placeholder is already there for rev; this adds one per field and one for NOTES.
        // With 3 fields that makes 5: parameter 1 is rev, field `f` is parameter f + 2, and NOTES
        // is the field count + 2. The binds below rely on this numbering.
        for (size_t i = 0; i <= def.fields.size(); ++i) sql += ", ?";
        sql += ")";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            return;
        }
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        int64_t number = 0;
        for (const Row& r : rows()) {
            if (number == Numbered)
                break;
            using namespace roster;
            // SQLITE_STATIC binds the row's text without a copy, which holds because rows() keeps
            // its strings for the life of the process.
            auto text = [&](int field, const std::string& v) {
                sqlite3_bind_text(insert, field + 2, v.data(), static_cast<int>(v.size()),
                                  SQLITE_STATIC);
            };
            // Gives each field a default before the known ones are set over it. Without this, the
            // columns the CSV has no value for would be bound as NULL.
            for (int f = 0; f < static_cast<int>(def.fields.size()); ++f) {
                if (def.fields[f].type == FieldType::String)
                    text(f, "");
                else
                    sqlite3_bind_int64(insert, f + 2, 0);
            }
            // Incremented here and reused on the next line, so rev and the record number are equal
            // and start at 1. The model number is separate: the first row has record number 1 and
            // model number 1000.
            sqlite3_bind_int64(insert, 1, ++number);
            sqlite3_bind_int64(insert, RECORDNUMBER + 2, number);
            text(MODROAD, r.road);
            sqlite3_bind_int64(insert, MODNUMBER + 2, r.number);
            text(CATEGORY, r.category);
            text(MODSCALE, r.scale);
            text(MODMFGR, r.maker);
            text(MODMODEL, r.model);
            text(MODPAINT, r.paint);
            text(LOCATION, r.location);
            sqlite3_bind_int64(insert, COST + 2, r.cost);
            sqlite3_bind_int64(insert, CURRENTVALUE + 2, r.value);
            sqlite3_bind_text(insert, static_cast<int>(def.fields.size()) + 2, r.notes.data(),
                              static_cast<int>(r.notes.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            // Makes the statement ready to step again; the bindings stay until they are
            // overwritten.
            sqlite3_reset(insert);
        }
        // Still on the clock, since the commit is where the transaction is made durable and
        // belongs to the cost of the import.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // Finalized first, because sqlite3_close refuses a connection that still has a statement.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ImportStore)->Name("Import/Store")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportStoreCheckFirst)
    ->Name("Import/Store/CheckFirst")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportBare)->Name("Import/Bare")->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    const int result = velmora::bench::runWithRatios(argc, argv);
    // Comes after the run because the benchmarks share this one file.
    fs::remove(csvFile());
    return result;
}
