#pragma once
// A club roster on a database server, backed up and restored by the archiver, which works on a
// data folder.  A backup copies the roster into a private folder of its own, which the archiver
// then backs up as it backs up any data folder; a restore lets the archiver restore a backup
// into such a folder, and then copies what that holds to the server in one change: the whole
// roster is replaced, or nothing is.
//
//     ClubRosterStaging staging;
//     if (copyClubRosterToFolder(window, staging.path(), &why)) ... run the archiver there ...
//     ... or, after the archiver restored into it:
//     if (copyFolderToClubRoster(window, staging.path(), &told)) ...

#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace velmora::exchange {

// "server club-pc, database velmora": the roster the process's store is on.
QString clubRosterName();

// A folder only this user may enter, for one backup or restore; removed with all it holds when
// it goes.
class ClubRosterStaging {
  public:
    ClubRosterStaging();
    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    // Why it could not be made.
    QString problem() const { return dir_.errorString(); }

  private:
    QTemporaryDir dir_;
};

// Copies the roster into the empty `folder` behind a progress window over `over` whose Cancel
// stops it.  False when it did not: `why` says what failed, or stays empty when the user
// cancelled.  Whatever it made in `folder` is then of no use.
bool copyClubRosterToFolder(QWidget* over, const QString& folder, QString* why);

// Replaces the roster by the data files `folder` holds, behind a progress window over `over`
// whose Cancel stops it; a file the folder lacks is left on the server as it is.  All of it
// lands, or nothing and the roster is as it was.  `told` is what to tell the user either way.
bool copyFolderToClubRoster(QWidget* over, const QString& folder, QString* told);

// How many other programs (the program or velmora-data, on any station) have the roster open;
// -1 when the server could not be asked, with the reason in `why`.
int otherProgramsOnClubRoster(QString* why);

}  // namespace velmora::exchange
