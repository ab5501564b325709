#pragma once
// The photos of a page image.  A page image holds the page's vectors; a photo on it is kept as
// its place and the photo's id, in a file beside the image (its name with ".photos" added), and
// drawn from the store whenever the page is drawn: at the printer's resolution from the full
// photo when it is printed, from the thumbnail where the preview shows it small.  So a page
// image stays small and quick to write however many photos the report prints, and printing
// holds one photo in memory at a time.
//
//     writePagePhotos(pageName, {{QRect(31, 50, 2400, 1800), photoId}});
//     ... painter.drawPicture(...);
//     drawPagePhotos(painter, pageName, sheet, target);   // where the sheet was drawn

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace velmora::reports {

struct PagePhoto {
    QRect place;  // on the sheet, thousandths of an inch
    int64_t photo = 0;

    friend bool operator==(const PagePhoto&, const PagePhoto&) = default;
};

QString pagePhotosName(const std::string& pageImage);
// False when the file could not be written whole.  Nothing is written for no photos.
bool writePagePhotos(const std::string& pageImage, const std::vector<PagePhoto>& photos);
std::vector<PagePhoto> readPagePhotos(const std::string& pageImage);
void removePagePhotos(const std::string& pageImage);

// Gives photo `photo` decoded at most `pixels` large, its proportions kept (never larger than
// the photo itself); a null image when there is no such photo.  The default reads the shared
// ROSTER instance's photos.
using PhotoImageSource = std::function<QImage(int64_t photo, QSize pixels)>;
void setPhotoImageSource(PhotoImageSource source);
QImage photoImage(int64_t photo, QSize pixels);

// Draws the page's photos over the page drawn from `sheet` (thousandths of an inch) into
// `target` (the painter's coordinates), each decoded at the size it takes on the device.
void drawPagePhotos(QPainter& painter, const std::string& pageImage, const QRectF& sheet,
                    const QRectF& target);

// Decodes picture bytes at most `pixels` large (JPEG decodes straight at the smaller size).
QImage decodeAtMost(const std::string& bytes, QSize pixels);

}  // namespace velmora::reports
