#include "exchange/export_window.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

#include "data/message_boxes.h"
#include "exchange/designed_button.h"
#include "exchange/roster_export.h"
#include "runtime/procedure_names.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"

namespace velmora::exchange {

namespace {

const QString kTitle = QStringLiteral("Velmora Data Export Information");
const QString kHelpKeyword = QStringLiteral("Exporting Data");
const QString kIntroduction =
    QStringLiteral("The Velmora Roster data will be exported to the following file:");

// While the export runs the pointer says the program is busy, except over a box that waits
// for the user: a wait cursor there would look like a program that hangs.
class BusyCursor : public data::MessageBoxes {
  public:
    BusyCursor() : boxes_(data::messageBoxes()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        data::setMessageBoxes(this);
    }
    ~BusyCursor() override {
        data::setMessageBoxes(&boxes_);
        QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    int show(const data::MessageBox& box) override {
        QApplication::restoreOverrideCursor();
        const int answer = boxes_.show(box);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    }
    void halt(std::string_view text) override {
        QApplication::restoreOverrideCursor();
        boxes_.halt(text);
    }

  private:
    data::MessageBoxes& boxes_;
};

QFont buttonFont() {
    return ui::designFont(QLatin1String(ui::kArial), 12, true);
}

}  // namespace

WindowExportFile::WindowExportFile() : Procedure(QLatin1String(runtime::names::WindowExportFile)) {}

QString WindowExportFile::pathText() {
    // Linux paths have no short form to fall back on; the full path is shown, cut like any.
    return QString::fromStdString(exportPathText(QDir::currentPath().toStdString()));
}

bool WindowExportFile::prepare() {
    // The table is a file of this thread's own, opened (and made, when missing) through its
    // use counter like the roster.
    data::ExportFileSlot& table = thread().files().exportFile();
    exportTable(table);
    // A table that cannot be opened has been told about; the window has nothing to offer then.
    exportFileUsed_ = data::useFileOrTell(table);
    return exportFileUsed_;
}

QWidget* WindowExportFile::createWindow() {
    auto* window = new QWidget;
    window->setObjectName(name());
    window->setWindowTitle(kTitle);
    window->setWindowIcon(ui::icon(QStringLiteral("VLMORA.ICO")));
    window->setAccessibleName(kTitle);
    // Designed without a font of its own: the system font's units.
    window->setFont(ui::systemFont());
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(226, 62)));
    const QColor face = window->palette().color(QPalette::Window);
    const QColor text = window->palette().color(QPalette::WindowText);

    QFrame* pathPanel = ui::makePanel(window, face, true);
    pathPanel->setObjectName(QStringLiteral("pathPanel"));
    pathPanel->setAccessibleName(QStringLiteral("Export file"));
    ui::placeAt(pathPanel, units, 3, 4, 221, 31);

    QLabel* introduction = ui::makeString(window, kIntroduction, window->font(), text);
    introduction->setObjectName(QStringLiteral("introduction"));
    introduction->adjustSize();
    introduction->move(units.toPixels(QPoint(14, 8)));

    QLabel* path =
        ui::makeString(window, pathText(), ui::designFont(QLatin1String(ui::kArial), 10, true),
                       text, Qt::AlignCenter);
    path->setObjectName(QStringLiteral("exportPath"));
    path->setAccessibleName(QStringLiteral("Export file path"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::placeAt(path, units, 5, 23, 216, 10);

    QFrame* buttonPanel = ui::makePanel(window, face, true);
    buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    buttonPanel->setAccessibleName(QStringLiteral("Export commands"));
    ui::placeAt(buttonPanel, units, 3, 38, 220, 23);

    exportButton_ = makeDesignedButton(window, QStringLiteral("Export File"), buttonFont(),
                                       QStringLiteral("EXPORT.ICO"));
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    ui::placeAt(exportButton_, units, 6, 41, 69, 17);
    fitIconToButton(exportButton_);
    connect(exportButton_, &QPushButton::clicked, this, &WindowExportFile::exportAndClose);

    // Never shown: F1 is the way to this window's help.
    QPushButton* help = makeDesignedButton(window, QStringLiteral("Help"), buttonFont());
    help->setObjectName(QStringLiteral("helpButton"));
    setButtonTextColor(help, Qt::yellow);
    help->setToolTip(QStringLiteral("Display on-line help"));
    help->setStatusTip(QStringLiteral("Display on-line help"));
    ui::placeAt(help, units, 98, 40, 23, 17);
    help->hide();
    connect(help, &QPushButton::clicked, window, [window] { ui::HelpViewer::showHelpFor(window); });

    QPushButton* cancel = makeDesignedButton(window, QStringLiteral("Cancel"), buttonFont(),
                                             QStringLiteral("CROSS.ICO"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonTextColor(cancel, Qt::red);
    cancel->setToolTip(QStringLiteral("Exit window"));
    cancel->setStatusTip(QStringLiteral("Exit window "));
    ui::placeAt(cancel, units, 151, 41, 69, 17);
    fitIconToButton(cancel);
    connect(cancel, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    setDialogButtons(nullptr, cancel);

    ui::HelpViewer::setHelpKeyword(window, kHelpKeyword);
    return window;
}

void WindowExportFile::beforeShow() {
    // A window of fixed size in the frame: it can be moved, minimised and closed, not resized.
    if (auto* document = qobject_cast<QMdiSubWindow*>(window())) {
        document->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    }
}

void WindowExportFile::onWindowOpened() {
    if (exportButton_) {
        exportButton_->setFocus(Qt::OtherFocusReason);
    }
}

void WindowExportFile::exportAndClose() {
    data::ExportFileSlot& table = thread().files().exportFile();
    {
        BusyCursor busy;
        exportRoster(slot(data::FileId::Roster).file, exportTable(table), table.record);
    }
    // Done or not, the window has nothing more to offer: a failure was told already.
    postCloseRequest();
}

void WindowExportFile::onClosing() {
    if (exportFileUsed_) {
        data::releaseFile(thread().files().exportFile());
        exportFileUsed_ = false;
    }
}

}  // namespace velmora::exchange
