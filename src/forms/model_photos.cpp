/*
 * Keeps an editable list of a model's photos next to the ids the store held when the list was
 * loaded. The editing methods touch only the list; changes() compares it with those ids to work
 * out what to remove, add and reorder, and write() passes that result to the store. An id of 0
 * marks an added photo throughout.
 */
#include "forms/model_photos.h"

#include <algorithm>
#include <utility>

#include "data/errors.h"

namespace velmora::forms {

using namespace data;

namespace {

bool holds(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int ModelPhotos::load(DataFile& roster, int64_t model) {
    // Both lists grow together below, so if a thumbnail fails to load they still agree on the
    // photos read so far.
    clear();
    std::vector<PhotoInfo> infos;
    if (const int code = listPhotos(roster, model, &infos); code != NoError)
        return code;
    for (PhotoInfo& info : infos) {
        Photo photo;
        photo.id = info.id;
        if (const int code = readPhotoThumbnail(roster, info.id, &photo.thumbnail); code != NoError)
            return code;
        photo.info = std::move(info);
        stored_.push_back(photo.id);
        photos_.push_back(std::move(photo));
    }
    return NoError;
}

void ModelPhotos::clear() {
    photos_.clear();
    stored_.clear();
}

void ModelPhotos::add(NewPhoto photo) {
    Photo added;
    // Copied before the move on the next line empties the source.
    added.thumbnail = photo.thumbnail;
    added.added = std::move(photo);
    photos_.push_back(std::move(added));
}

bool ModelPhotos::remove(int place) {
    if (place < 0 || place >= count())
        return false;
    // The id stays in stored_, which is how changes() learns of the removal.
    photos_.erase(photos_.begin() + place);
    return true;
}

bool ModelPhotos::moveLeft(int place) {
    if (place < 1 || place >= count())
        return false;
    std::swap(photos_[place - 1], photos_[place]);
    return true;
}

bool ModelPhotos::moveRight(int place) {
    // Moving a photo right is moving its neighbour left. For the last place, place + 1 equals
    // count() and is refused; -1 becomes 0 and is refused too.
    return moveLeft(place + 1);
}

bool ModelPhotos::setFirst(int place) {
    if (place < 1 || place >= count())
        return false;
    // The photos in front shift by one and keep their order: A B C D with place 2 becomes C A B D,
    // where a swap would give C B A D.
    std::rotate(photos_.begin(), photos_.begin() + place, photos_.begin() + place + 1);
    return true;
}

// With 5, 7, 9 stored and the list 9, new, 5, removed is 7, order is 9, ref 0, 5 and natural is 5,
// 9, ref 0; they differ, so the order is passed on.
PhotoChanges ModelPhotos::changes() const {
    PhotoChanges changes;
    std::vector<int64_t> kept;
    for (const Photo& photo : photos_) {
        if (photo.id != 0)
            kept.push_back(photo.id);
    }
    for (int64_t id : stored_) {
        if (!holds(kept, id))
            changes.removed.push_back(id);
    }
    std::vector<int64_t> order;
    for (const Photo& photo : photos_) {
        if (photo.id != 0) {
            order.push_back(photo.id);
            continue;
        }
        // Taken before the push, so the reference is the index the photo is about to get.
        order.push_back(addedPhotoRef(changes.added.size()));
        changes.added.push_back(photo.added);
    }
    // What the store does without an order: the kept ones as they were, the added ones after.
    std::vector<int64_t> natural;
    for (int64_t id : stored_) {
        if (holds(kept, id))
            natural.push_back(id);
    }
    for (size_t i = 0; i < changes.added.size(); ++i) natural.push_back(addedPhotoRef(i));
    if (order != natural)
        changes.order = std::move(order);
    return changes;
}

// Loads into a separate object, so a failed read leaves this list untouched. Example: 1, 2, 3 were
// stored, the list is 3, new, 1, and the store now holds 1, 2, 4. The result is new, 1, 4; photo 2
// stays removed because the old stored_ knows it.
int ModelPhotos::rebase(DataFile& roster, int64_t model) {
    ModelPhotos now;
    if (const int code = now.load(roster, model); code != NoError)
        return code;
    std::vector<Photo> merged;
    for (Photo& photo : photos_) {
        if (photo.id == 0 || holds(now.stored_, photo.id))
            merged.push_back(std::move(photo));
    }
    for (Photo& photo : now.photos_) {
        if (!holds(stored_, photo.id))
            merged.push_back(std::move(photo));
    }
    photos_ = std::move(merged);
    // Replaced last, since the loop above tests against the old ids.
    stored_ = std::move(now.stored_);
    return NoError;
}

int ModelPhotos::write(DataFile& roster) {
    return writePhotos(roster, changes());
}

int ModelPhotos::picture(DataFile& roster, int place, std::string* bytes) const {
    if (place < 0 || place >= count()) {
        setError(RecordNotFoundErr);
        return RecordNotFoundErr;
    }
    const Photo& photo = photos_[static_cast<size_t>(place)];
    // Stored photos carry only a thumbnail in the list, so their full picture is read on request.
    if (photo.id == 0) {
        *bytes = photo.added.bytes;
        return NoError;
    }
    return readPhoto(roster, photo.id, bytes);
}

}  // namespace velmora::forms
