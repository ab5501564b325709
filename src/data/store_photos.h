#pragma once
// The models' photos, kept in ROSTER.vdb beside the records (store_photo_table.h), one or more
// per model in the order the collector gives them.
//
// A photo belongs to its model by the model's record number: the records table's own key,
// which a key rebuild (in place or from the records), a restore and a copy of the file all
// keep, and which no other model holds while this one exists.  Deleting a model deletes its
// photos in the same transaction, whoever deletes it.  Copying a model's fields into a new
// model does not copy its photos: they belong to the model, not to its values.
//
// A change of a model's photos is a change of the model: it takes the record's next revision,
// so that a form that read the model under watch gets 89 on its write, as for any change, and a
// photo write of its own under watch gets 89 when the model or its photos changed since.
//
// The store keeps the bytes it is given and decodes nothing: the intake (ui/photo_intake.h)
// checks a picture, scales it down where it must and makes its thumbnail.  Every function
// returns a store code and leaves it in lastError(), as the store does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/store.h"

namespace velmora::data {

// What a list of a model's photos tells of each, without its pictures.
struct PhotoInfo {
    int64_t id = 0;      // the photo's own number, by which it is read and changed
    int place = 0;       // 1 for the model's first photo, then 2, 3, ...
    std::string format;  // "JPEG", "PNG", "WEBP"
    int width = 0;       // of the photo as stored, in pixels
    int height = 0;
    int64_t bytes = 0;  // its size as stored
    std::string note;   // how the intake changed it, e.g. "Scaled down from 6000 x 4000."
};

// A photo to add, as the intake made it.
struct NewPhoto {
    std::string format;
    int width = 0;
    int height = 0;
    std::string note;
    std::string thumbnail;  // JPEG, at most 256 pixels on its longest side
    std::string bytes;      // the photo as stored
};

// A change of one model's photos, as a form collects it until OK.
struct PhotoChanges {
    std::vector<int64_t> removed;  // ids of the model's photos to take away
    std::vector<NewPhoto> added;
    // The order after the change, when it changes: every photo the model keeps, by id, and every
    // added one, by addedPhotoRef(its index in `added`), each once.  Empty: the photos kept keep
    // their order and the added ones follow in theirs.
    std::vector<int64_t> order;
    bool empty() const { return removed.empty() && added.empty() && order.empty(); }
};
// How `order` names the photo added[index].
constexpr int64_t addedPhotoRef(size_t index) {
    return -1 - static_cast<int64_t>(index);
}

// Whether the roster keeps photos.  One on a database server whose schema lacks the photo table,
// and whose role may not make it, does not: there every read finds no photos and a write is
// refused with 5.
bool keepsPhotos(DataFile& roster);

// The model's photos in their order (an empty list for a model without any).
int listPhotos(DataFile& roster, int64_t model, std::vector<PhotoInfo>* photos);

// Whether a model has a photo, and its first one's thumbnail: one seek, for a browse to ask for
// its highlighted row.  `id` is 0 when the model has none.
struct FirstPhoto {
    int64_t id = 0;
    int count = 0;  // the model's photos
    std::string thumbnail;
};
int firstPhoto(DataFile& roster, int64_t model, FirstPhoto* first);

// One photo's thumbnail (JPEG), or its bytes as stored (`info` filled when given); 35 when
// there is no such photo.
int readPhotoThumbnail(DataFile& roster, int64_t photo, std::string* thumbnail);
int readPhoto(DataFile& roster, int64_t photo, std::string* bytes, PhotoInfo* info = nullptr);

// Writes a change of the photos of the roster's current record, inside the caller's transaction
// when one runs (else in one of its own), all of it or nothing.  33 no current record; 89 the
// record was read under watch and another station changed it or its photos since; 35 a photo
// removed or ordered that the model does not hold, or an order that leaves a photo out or
// names one twice.  Nothing is written for an empty change.
int writePhotos(DataFile& roster, const PhotoChanges& changes);

// The record numbers, ascending, of the models that have photos.
int modelsWithPhotos(DataFile& roster, std::vector<int64_t>* models);

// The order a change leaves of a model's photos `current` (ids in their order), by id and
// addedPhotoRef; none when the change does not fit them (35).  Shared by the store's homes.
std::optional<std::vector<int64_t>> photoOrderAfter(const std::vector<int64_t>& current,
                                                    const PhotoChanges& changes);

}  // namespace velmora::data
