#pragma once
// FNV-1a over bytes: the copy's sum of what was sent and what arrived, cheap and order-sensitive.

#include <cstddef>
#include <cstdint>

namespace velmora::data {

constexpr uint64_t Fnv1aStart = 1469598103934665603ULL;

inline void fnv1aMix(uint64_t& sum, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) sum = (sum ^ p[i]) * 1099511628211ULL;
}

}  // namespace velmora::data
