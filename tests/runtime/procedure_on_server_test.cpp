// A procedure on a roster whose server cannot be reached: the user is told which file and why,
// the procedure gives up before its window, and the program goes on to try again next time.

#include <gtest/gtest.h>

#include <memory>

#include "data/file_opening.h"
#include "data/store.h"
#include "runtime/procedure.h"
#include "runtime/procedure_thread.h"
#include "runtime/runtime_test_support.h"
#include "support/scripted_message_boxes.h"

namespace velmora::runtime::testing {
namespace {

// Before the process's store is first used: nothing listens in a folder that is not there.
[[maybe_unused]] const bool onServer = [] {
    data::Store::setServer(
        {"host=/nonexistent-velmora-server port=5432 dbname=velmora", "velmora"});
    return true;
}();
[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

TEST(ProcedureOnServer, AFileTheServerCannotGiveIsToldTheWindowStaysShutAndTheNextTryAsksAgain) {
    test::ScriptedMessageBoxes boxes;
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto log = std::make_shared<TestWindow::Log>();
        auto browse = std::make_unique<TestWindow>(QStringLiteral("Browseroster"), log);
        browse->files = {data::FileId::Scales, data::FileId::Roster};
        Procedure::start(std::move(browse));
        settle();

        EXPECT_TRUE(boxes.halts().empty()) << "the program ended";
        ASSERT_EQ(boxes.shown().size(), attempt) << "every try connects again and tells";
        EXPECT_EQ(boxes.shown().back().caption, "File Access Error");
        EXPECT_EQ(boxes.shown().back().text,
                  "File (SCALES) could not be opened.  Error: Server Not Found (95).");
        EXPECT_EQ(log->threadAtEntry, 0) << "the procedure went on without its file";
        EXPECT_EQ(log->openedEvents, 0);
        EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0);
        EXPECT_EQ(data::sharedSlot(data::FileId::Scales).users, 0);
        EXPECT_EQ(data::sharedSlot(data::FileId::Roster).users, 0);
    }
}

}  // namespace
}  // namespace velmora::runtime::testing
