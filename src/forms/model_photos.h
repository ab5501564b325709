#pragma once
// The photos of the model a form edits, as the collector arranges them until OK: the ones the
// store holds (by id) and the ones added since (with their pictures), in the order he gives.
// Nothing reaches the store before the form's save, which writes the change in the model's own
// transaction; Cancel simply drops the list, so a cancelled form leaves no photo behind.
//
//     ModelPhotos photos;
//     photos.load(roster, modelNumber);          // the form opens
//     photos.add(intake);  photos.moveLeft(1);   // the tab's buttons
//     if (photos.changed()) writePhotos(roster, photos.changes());   // inside the save

#include <cstdint>
#include <string>
#include <vector>

#include "data/store.h"
#include "data/store_photos.h"
#include "forms/form_engine.h"

namespace velmora::forms {

// `model` is the model's record number in the file (its photos follow it by that).
class ModelPhotos : public RecordCompanion {
  public:
    struct Photo {
        int64_t id = 0;  // the stored photo's; 0 for one added in this form
        std::string thumbnail;
        data::NewPhoto added;  // an added photo's pictures and facts
        data::PhotoInfo info;  // a stored photo's facts
    };

    // The model's stored photos become the list and its starting point; an error code.
    int load(data::DataFile& roster, int64_t model);
    // No photos, nothing changed (a new model).
    void clear();

    const std::vector<Photo>& photos() const { return photos_; }
    int count() const { return static_cast<int>(photos_.size()); }
    // Places are 0-based here; a place out of range changes nothing and answers false.
    void add(data::NewPhoto photo);
    bool remove(int place);
    bool moveLeft(int place);
    bool moveRight(int place);
    bool setFirst(int place);

    // Whether the list differs from what the store held at load().
    bool changed() const override { return !changes().empty(); }
    // What turns the stored photos into the list.
    data::PhotoChanges changes() const;
    // The stored photos changed under the form (another station): they become the new starting
    // point.  The collector's own arrangement stays where it still can, his added photos with
    // it; photos the other station added are kept, after his; those it removed are gone.
    int rebase(data::DataFile& roster, int64_t model);

    // RecordCompanion, on the file's current record: the change written in the save's
    // transaction; then the list is what the store holds; another station's version becomes
    // the starting point (rebase); a new model starts without photos.
    int write(data::DataFile& roster) override;
    void written(data::DataFile& roster) override { load(roster, roster.recordNumber()); }
    void changedElsewhere(data::DataFile& roster) override {
        rebase(roster, roster.recordNumber());
    }
    void started() override { clear(); }

    // The full picture of the photo at `place`: read from the store, or the added bytes.
    int picture(data::DataFile& roster, int place, std::string* bytes) const;

  private:
    std::vector<Photo> photos_;
    std::vector<int64_t> stored_;  // ids at load(), in their order
};

}  // namespace velmora::forms
