/*
 * Keeps a short list of server rosters in numbered slots of the settings file and builds the
 * command line that opens one in a new process. clubRosterRefusal() is the gate for both uses: the
 * window asks it before starting a program, and rememberClubRoster() asks it again before writing.
 * The process start goes through a replaceable function, so tests can run without starting a
 * program.
 */
#include "app/club_rosters.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include "data/server_link.h"
#include "ui/profile_file.h"
#include "ui/window_positions.h"

namespace velmora::app {

namespace {

constexpr char kSection[] = "ClubRosters";

QString settingsPath() {
    return ui::settingsFilePath(QLatin1String(ui::kSettingsFileName));
}

// Slots count from 1, so the most recent roster is under Server1 and Schema1.
QString serverKey(int n) {
    return QStringLiteral("Server%1").arg(n);
}

QString schemaKey(int n) {
    return QStringLiteral("Schema%1").arg(n);
}

// "password=..." among the keywords, "user:secret@" or "?password=" in a URI.
bool holdsPassword(const QString& server) {
    // The start of the text or a space must come before the word, and spaces may follow it, so
    // "host=club-pc password = x" is caught.
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriUserPassword(
        QStringLiteral("^postgres(ql)?://[^/@?]*:[^/@?]*@"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriParameter(QStringLiteral("[?&]password="),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString text = server.trimmed();
    return text.contains(keyword) || text.contains(uriUserPassword) || text.contains(uriParameter);
}

bool startProcess(const QStringList& arguments) {
    // Runs this same executable again, detached, so the new program goes on when this one ends.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

ProgramStarter& starterSlot() {
    // Holds the starter for the whole process; being a local static, it is set up on first use.
    static ProgramStarter starter = startProcess;
    return starter;
}

}  // namespace

std::vector<ClubRoster> recentClubRosters() {
    const ui::ProfileFile profile = ui::ProfileFile::read(settingsPath());
    const QString section = QLatin1String(kSection);
    std::vector<ClubRoster> rosters;
    for (int n = 1; n <= kRecentClubRosters; ++n) {
        ClubRoster roster{profile.value(section, serverKey(n)),
                          profile.value(section, schemaKey(n))};
        // The first slot without a server ends the list, so a gap would hide the slots after it;
        // rememberClubRoster() therefore fills them without gaps.
        if (roster.server.isEmpty()) {
            break;
        }
        if (roster.schema.isEmpty()) {
            roster.schema = QLatin1String(kDefaultClubSchema);
        }
        rosters.push_back(roster);
    }
    return rosters;
}

void rememberClubRoster(const ClubRoster& roster) {
    if (!clubRosterRefusal(roster).isEmpty()) {
        return;
    }
    const ClubRoster cleaned{roster.server.trimmed(), roster.schema.trimmed()};
    std::vector<ClubRoster> rosters{cleaned};
    for (const ClubRoster& earlier : recentClubRosters()) {
        // With eight rosters stored and a new one added, the first seven follow it and the eighth
        // drops out. If the roster was already stored, its old entry is skipped and the others
        // keep their order.
        if (earlier != cleaned && static_cast<int>(rosters.size()) < kRecentClubRosters) {
            rosters.push_back(earlier);
        }
    }
    const QString path = settingsPath();
    ui::ProfileFile profile = ui::ProfileFile::read(path);
    const QString section = QLatin1String(kSection);
    for (int n = 1; n <= kRecentClubRosters; ++n) {
        // Every slot is written, not just the used ones: with three rosters, slots 4 to 8 get null
        // strings, so entries from a longer list do not linger.
        const bool kept = n <= static_cast<int>(rosters.size());
        profile.setValue(section, serverKey(n), kept ? rosters[n - 1].server : QString());
        profile.setValue(section, schemaKey(n), kept ? rosters[n - 1].schema : QString());
    }
    profile.write(path);
}

// The checks run in order and the first that fails gives the message, so the schema is looked at
// only when the server text has passed. Both fields are trimmed for the check; a caller that uses
// the roster has to trim them too.
QString clubRosterRefusal(const ClubRoster& roster) {
    const QString server = roster.server.trimmed();
    if (server.isEmpty()) {
        return QStringLiteral(
            "Name the server: a connection string such as "
            "\"host=club-pc dbname=velmora\" or a URI such as "
            "\"postgresql://club-pc/velmora\".");
    }
    if (server.contains(QLatin1Char('\n')) || server.contains(QLatin1Char('\r'))) {
        return QStringLiteral("The connection string must be on one line.");
    }
    if (holdsPassword(server)) {
        return QStringLiteral(
            "The connection string holds a password.  Velmora does not keep "
            "passwords: put it in ~/.pgpass or the service file, and leave "
            "it out of the connection string.");
    }
    if (!data::validSchemaName(roster.schema.trimmed().toStdString())) {
        return QStringLiteral(
                   "The schema name \"%1\" cannot be used: it must start with a "
                   "lower-case letter or an underscore and hold only lower-case "
                   "letters, digits and underscores, at most 48 of them.")
            .arg(roster.schema.trimmed());
    }
    return {};
}

QStringList clubRosterArguments(const ClubRoster& roster) {
    // Option and value are separate arguments, so a connection string with spaces, such as
    // "host=club-pc dbname=velmora", arrives whole without quoting.
    return {QStringLiteral("--server"), roster.server.trimmed(), QStringLiteral("--schema"),
            roster.schema.trimmed()};
}

const ProgramStarter& programStarter() {
    return starterSlot();
}

void setProgramStarter(ProgramStarter starter) {
    // An empty function cannot be called, so it is replaced by the real starter and the slot
    // always holds something callable.
    starterSlot() = starter ? std::move(starter) : ProgramStarter(startProcess);
}

}  // namespace velmora::app
