// Ten stations on one roster on the database server at once for a minute, each a process of its
// own: every station pages through the roster (a page of 20 from a place of its choosing) and
// saves models in turn.  It saves models of its own (a new location each time) and it counts on
// models all stations share (the location holds a number each station adds one to, reading
// again when another station's save came first, error 89).  At the end each station reads its
// own models back, and the shared counts must hold every addition made: no error, no lost
// update.  Prints saves and pages per second, errors, lost updates and the 89s answered.
//
//   server_soak_bench [SECONDS [STATIONS]]   (default 60 and 10)
//
// The server is $VELMORA_BENCH_SERVER or a private cluster this program starts.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/store.h"
#include "server_roster.h"

using namespace velmora::data;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long Models = 10'000;
constexpr int PageRows = 20;
constexpr int OwnModels = 50;     // each station's own: record numbers station + 1 + k * stations
constexpr int SharedModels = 10;  // the last record numbers, counted on by everyone
const char* const Schema = "soak";

struct Figures {
    long pages = 0;
    long saves = 0;
    long errors = 0;
    long lostUpdates = 0;
    long changedByAnother = 0;  // 89s, each answered by reading again
    long additions = 0;         // to the shared counts
};

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

int getModel(DataFile& roster, int64_t number) {
    roster.record().clear();
    roster.record().setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
    roster.watch();
    return roster.get(roster::AUTONUMBER);
}

void fail(Figures& f, const char* what) {
    ++f.errors;
    std::fprintf(stderr, "station %d: %s: %d %s\n", static_cast<int>(getpid()), what,
                 lastError().code, lastError().text.c_str());
}

Figures runStation(const ServerHome& home, int station, int stations, Clock::time_point end) {
    Figures f;
    Store store(home);
    DataFile roster(FileId::Roster, store);
    if (roster.open() != NoError) {
        fail(f, "open");
        return f;
    }
    std::mt19937_64 random(static_cast<uint64_t>(station) + 1);
    std::vector<std::string> written(OwnModels);
    for (long round = 0; Clock::now() < end; ++round) {
        // A page from a place anywhere in the roster's road-name order.
        if (getModel(roster, static_cast<int64_t>(random() % Models) + 1) != NoError) {
            fail(f, "get for a page");
            continue;
        }
        roster.reset(roster.position(roster::MODROADNAME));
        int result = NoError;
        for (int n = 0; n < PageRows && result == NoError; ++n) result = roster.next();
        if (result != NoError && result != NoRecordErr)
            fail(f, "page");
        else
            ++f.pages;

        // A model of its own, saved with a new location.
        const int own = static_cast<int>(random() % OwnModels);
        if (getModel(roster, station + 1 + int64_t{own} * stations) != NoError) {
            fail(f, "get own");
            continue;
        }
        const std::string location = "s" + std::to_string(station) + " r" + std::to_string(round);
        roster.record().setString(roster::LOCATION, location);
        if (roster.put() != NoError) {
            fail(f, "save own");
            continue;
        }
        written[own] = location;
        ++f.saves;

        // One addition to a shared count: read again whenever another station's save came first.
        const int64_t shared = Models - static_cast<int64_t>(random() % SharedModels);
        for (;;) {
            if (getModel(roster, shared) != NoError) {
                fail(f, "get shared");
                break;
            }
            const long count = std::atol(trimmed(roster.record().utf8(roster::LOCATION)).c_str());
            roster.record().setString(roster::LOCATION, std::to_string(count + 1));
            result = roster.put();
            if (result == RecordChangedErr) {
                ++f.changedByAnother;
                continue;
            }
            if (result != NoError)
                fail(f, "save shared");
            else {
                ++f.saves;
                ++f.additions;
            }
            break;
        }
    }
    for (int own = 0; own < OwnModels; ++own) {
        if (written[own].empty())
            continue;
        if (getModel(roster, station + 1 + int64_t{own} * stations) != NoError)
            fail(f, "read back");
        else if (trimmed(roster.record().utf8(roster::LOCATION)) != written[own])
            ++f.lostUpdates;
    }
    return f;
}

// The shared counts' total; the counts start at nothing.
long sharedTotal(const ServerHome& home, bool clear) {
    Store store(home);
    DataFile roster(FileId::Roster, store);
    if (roster.open() != NoError)
        return -1;
    long total = 0;
    for (int64_t n = Models - SharedModels + 1; n <= Models; ++n) {
        if (getModel(roster, n) != NoError)
            return -1;
        if (clear) {
            roster.record().setString(roster::LOCATION, "0");
            if (roster.put() != NoError)
                return -1;
        } else {
            total += std::atol(trimmed(roster.record().utf8(roster::LOCATION)).c_str());
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int stations = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string& conninfo = velmora::bench::benchServerConninfo();
    velmora::bench::ensureServerRoster(conninfo, Schema, Models);
    const ServerHome home{conninfo, Schema};
    if (sharedTotal(home, true) != 0) {
        std::fprintf(stderr, "the shared models could not be set to nothing\n");
        return 1;
    }

    int results[2];
    if (pipe(results) != 0)
        return 1;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    std::vector<pid_t> children;
    for (int s = 0; s < stations; ++s) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(results[0]);
            const Figures f = runStation(home, s, stations, end);
            (void)!write(results[1], &f, sizeof f);
            _exit(0);  // the parent's private server is the parent's to stop
        }
        children.push_back(pid);
    }
    close(results[1]);
    Figures all;
    Figures f;
    int reported = 0;
    while (read(results[0], &f, sizeof f) == sizeof f) {
        ++reported;
        all.pages += f.pages;
        all.saves += f.saves;
        all.errors += f.errors;
        all.lostUpdates += f.lostUpdates;
        all.changedByAnother += f.changedByAnother;
        all.additions += f.additions;
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long total = sharedTotal(home, false);
    all.errors += stations - reported;
    all.lostUpdates += total < 0 ? 0 : all.additions - total;
    if (total < 0)
        ++all.errors;

    std::printf("stations             %d (processes), %.1f s\n", stations, elapsed);
    std::printf("saves                %ld (%.1f per second)\n", all.saves, all.saves / elapsed);
    std::printf("pages of %d          %ld (%.1f per second)\n", PageRows, all.pages,
                all.pages / elapsed);
    std::printf("errors               %ld\n", all.errors);
    std::printf("lost updates         %ld (own models read back; shared counts %ld of %ld)\n",
                all.lostUpdates, total, all.additions);
    std::printf("changed by another   %ld (89, read again and saved)\n", all.changedByAnother);
    return all.errors == 0 && all.lostUpdates == 0 ? 0 : 1;
}
