/*
 * Finds or starts the database server the benchmarks use and puts a sample roster of the wanted
 * size on it. Call benchServerConninfo first: its first call builds a PrivateServer, which takes
 * the connection string from the environment or starts a cluster by script and reads the string
 * from a file. That string goes to ensureServerRoster, which opens the roster, compares its record
 * count and runs the copy program when they differ. barePageQuery stands apart: it builds the SQL
 * text and touches no server. A server or copy that fails ends the process.
 */
#include "server_roster.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench_data.h"
#include "data/store.h"

namespace velmora::bench {
namespace {

namespace fs = std::filesystem;

fs::path programPath() {
    return fs::read_symlink("/proc/self/exe");
}

std::string serverScript(const char* action, const fs::path& state) {
    return std::string(VELMORA_TEST_SERVER_SCRIPT) + " " + action + " '" + state.string() + "'";
}

struct PrivateServer {
    fs::path state;
    std::string conninfo;
    PrivateServer() {
        // With a named server `state` stays empty, and the destructor takes that as the sign that
        // there is nothing to stop.
        if (const char* named = std::getenv("VELMORA_BENCH_SERVER")) {
            conninfo = named;
            return;
        }
        // A cluster for each program, so that two benchmarks run at once do not share one.
        state = programPath().parent_path() / (programPath().filename().string() + "-server");
        if (std::system(serverScript("start", state).c_str()) != 0) {
            std::fprintf(stderr, "the benchmark's server did not start\n");
            std::exit(1);
        }
        std::ifstream in(state / "conninfo");
        std::getline(in, conninfo);
    }
    ~PrivateServer() {
        if (!state.empty())
            (void)std::system(serverScript("stop", state).c_str());
    }
};

}  // namespace

const std::string& benchServerConninfo() {
    // Built on the first call and destroyed at normal process exit, so the returned reference
    // holds until then. A process ending with _exit skips the destructor and leaves the server
    // running.
    static PrivateServer server;
    return server.conninfo;
}

void ensureServerRoster(const std::string& conninfo, const std::string& schema, long models) {
    {
        // The inner scope closes the file and its store before the copy replaces the roster. Just
        // the count is compared: with `models` 10000, a roster of 10000 records is kept whatever
        // they hold, and one of 9999 is replaced.
        data::Store store(data::ServerHome{conninfo, schema});
        data::DataFile file(data::FileId::Roster, store);
        if (file.open() == data::NoError && file.records() == models)
            return;
    }
    const std::string copy = (programPath().parent_path() / "velmora-data").string() +
                             " copy --replace --from '" + sampleRoster(models) + "' --to-server '" +
                             conninfo + "' --schema " + schema + " >/dev/null";
    std::fprintf(stderr, "copying %ld models to the server\n", models);
    if (std::system(copy.c_str()) != 0) {
        std::fprintf(stderr, "the roster could not be copied to the server\n");
        std::exit(1);
    }
}

}  // namespace velmora::bench

namespace velmora::bench {

std::string barePageQuery(const std::string& schema) {
    // The row comparison weighs the columns left to right, and rowid settles ties. Bound to ('UP',
    // 10, 'Box', 'HO', 57), the page may begin with row 57 itself, as >= includes it; row 56 with
    // the same key values is left out. Both sides are lowered under the same collation, so 'up'
    // and 'UP' are equal.
    return "SELECT rowid, rev, promfgr, recordnumber, promodel, proroad, pronumber, modscale, "
           "modmfgr, modmodel, modroad, modnumber, modmaterial, modpaint, cost, location, "
           "currentvalue, category, notes FROM " +
           schema +
           ".roster WHERE NOT (modroad = '' AND modnumber = 0 AND category = '' AND modscale = "
           "'') AND (lower(modroad COLLATE \"C\"), modnumber, lower(category COLLATE \"C\"), "
           "lower(modscale COLLATE \"C\"), rowid) >= (lower($1::text COLLATE \"C\"), "
           "$2::bigint, lower($3::text COLLATE \"C\"), lower($4::text COLLATE \"C\"), "
           "$5::bigint) ORDER BY lower(modroad COLLATE \"C\"), modnumber, lower(category "
           "COLLATE \"C\"), lower(modscale COLLATE \"C\"), rowid LIMIT 20";
}

}  // namespace velmora::bench
