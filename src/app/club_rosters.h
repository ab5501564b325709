#pragma once
// The club rosters on database servers this user has opened, kept in the settings file most
// recent first, and the start of another program process on one of them: the store serves one
// home for a whole process, so a roster on another server gets a process of its own.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velmora::app {

struct ClubRoster {
    QString server;  // a libpq connection string or URI
    QString schema;
    bool operator==(const ClubRoster&) const = default;
};

inline constexpr int kRecentClubRosters = 8;
inline constexpr char kDefaultClubSchema[] = "velmora";

// Most recent first; at most kRecentClubRosters.
std::vector<ClubRoster> recentClubRosters();
// Puts `roster` first, drops an earlier entry of the same server and schema and the oldest
// beyond the limit.  Writes only what clubRosterRefusal() accepts.
void rememberClubRoster(const ClubRoster& roster);

// Why `roster` is not opened (and not remembered), or empty when it may be.  A password in the
// connection string would end up in the settings file and on the command line of the new
// process, where every user of the computer can read it.
QString clubRosterRefusal(const ClubRoster& roster);

// The arguments that start the program on `roster`.
QStringList clubRosterArguments(const ClubRoster& roster);

// Starts the program with these arguments as a process of its own; true when it started.
using ProgramStarter = std::function<bool(const QStringList& arguments)>;
const ProgramStarter& programStarter();
// For tests: a starter in place of the real one; an empty one puts the real one back.
void setProgramStarter(ProgramStarter starter);

}  // namespace velmora::app
