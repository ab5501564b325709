// The program started on a club's roster on the tests' server: a start that opened its frame
// puts the roster among the recent ones that File > Open Club Roster offers.

#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include <vector>

#include "app/club_rosters.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "runtime/runtime_test_support.h"
#include "support/server_schema.h"

namespace velmora::app {
namespace {

[[maybe_unused]] runtime::testing::AppEnvironment* const environment =
    runtime::testing::registerAppEnvironment();

TEST(ProgramOnTestServer, TheRosterItStartedOnIsAmongTheRecentOnes) {
    runtime::testing::removeSettings();
    const test::ServerSchema schema;
    const QString conninfo = QString::fromStdString(schema.conninfo());
    const QString schemaName = QString::fromStdString(schema.name());
    rememberClubRoster({QStringLiteral("host=other-club dbname=velmora"), schemaName});

    bool frameSeen = false;
    QTimer::singleShot(0, [&] {
        if (Main* frame = Main::instance()) {
            frameSeen = true;
            frame->menuAction(QStringLiteral("E&xit"))->trigger();
        }
    });
    EXPECT_EQ(runProgram({"velmora", "--server", conninfo, "--schema", schemaName}), 0);
    ASSERT_TRUE(frameSeen);

    const std::vector<ClubRoster> recent = recentClubRosters();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], (ClubRoster{conninfo, schemaName})) << "most recent first";
    EXPECT_EQ(recent[1].server, QStringLiteral("host=other-club dbname=velmora"));
}

}  // namespace
}  // namespace velmora::app
