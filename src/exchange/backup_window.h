#pragma once
// "Warning!": reminds the user to close every data window, then starts the archiver to back
// up or restore the data files.  Every press of "Backup Data Files" starts another archiver.
// A restore cannot replace the files under a program that has them open, this one included:
// "Restore Data Files" first closes the program's windows (asking about unsaved forms, as
// closing the program does) and its files, runs the archiver, waits for it to end, and then
// the frame opens its files again on what the archiver left.  Other programs on the folder
// still make the archiver wait.  On a club roster on a database server the archiver works on a
// private copy of the roster (club_roster_backup.h), and the window says so: a backup copies
// the roster there first and waits for the archiver before it removes the copy; a restore waits
// for the other programs on the roster to end, lets the archiver restore into such a folder,
// and copies that to the server in one change.  Called on the frame's own thread, so the frame
// waits until it closes; it always hands back "cancelled".
//
//     call("warning", 0, ...);   // from the frame

#include <QPointer>

#include <memory>

#include "data/message_boxes.h"
#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QProcess;
class QPushButton;

namespace velmora::exchange {

class ClubRosterStaging;

class warning : public runtime::Procedure {
    Q_OBJECT

  public:
    warning();
    ~warning() override;

  protected:
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    void beforeShow() override;
    // Not while the archiver restores: the files come back when it has ended.
    bool closingCheck() override;

  private:
    // What the window waits for the archiver to end for.
    enum class Waiting { FolderRestore, RosterBackup, RosterRestore };

    void startAndStay(const QStringList& arguments);
    void restore();
    void backupClubRoster();
    void restoreClubRoster();
    // Runs the archiver in `folder` (empty: the data folder) and waits for it to end.
    void runArchiver(Waiting waiting, const QStringList& arguments, const QString& folder);
    void archiverEnded(bool succeeded);
    // A private folder for the job; null, and the user told, when none could be made.
    std::unique_ptr<ClubRosterStaging> newStaging(bool forRestore) const;
    // Asks until no other program has the roster open; false when the user gave up.
    bool othersHaveLeftClubRoster();
    void tell(const QString& text, data::MessageIcon icon = data::MessageIcon::Exclamation) const;
    void showWaiting(bool waiting);

    ui::DesignedWindow built_;
    std::vector<QPushButton*> buttons_;  // backup, restore, close
    QPointer<QProcess> archiver_;
    Waiting waiting_ = Waiting::FolderRestore;
    std::unique_ptr<ClubRosterStaging> staging_;
};

// The window's table, for the checks every window design goes through; the second is the one
// on a club roster on a server.
const ui::WindowDesign& backupWindowDesign();
const ui::WindowDesign& clubRosterBackupWindowDesign();

}  // namespace velmora::exchange
