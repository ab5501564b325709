#pragma once
// A roster's photos carried to another roster that holds the same models, as a copy of the
// roster's records from a folder to a server (or back) has just made them: counted and summed
// on both sides, so that the copy is kept only when what arrived is what was sent.
//
// The models are matched by their place in the rosters' physical order, since a copy gives its
// records new record numbers; the photos by their order within the model.  One photo is held in
// memory at a time.

#include <cstdint>
#include <string_view>

#include "data/checksum.h"
#include "data/store_photos.h"

namespace velmora::data {

struct PhotoTally {
    int64_t photos = 0;
    uint64_t checksum = Fnv1aStart;
    // The photo `place`-th (from 0) of the model `modelAt`-th in physical order.
    void add(int64_t modelAt, int place, const PhotoInfo& info, std::string_view thumbnail,
             std::string_view bytes);
    bool operator==(const PhotoTally&) const = default;
};

// Counts and sums the photos of `roster`: what they are and whose, not where they are kept.
int tallyPhotos(DataFile& roster, PhotoTally* out);

// Adds every photo of `from` to the model at the same place of `to`'s physical order, inside
// the caller's transaction on `to`; `sent` tallies what was read.  `to` must hold as many
// models as `from`, in the same order (35 otherwise), and no photos of its own.
int copyPhotos(DataFile& from, DataFile& to, PhotoTally* sent);

}  // namespace velmora::data
