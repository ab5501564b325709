#pragma once
// A model's photos as files of their own, beside an export or wherever a script wants them:
// "NUMBER-PLACE.ext" (12-1.jpg, 12-2.png), a model without a number by its record number
// ("record-1234-1.jpg").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/store_photos.h"

namespace velmora::exchange {

// "jpg", "png", "webp" for a stored format.
std::string photoExtension(std::string_view format);
std::string photoFileName(const data::Record& model, int64_t recordNumber,
                          const data::PhotoInfo& photo);

// Writes the photos of the model at `recordNumber` (its record in `model`) into `folder`, each
// file whole or not at all (written under another name, then renamed over any file of its
// name).  `written` gets the file names in the model's order.  A store code; 90 when a file
// cannot be written.
int writeModelPhotos(data::DataFile& roster, const data::Record& model, int64_t recordNumber,
                     const std::string& folder, std::vector<std::string>* written);

}  // namespace velmora::exchange
