#pragma once
// The processor's count of user-space instructions executed by this thread, for figures a busy
// machine does not disturb: a wall or CPU time on a shared virtual machine moves by a fifth from
// one run to the next, the instructions of the same work by a few in a thousand.  Where the
// kernel gives no counter, run the benchmark under callgrind instead:
//
//     valgrind --tool=callgrind --collect-atstart=no build/bin/roster_range_bench
//
// and each benchmark's counted instructions are a dump of their own, named after it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace velmora::bench {

class InstructionCount {
  public:
    InstructionCount();
    ~InstructionCount();
    InstructionCount(const InstructionCount&) = delete;
    InstructionCount& operator=(const InstructionCount&) = delete;

    // False where the kernel gives no counter (then every count is 0).
    bool available() const { return fd_ >= 0; }
    // Counting runs only between resume() and pause().
    void resume();
    void pause();
    uint64_t total() const;

    // Sets the state's counter "instr" to the instructions counted per iteration.  Under
    // callgrind, dumps what it collected as `name` with the iterations run.
    void report(benchmark::State& state, const std::string& name) const;

  private:
    int fd_ = -1;
};

// With VELMORA_BENCH_ITERATIONS=N a benchmark runs N iterations exactly, so that counts taken
// under callgrind before and after a change cover the same steps (a step's cost may depend on
// which turn it is).
void fixedIterationsFromEnvironment(benchmark::internal::Benchmark* benchmark);

}  // namespace velmora::bench
