#include "exchange/backup_window.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "exchange/archiver.h"
#include "exchange/designed_button.h"
#include "runtime/procedure_names.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"
#include "ui/window_placement.h"

namespace velmora::exchange {

namespace {

const QColor kLightYellow(0xFF, 0xFF, 0x80);

QFont timesNewRoman(double points, bool bold = false) {
    return ui::designFont(QLatin1String(ui::kTimesNewRoman), points, bold);
}

// A text at its designed place, as large as its letters need.
QLabel* placeText(QWidget* window, const ui::DialogUnits& units, const char* objectName,
                  const QString& text, const QFont& font, const QColor& color, int x, int y) {
    QLabel* label = ui::makeString(window, text, font, color);
    label->setObjectName(QLatin1String(objectName));
    label->adjustSize();
    label->move(units.toPixels(QPoint(x, y)));
    return label;
}

}  // namespace

warning::warning() : Procedure(QLatin1String(runtime::names::warning)) {}

QWidget* warning::createWindow() {
    auto* window = new QWidget(nullptr, Qt::Dialog);
    window->setObjectName(name());
    window->setWindowTitle(QStringLiteral("Warning!"));
    window->setAccessibleName(QStringLiteral("Warning!"));
    window->setFont(timesNewRoman(12, true));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kLightYellow);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(144, 130)));
    const QColor text = window->palette().color(QPalette::WindowText);

    auto* stop = new QLabel(window);
    stop->setObjectName(QStringLiteral("stopImage"));
    stop->setAccessibleName(QStringLiteral("Stop"));
    ui::placeAt(stop, units, 64, 2, 15, 15);
    stop->setPixmap(ui::picture(QStringLiteral("STOP.ICO"), stop->size()));

    // Never shown; it only keeps the topic of this warning with the window.
    auto* help = new QPushButton(QStringLiteral("help"), window);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setAccessibleName(QStringLiteral("help"));
    help->adjustSize();
    help->move(units.toPixels(QPoint(87, 2)));
    help->hide();
    ui::HelpViewer::setHelpKeyword(help, QStringLiteral("Backup/Restore Warning"));

    placeText(window, units, "closeAllText", QStringLiteral("Close ALL data display screens "),
              timesNewRoman(16), text, 14, 16);
    placeText(window, units, "beforeText", QStringLiteral("BEFORE"), timesNewRoman(24), Qt::red, 43,
              27);
    placeText(window, units, "backingUpText", QStringLiteral("backing up or restoring files!"),
              timesNewRoman(16), text, 19, 44);

    struct Command {
        const char* objectName;
        const char* text;
        QFont font;
        const char* icon;
        int y;
    };
    const Command commands[] = {
        {"backupButton", "Backup Data Files", window->font(), "ARCSAFE.ICO", 57},
        {"restoreButton", "Restore Data Files", window->font(), "ARCSAFE.ICO", 80},
        {"closeButton", "Cancel/Close", timesNewRoman(16, true), "CROSS.ICO", 104},
    };
    QPushButton* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Command& command = commands[i];
        buttons[i] = makeDesignedButton(window, QLatin1String(command.text), command.font,
                                        QLatin1String(command.icon));
        buttons[i]->setObjectName(QLatin1String(command.objectName));
        ui::placeAt(buttons[i], units, 27, command.y, 90, 20);
        fitIconToButton(buttons[i]);
    }
    connect(buttons[0], &QPushButton::clicked, this, [this] { startAndStay({}); });
    connect(buttons[1], &QPushButton::clicked, this,
            [this] { startAndStay({QLatin1String(ArchiverRestore)}); });
    connect(buttons[2], &QPushButton::clicked, this, [this] {
        setLocalResponse(runtime::ResponseCancelled);
        postCloseRequest();
    });
    setDialogButtons(nullptr, buttons[2]);

    ui::HelpViewer::setHelpKeyword(window, QStringLiteral("Backing Up/Restoring Data Files"));
    return window;
}

void warning::beforeShow() {
    ui::centreOverFrame(content());
}

void warning::startAndStay(const QStringList& arguments) {
    // An archiver that cannot be started is not reported: the window simply stays as it was.
    (void)startArchiver(arguments);
    refresh();
}

}  // namespace velmora::exchange
