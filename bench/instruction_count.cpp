#include "instruction_count.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace velmora::bench {

InstructionCount::InstructionCount() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

InstructionCount::~InstructionCount() {
    if (fd_ >= 0)
        ::close(fd_);
}

void InstructionCount::resume() {
    if (fd_ >= 0)
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
}

void InstructionCount::pause() {
    if (fd_ >= 0)
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
}

uint64_t InstructionCount::total() const {
    uint64_t count = 0;
    if (fd_ < 0 || ::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return 0;
    return count;
}

void InstructionCount::report(benchmark::State& state) const {
    if (available()) {
        state.counters["instr"] = benchmark::Counter(static_cast<double>(total()),
                                                     benchmark::Counter::kAvgIterations);
    }
}

}  // namespace velmora::bench
