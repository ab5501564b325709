#pragma once
// The photos column of an imported file: picture file names, separated by semicolons, relative
// to the file's own folder (as the CSV export with its photos writes them).  A name may not
// leave that folder: a file from elsewhere must not make the import read whatever the user can
// read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/store_photos.h"

namespace velmora::exchange {

// Takes a picture file in as a photo (ui/photo_intake.h does, for the tool and the program);
// false, with the reason in `refusal`, when it is refused.
using PhotoTaker =
    std::function<bool(const std::string& path, data::NewPhoto* photo, std::string* refusal)>;

// The names of a photos column's value, blanks around each dropped.
std::vector<std::string> photoNames(std::string_view value);

// Takes every picture a value names, the names relative to the folder of `importedFile`; false,
// with the reason for the user, at the first one that cannot be taken.
bool takeImportPhotos(std::string_view value, const std::string& importedFile,
                      const PhotoTaker& take, std::vector<data::NewPhoto>* photos,
                      std::string* problem);

// The photos column's value naming `files` inside the subfolder `subfolder`.
std::string photosColumnValue(const std::string& subfolder, const std::vector<std::string>& files);

}  // namespace velmora::exchange
