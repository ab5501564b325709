#pragma once
// Sample models, one after another, the same for the same seed on every machine: the random
// numbers and every choice made from them are our own, not the standard library's
// distributions, whose results differ between implementations.

#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"
#include "sample_tables.h"

namespace velmora::tool::sample {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // 0 .. n-1 (n > 0).
    uint64_t below(uint64_t n) { return next() % n; }
    int64_t between(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(below(static_cast<uint64_t>(high - low) + 1));
    }
    bool percent(int p) { return below(100) < static_cast<uint64_t>(p); }

  private:
    uint64_t state_;
};

// Largest record number ROS:RECORDNUMBER holds (99999).
int64_t largestRecordNumber();
// The record number of the model at `index` (0-based): index + 1 while it fits, 0 beyond.
int64_t recordNumberFor(int64_t index);

class SampleGenerator {
  public:
    explicit SampleGenerator(uint64_t seed);

    // Fills a ROSTER buffer with the model at `index` (0-based); models must be asked for in
    // order for the same seed to give the same roster.
    void fillModel(data::Record& record, int64_t index);

  private:
    template <typename Items>
    const auto& pickWeighted(const Items& items, const std::vector<int>& cumulative);
    const Railroad& pickRailroad(Region region);
    int64_t roadNumber(Kind kind, Region region);
    int64_t costCents(Kind kind, std::string_view scale, std::string_view material);
    void composeNotes();

    Random random_;
    std::vector<int> manufacturerWeights_, categoryWeights_, materialWeights_;  // cumulative
    std::vector<const Railroad*> byRegion_[2];
    std::string notes_;
};

}  // namespace velmora::tool::sample
