#include "ui/fonts.h"

#include <QStringList>

#include <mutex>

namespace velmora::ui {

namespace {

// Liberation Sans runs about a tenth wider than the bitmap faces it stands in for; narrowed to
// 90 % its average letter comes out at the original's width.
constexpr int kBitmapFaceStretch = 90;

bool isBitmapFace(const QString& family) {
    return family.compare(QLatin1String(kMsSansSerif), Qt::CaseInsensitive) == 0 ||
           family.compare(QLatin1String(kSystemFontFamily), Qt::CaseInsensitive) == 0;
}

}  // namespace

void installFontSubstitutions() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
        const QStringList serif{"Liberation Serif", "Tinos", "DejaVu Serif"};
        QFont::insertSubstitutions(QLatin1String(kMsSansSerif), sans);
        QFont::insertSubstitutions(QLatin1String(kSystemFontFamily), sans);
        QFont::insertSubstitutions(QLatin1String(kArial), sans);
        QFont::insertSubstitutions(QLatin1String(kTimesNewRoman), serif);
    });
}

QFont designFont(const QString& family, double points, bool bold, bool italic) {
    installFontSubstitutions();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    if (isBitmapFace(family)) {
        font.setStretch(kBitmapFaceStretch);
    }
    return font;
}

QFont systemFont() {
    // The system font of the classic desktop is a bold face.
    return designFont(QLatin1String(kSystemFontFamily), kSystemFontPoints, true);
}

}  // namespace velmora::ui
