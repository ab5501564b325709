/*
 * Copies the whole roster between the process's store and a second store opened on a folder, and
 * turns the outcome into a text for the user. Both directions run through one helper, which shows
 * the progress window and differs only in whether the target's records may be replaced. Each
 * caller then switches on the outcome: a success, a cancel and a mismatch return from their own
 * case, and what is left breaks out to a general text with the store's error. The count of other
 * programs is a separate question, asked of the server alone.
 */
#include "exchange/club_roster_backup.h"

#include <QDir>
#include <QWidget>

#include <algorithm>

#include "data/roster_copy.h"
#include "data/server_store.h"
#include "data/store.h"
#include "exchange/progress_window.h"

namespace velmora::exchange {
namespace {

QString errorText(const data::ErrorState& error) {
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(error.text)).arg(error.code);
}

// Runs the copy behind a progress window whose Cancel stops it.
data::RosterCopy copyWithProgress(QWidget* over, const QString& what, data::Store& from,
                                  data::Store& to, bool toServer) {
    // Declared before `options`, whose callback holds a reference to it. The window is gone once
    // this returns, so the callers word their texts with no progress window open.
    ProgressWindow progress(over, what);
    data::RosterCopyOptions options;
    // The staging folder is new and empty; the server's roster is the one to be replaced, but
    // not a file that the backup lacks, as a restore into a folder leaves it alone.
    options.replace = toServer;
    options.keepFilesNotSent = toServer;
    // Returning what advance returns is how Cancel reaches the copy. 50 of 200 done gives 25
    // percent; a total of 0 is taken as 1, so that an empty roster does not divide by zero.
    options.progress = [&progress](int64_t done, int64_t total) {
        return progress.advance(static_cast<int>(done * 100 / std::max<int64_t>(total, 1)));
    };
    return data::copyRoster(from, to, options);
}

// `at` is the index of the file the copy names in a mismatch. The label is passed with its length,
// so it need not end in a null character.
QString fileName(const data::RosterCopy& copy) {
    return QString::fromLatin1(copy.files[copy.at].def->label.data(),
                               static_cast<int>(copy.files[copy.at].def->label.size()));
}

}  // namespace

QString clubRosterName() {
    return QString::fromStdString(data::Store::instance().homeName());
}

// QTemporaryDir replaces the six X's with characters of its own, so two backups at once get
// different folders.
ClubRosterStaging::ClubRosterStaging()
    : dir_(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-roster-XXXXXX"))) {}

bool copyClubRosterToFolder(QWidget* over, const QString& folder, QString* why) {
    data::Store staged(QDir(folder).absolutePath().toStdString());
    const data::RosterCopy copy = copyWithProgress(over, QStringLiteral("Copying the Club Roster"),
                                                   data::Store::instance(), staged, false);
    switch (copy.outcome) {
        case data::CopyOutcome::Copied:
            return true;
        // An empty `why` is the caller's only sign that the user cancelled and that there is no
        // failure to report.
        case data::CopyOutcome::Cancelled:
            why->clear();
            return false;
        case data::CopyOutcome::Mismatch:
            *why = QStringLiteral(
                       "The club roster on %1 changed while it was copied (%2).  Nothing was "
                       "backed up; try again.")
                       .arg(clubRosterName(), fileName(copy));
            return false;
        case data::CopyOutcome::TargetHoldsRecords:
        case data::CopyOutcome::Failed:
            break;
    }
    *why = QStringLiteral(
               "The club roster on %1 could not be copied for the backup: %2.  "
               "Nothing was backed up.")
               .arg(clubRosterName(), errorText(copy.error));
    return false;
}

bool copyFolderToClubRoster(QWidget* over, const QString& folder, QString* told) {
    const QString roster = clubRosterName();
    data::Store staged(QDir(folder).absolutePath().toStdString());
    const data::RosterCopy copy = copyWithProgress(
        over, QStringLiteral("Restoring the Club Roster"), staged, data::Store::instance(), true);
    // Put together ahead of the switch because every ending except Copied closes its text with it.
    const QString asItWas = QStringLiteral("The club roster on %1 is as it was.").arg(roster);
    switch (copy.outcome) {
        case data::CopyOutcome::Copied: {
            // The files are indexed by FileId. When the backup had no model file nothing was sent
            // for it, and the text says the models were kept instead of giving a count.
            const data::FileCopy& models = copy.files[static_cast<int>(data::FileId::Roster)];
            *told =
                QStringLiteral("The club roster on %1 was restored from the backup: %2.")
                    .arg(roster, models.sent ? QStringLiteral("%1 models").arg(models.tally.records)
                                             : QStringLiteral("its models were kept"));
            return true;
        }
        case data::CopyOutcome::Cancelled:
            *told = QStringLiteral("The restore was cancelled.  ") + asItWas;
            return false;
        case data::CopyOutcome::Mismatch:
            *told = QStringLiteral("%1 did not arrive on the server as the backup holds it.  ")
                        .arg(fileName(copy)) +
                    asItWas;
            return false;
        case data::CopyOutcome::TargetHoldsRecords:
        case data::CopyOutcome::Failed:
            break;
    }
    *told = QStringLiteral("The backup could not be copied to the server: %1.  ")
                .arg(errorText(copy.error)) +
            asItWas;
    return false;
}

int otherProgramsOnClubRoster(QString* why) {
    data::ServerStore* server = data::Store::instance().server();
    int others = 0;
    // A store that is not on a server has nobody to ask about: the answer is 0, and `why` is left
    // untouched.
    if (!server) {
        return 0;
    }
    if (server->otherPrograms(&others) != data::NoError) {
        *why = QStringLiteral(
                   "The server could not tell who has the club roster on %1 open: "
                   "%2.  Nothing was restored.")
                   .arg(clubRosterName(), errorText(data::lastError()));
        return -1;
    }
    return others;
}

}  // namespace velmora::exchange
