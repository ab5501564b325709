#pragma once
// The photos a report prints.  A photo is read from the store and drawn when its page is drawn,
// and let go with it: a report holds no photo of a page that is not being drawn.  Where the
// page is drawn decides which photo is read: a page image (a QPicture, for the screen) gets the
// thumbnail, small enough to keep in the picture; a printer, a PDF writer or an image gets the
// full photo decoded at the size its box takes on that device, never enlarged.
//
//     drawPhoto(painter, QRect(31, 60, 2400, 1740), photoId);   // false: no such photo

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>

class QPainter;

namespace velmora::data {
class DataFile;
}

namespace velmora::reports {

// Gives photo `photo` decoded at most `pixels` large, its proportions kept (never larger than
// the photo itself); a null image when there is no such photo.  A size no larger than a
// thumbnail may be had from the thumbnail.  The default reads the shared ROSTER instance's
// photos.
using PhotoImageSource = std::function<QImage(int64_t photo, QSize pixels)>;
void setPhotoImageSource(PhotoImageSource source);
// The photos of `roster` (which must outlive the source), as the default reads the shared one's.
PhotoImageSource photosOf(data::DataFile& roster);
QImage photoImage(int64_t photo, QSize pixels);

// Draws photo `photo` fitted in `box` (the painter's coordinates), centred, its proportions
// kept; false when there is no such photo and nothing was drawn.
bool drawPhoto(QPainter& painter, const QRect& box, int64_t photo);

// Decodes picture bytes at most `pixels` large (JPEG decodes straight at the smaller size).
QImage decodeAtMost(const std::string& bytes, QSize pixels);

}  // namespace velmora::reports
