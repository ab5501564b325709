/*
 * Builds the warning window and carries out the jobs behind its buttons. Whether the store has a
 * server decides, when the window is built and again at each click, between the data folder and
 * the club roster. A folder backup is started detached and forgotten; the other three jobs go
 * through runArchiver, which does not block, and finish in archiverEnded. Meanwhile archiver_
 * marks the job as running, waiting_ says which one it is and staging_ holds a roster job's
 * private folder. Both restores have the data folder let go first and taken back at the end.
 */
#include "exchange/backup_window.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "data/codepage.h"
#include "data/message_boxes.h"
#include "data/store.h"
#include "exchange/archiver.h"
#include "exchange/club_roster_backup.h"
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

// The window is 144 wide, so a left edge of 27 and a width of 90 leave 27 on the right and centre
// the button.
ui::ControlDesign command(const char* name, const char* text, ui::FontDesign font, const char* icon,
                          int y) {
    return {.kind = Kind::Button,
            .name = name,
            .at = {27, y, 90, 20},
            .text = text,
            .font = font,
            .icon = icon};
}

// createWindow finds the three command buttons by the names given here, so a name must change in
// both places.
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

// Below the buttons, what the buttons do with a roster that is not in a folder.
const ui::WindowDesign& clubRosterDesign() {
    static const ui::WindowDesign design = [] {
        // Starts from a copy of the plain design, so a change to that one shows here too.
        ui::WindowDesign d = warningDesign();
        // The last button ends at 104 + 20 = 124; the added text runs from 128 to 172, which
        // leaves 4 below it.
        d.height = 176;
        d.controls.push_back({.kind = Kind::Text,
                              .name = "clubRosterText",
                              .at = {8, 128, 128, 44},
                              .font = {kTimesNewRoman, 10}});
        return d;
    }();
    return design;
}

std::string toMessageText(const QString& text) {
    // Message texts are single-byte, as the record files' are.
    const std::string utf8 = text.toStdString();
    // When the conversion gives no value, the UTF-8 bytes are passed on as they are, so that the
    // message still appears.
    return data::utf8ToCp1252(utf8).value_or(utf8);
}

bool onServer() {
    return data::Store::instance().server() != nullptr;
}

}  // namespace

warning::warning() : Procedure(QLatin1String(runtime::names::warning)) {}

// Defined here because the header only declares ClubRosterStaging, and the unique_ptr needs the
// complete type to delete it.
warning::~warning() = default;

QWidget* warning::createWindow() {
    built_ = ui::buildWindow(onServer() ? clubRosterDesign() : warningDesign());
    // The label exists only in the club roster design, so this test must agree with the choice of
    // design above.
    if (onServer()) {
        auto* text = built_.require<QLabel>("clubRosterText");
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setText(QStringLiteral("This backs up the club roster on %1: it is copied to a "
                                     "private folder, which the archiver backs up.  A restore "
                                     "copies a backup to the server in one change, all of it "
                                     "or nothing.")
                          .arg(clubRosterName()));
    }
    auto* backup = built_.require<QPushButton>("backupButton");
    auto* restoring = built_.require<QPushButton>("restoreButton");
    auto* close = built_.require<QPushButton>("closeButton");
    // showWaiting disables everything in this list, Close included.
    buttons_ = {backup, restoring, close};
    connect(backup, &QPushButton::clicked, this,
            [this] { onServer() ? backupClubRoster() : startAndStay({}); });
    connect(restoring, &QPushButton::clicked, this,
            [this] { onServer() ? restoreClubRoster() : restore(); });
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

// archiver_ stays null here, so the buttons remain enabled and the window may be closed while that
// archiver still runs.
void warning::startAndStay(const QStringList& arguments) {
    // An archiver that cannot be started is not reported: the window simply stays as it was.
    (void)startArchiver(arguments);
    refresh();
}

const ui::WindowDesign& backupWindowDesign() {
    return warningDesign();
}

const ui::WindowDesign& clubRosterBackupWindowDesign() {
    return clubRosterDesign();
}

// Order matters: the windows must agree to close before the store releases the folder, and both
// come before the archiver starts.
void warning::restore() {
    if (archiver_) {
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
    // The empty folder means the data folder. If no archiver is found, runArchiver goes straight
    // to archiverEnded, which has the data folder taken back.
    runArchiver(Waiting::FolderRestore, {QLatin1String(ArchiverRestore)}, {});
}

void warning::backupClubRoster() {
    // Without an archiver nothing shows, as with a folder, and nothing is copied for it.
    if (archiver_ || !archiverAvailable()) {
        refresh();
        return;
    }
    // Kept in a local until the copy has succeeded: an early return destroys it and leaves
    // staging_ null.
    std::unique_ptr<ClubRosterStaging> staging = newStaging(false);
    if (!staging) {
        return;
    }
    QString why;
    if (!copyClubRosterToFolder(content(), staging->path(), &why)) {
        // A failure without a reason ends the job silently.
        if (!why.isEmpty()) {
            tell(why);
        }
        return;
    }
    // Must become the member before the archiver starts: the folder has to outlive this method,
    // and archiverEnded releases it.
    staging_ = std::move(staging);
    runArchiver(Waiting::RosterBackup, {QStringLiteral("--club-roster"), clubRosterName()},
                staging_->path());
}

// What can refuse the restore comes first: no archiver, other programs on the roster, no private
// folder. Only then are this program's windows asked to close, so they are not closed for a
// restore that could not begin.
void warning::restoreClubRoster() {
    if (archiver_ || !archiverAvailable()) {
        refresh();
        return;
    }
    if (!othersHaveLeftClubRoster()) {
        return;
    }
    std::unique_ptr<ClubRosterStaging> staging = newStaging(true);
    if (!staging) {
        return;
    }
    runtime::DataFolderHolder* holder = runtime::dataFolderHolder();
    if (holder && !holder->letGoOfDataFolder()) {
        refresh();
        return;
    }
    staging_ = std::move(staging);
    runArchiver(Waiting::RosterRestore,
                {QLatin1String(ArchiverRestore), QStringLiteral("--club-roster"), clubRosterName()},
                staging_->path());
}

std::unique_ptr<ClubRosterStaging> warning::newStaging(bool forRestore) const {
    auto staging = std::make_unique<ClubRosterStaging>();
    if (staging->valid()) {
        return staging;
    }
    // Passing all values in one arg() call fills the places in a single pass, so a percent sign
    // and digit inside the problem text is not taken for a place.
    tell(QStringLiteral("No private folder could be made for the %1: %2.  Nothing was %3.")
             .arg(forRestore ? QStringLiteral("restore") : QStringLiteral("backup"),
                  staging->problem(),
                  forRestore ? QStringLiteral("restored") : QStringLiteral("backed up")));
    return nullptr;
}

// Counts afresh after every Retry: with 2 others open it asks, and once both are closed the next
// count of 0 returns true.
bool warning::othersHaveLeftClubRoster() {
    for (;;) {
        QString why;
        const int others = otherProgramsOnClubRoster(&why);
        // A negative count means that the others could not be counted. It must not pass for zero,
        // so the reason is shown and the job given up.
        if (others < 0) {
            tell(why);
            return false;
        }
        if (others == 0) {
            return true;
        }
        const QString who = others == 1
                                ? QStringLiteral("1 other Velmora program has")
                                : QStringLiteral("%1 other Velmora programs have").arg(others);
        data::MessageBox box;
        box.caption = "Backup/Restore";
        box.buttons = data::ButtonRetry | data::ButtonCancel;
        box.defaultButton = data::ButtonRetry;
        box.text = toMessageText(
            QStringLiteral("%1 the club roster on %2 open (the program or velmora-data, on this "
                           "or another station).\n\nClose every one, then press Retry.")
                .arg(who, clubRosterName()));
        // Anything but Retry gives up, however the box was closed.
        if (data::messageBoxes().show(box) != data::ButtonRetry) {
            return false;
        }
    }
}

void warning::runArchiver(Waiting waiting, const QStringList& arguments, const QString& folder) {
    auto* archiver = new QProcess(this);
    // Both members are set before the start, because archiverEnded ignores a call while archiver_
    // is null and showWaiting reads waiting_.
    archiver_ = archiver;
    waiting_ = waiting;
    connect(archiver, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // A crash counts as failure whatever its code, so a roster is not copied to the server
        // from a restore that broke off.
        archiverEnded(status == QProcess::NormalExit && code == 0);
    });
    connect(archiver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here, since no finished signal follows it. After a crash
        // finished comes as well and ends the job.
        if (error == QProcess::FailedToStart) {
            archiverEnded(false);
        }
    });
    // Without an archiver the process was never started and sends no signal, so the job is ended
    // by hand.
    if (!startArchiver(*archiver, arguments, folder)) {
        archiverEnded(false);
        return;
    }
    showWaiting(true);
}

