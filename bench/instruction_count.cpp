/*
 * Counts instructions by two independent means: a perf event opened disabled in the constructor,
 * and callgrind's collection when running under valgrind. resume() and pause() switch both around
 * the measured stretch, and report() then publishes the perf total per iteration, writes a
 * callgrind dump, or does both.
 */
#include "instruction_count.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <valgrind/callgrind.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace velmora::bench {

namespace {

// Under callgrind (valgrind --tool=callgrind --collect-atstart=no) the counted stretches are
// what it collects, and each benchmark's run ends in a dump of its own named after it.
bool underCallgrind() {
    return RUNNING_ON_VALGRIND != 0;
}

bool callgrindCollecting = false;

// Callgrind's request only flips its state, so the flag records which side it is on and a repeated
// call changes nothing. It starts false, which matches --collect-atstart=no.
void collect(bool on) {
    if (underCallgrind() && callgrindCollecting != on) {
        callgrindCollecting = on;
        CALLGRIND_TOGGLE_COLLECT;
    }
}

}  // namespace

InstructionCount::InstructionCount() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Pid 0 with cpu -1 follows the calling thread on whichever processor it runs. A refusal
    // returns -1, which the other methods test for.
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

InstructionCount::~InstructionCount() {
    if (fd_ >= 0)
        ::close(fd_);
}

void InstructionCount::resume() {
    collect(true);
    if (fd_ >= 0)
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
}

void InstructionCount::pause() {
    collect(false);
    if (fd_ >= 0)
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
}

uint64_t InstructionCount::total() const {
    uint64_t count = 0;
    if (fd_ < 0 || ::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return 0;
    return count;
}

void InstructionCount::report(benchmark::State& state, const std::string& name) const {
    if (underCallgrind()) {
        collect(false);
        const std::string dump = name + " iterations=" + std::to_string(state.iterations());
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    if (available()) {
        state.counters["instr"] =
            benchmark::Counter(static_cast<double>(total()), benchmark::Counter::kAvgIterations);
    }
}

void fixedIterationsFromEnvironment(benchmark::internal::Benchmark* benchmark) {
    if (const char* iterations = std::getenv("VELMORA_BENCH_ITERATIONS")) {
        const long n = std::strtol(iterations, nullptr, 10);
        // Text without leading digits parses as 0, so it leaves the iteration count alone just as
        // zero or a negative number does.
        if (n > 0) {
            benchmark->Iterations(n);
        }
    }
}

}  // namespace velmora::bench
