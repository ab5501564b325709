#include "app/about_window.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "runtime/procedure_names.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/window_placement.h"

namespace velmora::app {

using runtime::ResponseCancelled;
using ui::centreOverFrame;
using ui::makeBox;
using ui::makePanel;
using ui::makeString;
using ui::placeAt;

namespace {

const QColor kNight(0x1f, 0x35, 0x53);
const QColor kRule(0x7a, 0x86, 0x99);

}  // namespace

const char* const About::kLines[4] = {
    "Velmora will help you catalog and keep track of all your model railroad equipment.   You "
    "can",
    "track your model inventory by model railroad name, category or scale.   You can also print "
    "lists of your models by",
    "railroad name, category or scale.  Velmora will also print an insurance list for a selected "
    "category",
    "and a summary for your entire model railroad collection.",
};

About::About() : Procedure(QLatin1String(runtime::names::About)) {}

QWidget* About::createWindow() {
    auto* window = new QWidget(nullptr, Qt::Dialog);
    window->setObjectName(QStringLiteral("About"));
    window->setWindowTitle(QString());
    window->setAccessibleName(QStringLiteral("About Velmora"));
    // Designed without a font of its own: the system font's units.
    window->setFont(ui::systemFont());
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(309, 179)));

    placeAt(makePanel(window, kNight, true), units, 1, 2, 304, 37);
    QLabel* name = makeString(window, QStringLiteral("Velmora"),
                              ui::designFont(QLatin1String(ui::kTimesNewRoman), 36, true, true),
                              Qt::white, Qt::AlignCenter);
    name->setObjectName(QStringLiteral("productName"));
    placeAt(name, units, 3, 3, 300, 32);

    placeAt(makeBox(window, kRule), units, 2, 41, 304, 134);
    const QFont lineFont = ui::designFont(QLatin1String(ui::kTimesNewRoman), 8);
    const int lineTops[4] = {73, 82, 91, 100};
    for (int line = 0; line < 4; ++line) {
        QLabel* text = makeString(window, QLatin1String(kLines[line]), lineFont,
                                  window->palette().color(QPalette::WindowText));
        text->setObjectName(QStringLiteral("line%1").arg(line + 1));
        placeAt(text, units, line == 3 ? 9 : 10, lineTops[line], 284, 8);
    }

    auto* close = new QPushButton(QIcon(ui::icon(QStringLiteral("DOOROUT.ICO"))),
                                  QStringLiteral("    Close"), window);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFont(ui::designFont(QLatin1String(ui::kTimesNewRoman), 20, true));
    close->setDefault(true);
    placeAt(close, units, 4, 148, 300, 24);
    const int iconSide = close->height() - units.toPixelsY(8);
    close->setIconSize(QSize(iconSide, iconSide));
    connect(close, &QPushButton::clicked, this, [this] {
        setLocalResponse(ResponseCancelled);
        postCloseRequest();
    });
    return window;
}

void About::beforeShow() {
    centreOverFrame(content());
}

}  // namespace velmora::app