void warning::archiverEnded(bool succeeded) {
    // Makes a second report of the same end harmless: the first one has cleared archiver_.
    if (!archiver_) {
        return;
    }
    // Deleted later, not now, because this may be running inside one of the process's own signals.
    archiver_->deleteLater();
    archiver_ = nullptr;
    showWaiting(false);
    // waiting_ still names the job that ended. If the archiver failed, nothing is copied to the
    // server and no message is shown.
    if (waiting_ == Waiting::RosterRestore && succeeded) {
        // Others may have come while the archiver ran: the roster is not replaced under them.
        QString told;
        bool restored = false;
        if (othersHaveLeftClubRoster()) {
            restored = copyFolderToClubRoster(content(), staging_->path(), &told);
        } else {
            told = QStringLiteral("Nothing was restored.  The club roster on %1 is as it was.")
                       .arg(clubRosterName());
        }
        tell(told, restored ? data::MessageIcon::None : data::MessageIcon::Exclamation);
    }
    // Only after the copy to the server, which reads from this folder. It is released on failure
    // as well; for a folder restore it is already null.
    staging_.reset();
    // On the restored files, or on the old ones when nothing was restored.
    if (waiting_ != Waiting::RosterBackup) {
        if (runtime::DataFolderHolder* holder = runtime::dataFolderHolder()) {
            holder->takeDataFolderBack();
        }
    }
    refresh();
}

void warning::tell(const QString& text, data::MessageIcon icon) const {
    data::MessageBox box;
    box.caption = "Backup/Restore";
    box.icon = icon;
    box.text = toMessageText(text);
    data::messageBoxes().show(box);
}

void warning::showWaiting(bool waiting) {
    for (QPushButton* button : buttons_) {
        button->setEnabled(!waiting);
    }
    // Stays empty when the wait is over, which replaces the waiting text.
    QString status;
    if (waiting) {
        switch (waiting_) {
            case Waiting::FolderRestore:
                status = QStringLiteral("Waiting for the restore of the data files to end");
                break;
            case Waiting::RosterBackup:
                status = QStringLiteral("Waiting for the backup of the club roster to end");
                break;
            case Waiting::RosterRestore:
                status = QStringLiteral("Waiting for the restore of the club roster to end");
                break;
        }
    }
    runtime::showWindowStatusText(content(), status);
}

bool warning::closingCheck() {
    // The files, or the copy of the roster, come back or go once the archiver has ended.
    if (archiver_) {
        QApplication::beep();
        return false;
    }
    return true;
}

}  // namespace velmora::exchange
