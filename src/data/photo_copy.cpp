/*
 * Walks a roster's photos in a fixed order and hands each to a visitor, which tallies it and, when
 * copying, also writes it to a second roster. Both entry points list the record numbers in
 * physical order and then share one walk, so tallies of source and target mix their parts in the
 * same sequence and can be compared. A nonzero code from a read or a visitor ends the walk and is
 * returned unchanged.
 */
#include "data/photo_copy.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::data {
namespace {

// The record numbers of the roster's models in physical order.
int modelsInOrder(DataFile& roster, std::vector<int64_t>* numbers) {
    ReadBurst burst(roster.store());
    roster.setPhysicalOrder();
    int code;
    while ((code = roster.next()) == NoError) numbers->push_back(roster.recordNumber());
    // NoRecordErr is the normal end of the walk; after any other code the list may be incomplete,
    // so the code goes to the caller.
    return code == NoRecordErr ? ok() : code;
}

using PhotoVisit = std::function<int(int64_t modelAt, int place, const PhotoInfo& info,
                                     std::string& thumbnail, std::string& bytes)>;

// Hands every photo of the roster to `visit`, its models in physical order.
int eachPhoto(DataFile& roster, const std::vector<int64_t>& numbers, const PhotoVisit& visit) {
    std::vector<int64_t> withPhotos;
    if (int code = modelsWithPhotos(roster, &withPhotos))
        return code;
    // The index also counts models without photos, so it stays a place in physical order: if only
    // the third model has photos, the visitor gets 2, not 0.
    for (size_t at = 0; at < numbers.size(); ++at) {
        // The binary search needs the numbers from modelsWithPhotos in ascending order; the list
        // being walked may be in any order.
        if (!std::binary_search(withPhotos.begin(), withPhotos.end(), numbers[at]))
            continue;
        std::vector<PhotoInfo> photos;
        if (int code = listPhotos(roster, numbers[at], &photos))
            return code;
        for (size_t place = 0; place < photos.size(); ++place) {
            // Fresh strings for each photo, since a visitor may move their contents away.
            std::string thumbnail, bytes;
            PhotoInfo info;
            if (int code = readPhoto(roster, photos[place].id, &bytes, &info))
                return code;
            if (int code = readPhotoThumbnail(roster, photos[place].id, &thumbnail))
                return code;
            if (int code = visit(static_cast<int64_t>(at), static_cast<int>(place), info, thumbnail,
                                 bytes))
                return code;
        }
    }
    return ok();
}

}  // namespace

void PhotoTally::add(int64_t modelAt, int place, const PhotoInfo& info, std::string_view thumbnail,
                     std::string_view bytes) {
    ++photos;
    const auto mix = [this](const void* data, size_t size) { fnv1aMix(checksum, data, size); };
    // Each part's length before it, so that no two photos sum alike by their parts' borders.
    const auto part = [&](std::string_view text) {
        const uint64_t size = text.size();
        mix(&size, sizeof size);
        mix(text.data(), text.size());
    };
    // Widened to one type, so that the array has no padding and the sum depends on the four values
    // alone.
    const int64_t numbers[] = {modelAt, place, info.width, info.height};
    mix(numbers, sizeof numbers);
    part(info.format);
    part(info.note);
    part(thumbnail);
    part(bytes);
}

// Adds to what the tally already holds, so a caller who wants this roster alone passes a new one.
int tallyPhotos(DataFile& roster, PhotoTally* out) {
    std::vector<int64_t> numbers;
    if (int code = modelsInOrder(roster, &numbers))
        return code;
    return eachPhoto(roster, numbers,
                     [&](int64_t at, int place, const PhotoInfo& info, std::string& thumbnail,
                         std::string& bytes) {
                         out->add(at, place, info, thumbnail, bytes);
                         return int{NoError};
                     });
}

int copyPhotos(DataFile& from, DataFile& to, PhotoTally* sent) {
    std::vector<int64_t> fromNumbers, toNumbers;
    if (int code = modelsInOrder(from, &fromNumbers))
        return code;
    if (int code = modelsInOrder(to, &toNumbers))
        return code;
    // Compares only the counts, before anything is written; equal counts also keep the index into
    // the target's numbers in range.
    if (fromNumbers.size() != toNumbers.size())
        return refuse(RecordNotFoundErr);
    return eachPhoto(from, fromNumbers,
                     [&](int64_t at, int place, const PhotoInfo& info, std::string& thumbnail,
                         std::string& bytes) {
                         // Must come before the strings are moved into the change below.
                         sent->add(at, place, info, thumbnail, bytes);
                         if (int code = to.getByNumber(toNumbers[static_cast<size_t>(at)]))
                             return code;
                         PhotoChanges change;
                         change.added.push_back({info.format, info.width, info.height, info.note,
                                                 std::move(thumbnail), std::move(bytes)});
                         return writePhotos(to, change);
                     });
}

}  // namespace velmora::data
