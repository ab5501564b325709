/*
 * Lets the user name a roster on a server, or pick a recent one, and starts another program
 * process on it. A chosen list row is only copied into the two entries, and openAndClose() reads
 * nothing but those entries, whichever control set it off. The roster is checked, then started,
 * then remembered, and the window closes only when the start succeeded; otherwise it stays open
 * with what was typed.
 */
#include "app/club_roster_window.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/club_rosters.h"
#include "data/message_boxes.h"
#include "ui/fonts.h"
#include "ui/window_placement.h"

namespace velmora::app {

namespace {

// The text is for display only and is not parsed back: showRecent() finds the roster by row
// number.
QString shownAs(const ClubRoster& roster) {
    return roster.server + QStringLiteral("   (schema ") + roster.schema + QLatin1Char(')');
}

}  // namespace

const ui::WindowDesign& openClubRosterDesign() {
    using ui::Kind;
    // One static table, built on first use. The control names are the keys by which createWindow()
    // fetches the widgets, so a name changed here must be changed there too.
    static const ui::WindowDesign design{
        .name = kOpenClubRoster,
        .title = "Open Club Roster",
        .width = 250,
        .height = 156,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = "Open a club's roster on a database server in a window of its own",
        .style = ui::WindowStyle::Dialog,
        .controls = {
            {.kind = Kind::Text,
             .name = "introduction",
             .at = {6, 6, 238, 10},
             .text = "The roster opens in a program window of its own."},
            {.kind = Kind::Prompt, .name = "serverPrompt", .at = {6, 23}, .text = "&Server:"},
            {.kind = Kind::Entry,
             .name = "serverEntry",
             .at = {40, 21, 204, 12},
             .picture = "@s255",
             .message = "A connection string or URI; the password stays in ~/.pgpass"},
            {.kind = Kind::Prompt, .name = "schemaPrompt", .at = {6, 39}, .text = "S&chema:"},
            {.kind = Kind::Entry,
             .name = "schemaEntry",
             .at = {40, 37, 80, 12},
             .picture = "@s48",
             .message = "The schema that holds the roster's tables"},
            {.kind = Kind::Prompt,
             .name = "recentPrompt",
             .at = {6, 55},
             .text = "&Recent club rosters:"},
            {.kind = Kind::List,
             .name = "recentList",
             .at = {6, 65, 238, 64},
             .message = "Choose a roster opened before; Enter opens it",
             .accessibleName = "Recent club rosters"},
            {.kind = Kind::Button,
             .name = "openButton",
             .at = {128, 134, 56, 16},
             .text = "&Open",
             .isDefault = true,
             .message = "Open the roster in a program window of its own"},
            {.kind = Kind::Button,
             .name = "cancelButton",
             .at = {188, 134, 56, 16},
             .text = "Cancel",
             .tip = "Exit window",
             .message = "Exit window "},
        }};
    return design;
}

OpenClubRosterWindow::OpenClubRosterWindow() : Procedure(QLatin1String(kOpenClubRoster)) {}

QWidget* OpenClubRosterWindow::createWindow() {
    built_ = ui::buildWindow(openClubRosterDesign());
    serverEntry_ = built_.require<QLineEdit>("serverEntry");
    schemaEntry_ = built_.require<QLineEdit>("schemaEntry");
    // A new user can leave the schema alone; choosing a recent roster overwrites it.
    schemaEntry_->setText(QLatin1String(kDefaultClubSchema));
    recentList_ = built_.require<QListWidget>("recentList");
    // Rows are added in the order of recentClubRosters(), most recent first, since showRecent()
    // uses the row as an index into that same list. Filling comes before the signals are
    // connected, so it does not touch the entries.
    for (const ClubRoster& roster : recentClubRosters()) {
        recentList_->addItem(shownAs(roster));
    }
    connect(recentList_, &QListWidget::currentRowChanged, this, &OpenClubRosterWindow::showRecent);
    connect(recentList_, &QListWidget::itemActivated, this, &OpenClubRosterWindow::openAndClose);
    auto* open = built_.require<QPushButton>("openButton");
    connect(open, &QPushButton::clicked, this, &OpenClubRosterWindow::openAndClose);
    auto* cancel = built_.require<QPushButton>("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    setDialogButtons(open, cancel);
    return built_.window();
}

void OpenClubRosterWindow::beforeShow() {
    ui::centreOverFrame(content());
}

void OpenClubRosterWindow::onWindowOpened() {
    // Starts the user in the server entry, the one field that has no default.
    serverEntry_->setFocus(Qt::OtherFocusReason);
}

void OpenClubRosterWindow::showRecent(int row) {
    const std::vector<ClubRoster> recent = recentClubRosters();
    // Qt reports row -1 when no row is current. The list is read afresh from the settings, so the
    // upper bound is checked as well before indexing.
    if (row < 0 || row >= static_cast<int>(recent.size())) {
        return;
    }
    serverEntry_->setText(recent[static_cast<size_t>(row)].server);
    schemaEntry_->setText(recent[static_cast<size_t>(row)].schema);
}

void OpenClubRosterWindow::tell(const QString& text) const {
    data::MessageBox box;
    box.caption = "Open Club Roster";
    box.icon = data::MessageIcon::Exclamation;
    box.text = text.toStdString();
    data::messageBoxes().show(box);
}

void OpenClubRosterWindow::openAndClose() {
    // Trimmed once here, so the check, the new process and the settings file get the same text.
    const ClubRoster roster{serverEntry_->text().trimmed(), schemaEntry_->text().trimmed()};
    if (const QString refusal = clubRosterRefusal(roster); !refusal.isEmpty()) {
        tell(refusal);
        // Finds the entry to correct by asking again with a schema known to be good. With
        // "host=club-pc" and the schema "Club" the second check passes, so the schema is at fault;
        // with an empty server it fails again, and the focus goes to the server entry.
        const bool schemaAtFault = clubRosterRefusal({roster.server, kDefaultClubSchema}).isEmpty();
        (schemaAtFault ? schemaEntry_ : serverEntry_)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // True means only that the process started; whether it reaches the server is not known here.
    if (!programStarter()(clubRosterArguments(roster))) {
        tell(
            QStringLiteral("The program could not be started on that server.  Nothing was "
                           "remembered; try again."));
        return;
    }
    // Comes after the start, so a roster whose program did not start takes no place in the recent
    // list.
    rememberClubRoster(roster);
    postCloseRequest();
}

}  // namespace velmora::app
