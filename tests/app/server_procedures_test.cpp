// The program on a roster on a database server offers what it offers on a folder, the backup
// and restore included (through a copy of the roster in a folder), and a server out of reach
// at the start is told and ends the start as failed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/club_rosters.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "data/store.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"

namespace velmora::app {
namespace {

// Before the process's store is first used: nothing listens in a folder that is not there.
[[maybe_unused]] const bool onServer = [] {
    data::Store::setServer({"host=/nonexistent port=5432", "velmora"});
    return true;
}();
[[maybe_unused]] runtime::testing::AppEnvironment* const environment =
    runtime::testing::registerAppEnvironment();

TEST(ProgramOnServer, TheBackupAndTheRestAreOffered) {
    registerAllProcedures();
    const runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    EXPECT_TRUE(registry.contains(QLatin1String(runtime::names::warning)));
    EXPECT_TRUE(registry.contains(QLatin1String(runtime::names::WindowExportFile)));
}

TEST(ProgramOnServer, AServerOutOfReachAtTheStartIsToldAndTheStartFails) {
    const runtime::testing::AnsweredBoxes answered;
    const std::vector<std::string>& boxes = answered.texts();
    EXPECT_EQ(runProgram(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "File (RRUSER) could not be opened.  Error: Server Not Found (95).");
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_TRUE(recentClubRosters().empty()) << "a roster that did not open is not offered again";
}

}  // namespace
}  // namespace velmora::app
