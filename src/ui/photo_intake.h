#pragma once
// Takes a picture in as a model's photo: what the collector gives is checked, kept as it is
// where it is small enough, else scaled down, and its thumbnail made once, so that no list or
// report ever decodes a full photo again.
//
// JPEG, PNG and WebP are taken.  Refused, with a message in plain words and nothing made: a
// HEIC (or other HEIF) picture, a file that is not a picture or is cut short, another picture
// format, and a picture of more than 100 megapixels (told from its header, before anything is
// decoded).  A photo is stored as given when it has at most 4 MB and 4000 pixels on its longest
// side; otherwise it is scaled down to fit both and stored as JPEG of quality 90, with a note
// saying so.  A picture from the clipboard has no file of its own: it is stored as PNG within
// the same limits.
//
// Orientation: the thumbnail and a scaled-down photo are turned upright as the picture's own
// orientation tag says; a photo stored as given keeps its tag, and its width and height are
// those it shows upright (read it with QImageReader::setAutoTransform(true)).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

#include "data/store_photos.h"

namespace velmora::ui {

inline constexpr int64_t PhotoStoredBytes = 4 * 1024 * 1024;
inline constexpr int PhotoStoredSide = 4000;
inline constexpr int64_t PhotoMostPixels = 100'000'000;
inline constexpr int PhotoThumbnailSide = 256;
inline constexpr int PhotoScaledQuality = 90;

struct PhotoIntake {
    data::NewPhoto photo;  // when taken
    QString refusal;       // why not, for the user; empty when taken
    bool taken() const { return refusal.isEmpty(); }
};

// A picture file (Add, or dropped from the file manager).
PhotoIntake takePhotoFile(const QString& path);
// The same for a file an import names: false, with the reason in `refusal`, when it is refused.
bool takeNamedPhoto(const std::string& path, data::NewPhoto* photo, std::string* refusal);
// A picture's bytes; `name` names it in the messages.
PhotoIntake takePhotoBytes(const QByteArray& bytes, const QString& name);
// A picture pasted from the clipboard.
PhotoIntake takePhotoImage(const QImage& image);

// The picture a photo's bytes or thumbnail show, upright; a null image when they cannot be read.
QImage photoImage(const std::string& bytes);

}  // namespace velmora::ui
