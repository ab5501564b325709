#include "exchange/backup_window.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>

#include "data/store.h"
#include "exchange/archiver.h"
#include "runtime/data_folder_holder.h"
#include "runtime/procedure_names.h"
#include "runtime/status_text.h"
#include "ui/fonts.h"
#include "ui/window_design.h"
#include "ui/window_placement.h"

namespace velmora::exchange {

namespace {

using ui::Kind;

using ui::kTimesNewRoman;

ui::ControlDesign command(const char* name, const char* text, ui::FontDesign font, const char* icon,
                          int y) {
    return {.kind = Kind::Button,
            .name = name,
            .at = {27, y, 90, 20},
            .text = text,
            .font = font,
            .icon = icon};
}

const ui::WindowDesign& warningDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::warning,
        .title = "Warning!",
        .width = 144,
        .height = 130,
        .font = {kTimesNewRoman, 12, true},
        .helpKeyword = "Backing Up/Restoring Data Files",
        .style = ui::WindowStyle::Dialog,
        .fill = 0xFFFF80,
        .controls =
            {
                {.kind = Kind::Picture,
                 .name = "stopImage",
                 .at = {64, 2, 15, 15},
                 .icon = "STOP.ICO",
                 .accessibleName = "Stop"},
                // Never shown; it only keeps the topic of this warning with the window.
                {.kind = Kind::Button,
                 .name = "helpButton",
                 .at = {87, 2},
                 .text = "help",
                 .hidden = true,
                 .helpKeyword = "Backup/Restore Warning"},
                {.kind = Kind::Text,
                 .name = "closeAllText",
                 .at = {14, 16},
                 .text = "Close ALL data display screens ",
                 .font = {kTimesNewRoman, 16}},
                {.kind = Kind::Text,
                 .name = "beforeText",
                 .at = {43, 27},
                 .text = "BEFORE",
                 .font = {kTimesNewRoman, 24},
                 .color = 0xFF0000},
                {.kind = Kind::Text,
                 .name = "backingUpText",
                 .at = {19, 44},
                 .text = "backing up or restoring files!",
                 .font = {kTimesNewRoman, 16}},
                command("backupButton", "Backup Data Files", {}, "ARCSAFE.ICO", 57),
                command("restoreButton", "Restore Data Files", {}, "ARCSAFE.ICO", 80),
                command("closeButton", "Cancel/Close", {kTimesNewRoman, 16, true}, "CROSS.ICO",
                        104),
            },
    };
    return design;
}

}  // namespace

warning::warning() : Procedure(QLatin1String(runtime::names::warning)) {}

QWidget* warning::createWindow() {
    built_ = ui::buildWindow(warningDesign());
    auto* backup = built_.require<QPushButton>("backupButton");
    auto* restoring = built_.require<QPushButton>("restoreButton");
    auto* close = built_.require<QPushButton>("closeButton");
    buttons_ = {backup, restoring, close};
    connect(backup, &QPushButton::clicked, this, [this] { startAndStay({}); });
    connect(restoring, &QPushButton::clicked, this, &warning::restore);
    connect(close, &QPushButton::clicked, this, [this] {
        setLocalResponse(runtime::ResponseCancelled);
        postCloseRequest();
    });
    setDialogButtons(nullptr, close);
    return built_.window();
}

void warning::beforeShow() {
    ui::centreOverFrame(content());
}

void warning::startAndStay(const QStringList& arguments) {
    // An archiver that cannot be started is not reported: the window simply stays as it was.
    (void)startArchiver(arguments);
    refresh();
}

const ui::WindowDesign& backupWindowDesign() {
    return warningDesign();
}

void warning::restore() {
    if (restoring_) {
        return;
    }
    runtime::DataFolderHolder* holder = runtime::dataFolderHolder();
    if (holder && !holder->letGoOfDataFolder()) {
        // A window kept the user in it: nothing is started, everything stays open.
        refresh();
        return;
    }
    // Nothing of ours has a data file open now: the archiver is not to count us.
    data::Store::instance().releaseFolder();
    auto* archiver = new QProcess(this);
    restoring_ = archiver;
    connect(archiver, &QProcess::finished, this, &warning::restoreEnded);
    connect(archiver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            restoreEnded();
        }
    });
    if (!startArchiver(*archiver, {QLatin1String(ArchiverRestore)})) {
        restoreEnded();
        return;
    }
    showRestoring(true);
}

void warning::restoreEnded() {
    if (!restoring_) {
        return;
    }
    restoring_->deleteLater();
    restoring_ = nullptr;
    showRestoring(false);
    // On the restored files, or on the old ones when nothing was restored.
    if (runtime::DataFolderHolder* holder = runtime::dataFolderHolder()) {
        holder->takeDataFolderBack();
    }
    refresh();
}

void warning::showRestoring(bool restoring) {
    for (QPushButton* button : buttons_) {
        button->setEnabled(!restoring);
    }
    runtime::showWindowStatusText(
        content(),
        restoring ? QStringLiteral("Waiting for the restore of the data files to end") : QString());
}

bool warning::closingCheck() {
    if (restoring_) {
        QApplication::beep();
        return false;
    }
    return true;
}

}  // namespace velmora::exchange
