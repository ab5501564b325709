#include "app/splash_screen.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "runtime/procedure_names.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/window_placement.h"

namespace velmora::app {

using runtime::Procedure;
using ui::centreOverFrame;
using ui::makeBox;
using ui::makePanel;
using ui::makeString;
using ui::placeAt;

namespace {

const QColor kNight(0x1f, 0x35, 0x53);  // the evening sky of the frame's picture
const QColor kDusk(0x2c, 0x47, 0x6b);
const QColor kNameplate(0x16, 0x24, 0x38);
const QColor kBrass(0xc9, 0xa2, 0x27);

}  // namespace

SplashScreen::SplashScreen() : Procedure(QLatin1String(runtime::names::SplashScreen)) {}

QWidget* SplashScreen::createWindow() {
    auto* window = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("SplashScreen"));
    window->setAccessibleName(QStringLiteral("Velmora"));
    window->setFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(261, 156)));

    placeAt(makePanel(window, kNight, true), units, 0, 0, 261, 156);
    placeAt(makePanel(window, kDusk, false), units, 5, 6, 253, 146);
    placeAt(makeBox(window, kBrass, kNameplate), units, 12, 10, 237, 57);
    QLabel* name = makeString(window, QStringLiteral("Velmora"),
                              ui::designFont(QLatin1String(ui::kTimesNewRoman), 48, true, true),
                              Qt::white, Qt::AlignCenter);
    name->setObjectName(QStringLiteral("productName"));
    placeAt(name, units, 16, 12, 229, 39);
    QLabel* version = makeString(window, QStringLiteral("Version 2.0"),
                                 ui::designFont(QLatin1String(ui::kTimesNewRoman), 10, true),
                                 Qt::white, Qt::AlignCenter);
    version->setObjectName(QStringLiteral("version"));
    placeAt(version, units, 41, 52, 180, 14);

    auto* emblem = new QLabel(window);
    emblem->setObjectName(QStringLiteral("emblem"));
    emblem->setAccessibleName(QStringLiteral("Velmora emblem"));
    placeAt(emblem, units, 83, 70, 100, 60);
    // The strip below lies in front of the picture's foot; the emblem is drawn whole above it.
    const int covered = emblem->geometry().bottom() - units.toPixelsY(122) + 1;
    emblem->setPixmap(
        ui::picture(QStringLiteral("VLMORA.BMP"), emblem->size() - QSize(0, std::max(covered, 0))));
    emblem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emblem->setAttribute(Qt::WA_TranslucentBackground);

    placeAt(makePanel(window, kNameplate, false), units, 40, 122, 182, 12);

    timer_ = new QTimer(window);
    timer_->setObjectName(QStringLiteral("splashTimer"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Procedure::postCloseRequest);
    return window;
}

void SplashScreen::beforeShow() {
    centreOverFrame(content());
}

void SplashScreen::afterRestore() {
    timer_->start(kTimeoutMs);
    listening_ = true;
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (listening_ && watched == content() && isRunning()) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            const bool closes = button == Qt::LeftButton ||
                                (button == Qt::RightButton && type == QEvent::MouseButtonPress);
            if (closes) {
                listening_ = false;
                postCloseRequest();
                return true;
            }
        }
    }
    return Procedure::eventFilter(watched, event);
}

}  // namespace velmora::app
