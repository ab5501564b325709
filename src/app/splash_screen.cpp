/*
 * Shows a small nameplate window that closes itself after a timeout or on a mouse click. A static
 * table describes the layout, and createWindow turns it into widgets, fits the emblem picture and
 * prepares a timer without starting it. afterRestore starts the timer and begins to accept clicks,
 * so it relies on createWindow having run. Both ways out go through postCloseRequest, which leaves
 * the actual closing to Procedure.
 */
#include "app/splash_screen.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "runtime/procedure_names.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/window_design.h"
#include "ui/window_placement.h"

namespace velmora::app {

using runtime::Procedure;
using ui::centreOverFrame;

namespace {

using ui::Kind;

constexpr ui::Rgb kNight = 0x1f3553;  // the evening sky of the frame's picture
constexpr ui::Rgb kDusk = 0x2c476b;
constexpr ui::Rgb kNameplate = 0x162438;
constexpr ui::Rgb kBrass = 0xc9a227;
constexpr ui::Rgb kWhite = 0xffffff;

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const ui::WindowDesign& splashDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::SplashScreen,
        .width = 261,
        .height = 156,
        .font = {ui::kMsSansSerif, 8},
        .accessibleName = "Velmora",
        .style = ui::WindowStyle::Splash,
        .controls =
            {
                {.kind = Kind::Panel, .name = "outerPanel", .at = {0, 0, 261, 156}, .fill = kNight},
                {.kind = Kind::Panel,
                 .name = "innerPanel",
                 .at = {5, 6, 253, 146},
                 .fill = kDusk,
                 .sunken = true},
                {.kind = Kind::Box,
                 .name = "nameBox",
                 .at = {12, 10, 237, 57},
                 .color = kBrass,
                 .fill = kNameplate},
                {.kind = Kind::Text,
                 .name = "productName",
                 .at = {16, 12, 229, 39},
                 .text = "Velmora",
                 .font = {ui::kTimesNewRoman, 48, true, true},
                 .color = kWhite,
                 .align = ui::Align::Centre},
                {.kind = Kind::Text,
                 .name = "version",
                 .at = {41, 52, 180, 14},
                 .text = "Version 2.0",
                 .font = {ui::kTimesNewRoman, 10, true},
                 .color = kWhite,
                 .align = ui::Align::Centre},
                {.kind = Kind::Picture,
                 .name = "emblem",
                 .at = {83, 70, 100, 60},
                 .icon = "VLMORA.BMP",
                 .accessibleName = "Velmora emblem"},
                {.kind = Kind::Panel,
                 .name = "footPanel",
                 .at = {40, 122, 182, 12},
                 .fill = kNameplate,
                 .sunken = true},
            },
    };
    return design;
}

}  // namespace

SplashScreen::SplashScreen() : Procedure(QLatin1String(runtime::names::SplashScreen)) {}

QWidget* SplashScreen::createWindow() {
    built_ = ui::buildWindow(splashDesign());
    QWidget* window = built_.window();

    // The strip below lies in front of the picture's foot; the emblem is drawn whole above it.
    auto* emblem = built_.require<QLabel>("emblem");
    // The 122 repeats the top of footPanel in the design, so the two must change together.
    // bottom() is the last row inside the label, hence the + 1: with a last row of 259 and a strip
    // starting at row 244, 16 rows are covered.
    const int covered = emblem->geometry().bottom() - built_.units().toPixelsY(122) + 1;
    // The clamp to 0 keeps the picture from growing taller than its label when the strip starts
    // below it.
    emblem->setPixmap(
        ui::picture(QStringLiteral("VLMORA.BMP"), emblem->size() - QSize(0, std::max(covered, 0))));
    // A QLabel centres its pixmap vertically by default, which would push the shortened picture
    // partly under the strip.
    emblem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The window owns the timer, so it is deleted along with it.
    timer_ = new QTimer(window);
    timer_->setObjectName(QStringLiteral("splashTimer"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Procedure::postCloseRequest);
    return window;
}

void SplashScreen::beforeShow() {
    centreOverFrame(content());
}

// The timeout counts from here and not from createWindow, so time spent building the window does
// not shorten the display.
void SplashScreen::afterRestore() {
    timer_->start(kTimeoutMs);
    listening_ = true;
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (listening_ && watched == content() && isRunning()) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            // A left press or double-click closes; a right button closes on a plain press only,
            // and its double-click goes on to the base class.
            const bool closes = button == Qt::LeftButton ||
                                (button == Qt::RightButton && type == QEvent::MouseButtonPress);
            if (closes) {
                // Cleared first, so further clicks post no second request.
                listening_ = false;
                postCloseRequest();
                return true;
            }
        }
    }
    return Procedure::eventFilter(watched, event);
}

const ui::WindowDesign& splashScreenDesign() {
    return splashDesign();
}

}  // namespace velmora::app
