#pragma once
// Sample rosters for the benchmarks, made once with velmora-data and kept between runs.

#include <string>

namespace velmora::bench {

// The directory holding a sample roster of `models` models, made when missing.  Rosters live
// under $VELMORA_BENCH_DATA (default: bench-data beside the benchmark programs).
std::string sampleRoster(long models);

}  // namespace velmora::bench
