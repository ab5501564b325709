#pragma once
// Icons and pictures: our own SVG drawings, kept under the names the windows ask for
// ("VCRFIRST.ICO", "10WHEEL.bmp", ...; letter case does not matter) and rendered on demand at
// the size and pixel density wanted, so they stay crisp on any screen.  Any name serves both as
// an icon and as a picture: the backup window shows "STOP.ICO" as an image, for instance.
//
//     button->setIcon(velmora::ui::icon("VCRFIRST.ICO"));
//     label->setPixmap(velmora::ui::picture("BOXCAR.BMP", QSize(33, 20)));
//
// All of this is for the GUI thread, like the widgets that show the results.

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace velmora::ui {

// Registers the resources compiled into this library (drawings and help topics).  A static
// library's resources are not registered by themselves; everything here calls this first, and
// code that opens ":/velmora/..." paths directly calls it too.  Cheap after the first call.
void ensureResources();

// True when a drawing is kept under this name.
bool hasImage(const QString& name);

// Every name a drawing is kept under, in lower case, sorted.
QStringList imageNames();

// The drawing as an icon that renders itself at whatever size a button, menu or toolbar asks
// for, greyed when disabled.  A null icon for an unknown name.
QIcon icon(const QString& name);

// The drawing rendered into `size` device-independent pixels, at `devicePixelRatio` device
// pixels per pixel (0 takes the application's).  `mode` says how the drawing's own proportions
// meet the size: Qt::KeepAspectRatio centres it with transparent margins,
// Qt::IgnoreAspectRatio stretches it, Qt::KeepAspectRatioByExpanding fills the size and crops
// what overflows.  A null pixmap for an unknown name or an empty size.
QPixmap picture(const QString& name, const QSize& size,
                Qt::AspectRatioMode mode = Qt::KeepAspectRatio, qreal devicePixelRatio = 0);

// The size the drawing was drawn at, which gives its proportions; invalid for an unknown name.
QSize pictureSize(const QString& name);

// Paints the drawing straight into `target` (a background, for instance), as vectors, clipped
// to the target.  Returns false for an unknown name.
bool paintPicture(QPainter& painter, const QString& name, const QRectF& target,
                  Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

}  // namespace velmora::ui
