#include "exchange/export_window.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "exchange/busy_cursor.h"
#include "exchange/fixed_size_document.h"
#include "exchange/roster_export.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"

namespace velmora::exchange {

namespace {

using ui::Kind;

constexpr ui::FontDesign kButtonFont{ui::kArial, 12, true};

// Designed without a font of its own: the system font's units.
const ui::WindowDesign& exportDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::WindowExportFile,
        .title = "Velmora Data Export Information",
        .width = 226,
        .height = 62,
        .icon = "VLMORA.ICO",
        .helpKeyword = "Exporting Data",
        .controls =
            {
                {.kind = Kind::Panel,
                 .name = "pathPanel",
                 .at = {3, 4, 221, 31},
                 .accessibleName = "Export file"},
                {.kind = Kind::Text,
                 .name = "introduction",
                 .at = {14, 8},
                 .text = "The Velmora Roster data will be exported to the following file:"},
                // The path is put in when the window opens.
                {.kind = Kind::Text,
                 .name = "exportPath",
                 .at = {5, 23, 216, 10},
                 .font = {ui::kArial, 10, true},
                 .align = ui::Align::Centre,
                 .picture = "@s90",
                 .accessibleName = "Export file path"},
                {.kind = Kind::Panel,
                 .name = "buttonPanel",
                 .at = {3, 38, 220, 23},
                 .accessibleName = "Export commands"},
                {.kind = Kind::Button,
                 .name = "exportButton",
                 .at = {6, 41, 69, 17},
                 .text = "Export File",
                 .font = kButtonFont,
                 .icon = "EXPORT.ICO"},
                // Never shown: F1 is the way to this window's help.
                {.kind = Kind::Button,
                 .name = "helpButton",
                 .at = {98, 40, 23, 17},
                 .text = "Help",
                 .font = kButtonFont,
                 .color = 0xFFFF00,
                 .hidden = true,
                 .tip = "Display on-line help",
                 .message = "Display on-line help"},
                {.kind = Kind::Button,
                 .name = "cancelButton",
                 .at = {151, 41, 69, 17},
                 .text = "Cancel",
                 .font = kButtonFont,
                 .color = 0xFF0000,
                 .icon = "CROSS.ICO",
                 .tip = "Exit window",
                 .message = "Exit window "},
            },
    };
    return design;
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
    built_ = ui::buildWindow(exportDesign());
    QWidget* window = built_.window();

    auto* path = built_.require<QLabel>("exportPath");
    path->setText(pathText());
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    exportButton_ = built_.require<QPushButton>("exportButton");
    connect(exportButton_, &QPushButton::clicked, this, &WindowExportFile::exportAndClose);
    connect(built_.require<QPushButton>("helpButton"), &QPushButton::clicked, window,
            [window] { ui::HelpViewer::showHelpFor(window); });
    auto* cancel = built_.require<QPushButton>("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    setDialogButtons(nullptr, cancel);
    return window;
}

void WindowExportFile::beforeShow() {
    keepFixedSizeInTheFrame(window());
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

const ui::WindowDesign& exportWindowDesign() {
    return exportDesign();
}

}  // namespace velmora::exchange
