// A whole roster copied between a data folder and the test server: what arrives is what was
// sent, a copy that is refused or cancelled leaves the receiving side exactly as it was, and a
// copy from the server is of one moment of it.

#include "data/roster_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/server_schema.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::ServerSchema;
using velmora::test::TempDir;

namespace {

// Fills the roster with `models` models under `maker`, a railroad and the collector's record.
void fill(Store& store, int models, const std::string& maker) {
    for (const FileDef* def : dataFiles()) {
        DataFile file(def->id, store);
        if (file.open() == FileNotFoundErr) {
            ASSERT_EQ(file.create(), 0);
            ASSERT_EQ(file.open(), 0);
        }
        Record& r = file.record();
        int added = 0;
        switch (def->id) {
            case FileId::Roster:
                ASSERT_EQ(file.addBulk([&](Record& m) {
                    if (added == models)
                        return false;
                    m.clear();
                    m.setDecimal(roster::RECORDNUMBER, Decimal::fromInteger(++added));
                    m.setString(roster::MODMFGR, maker);
                    m.setString(roster::MODROAD, "ATSF");
                    m.setMemo("memo of " + maker + " " + std::to_string(added));
                    return true;
                }),
                          0);
                break;
            case FileId::Roadname:
                r.clear();
                r.setString(roadname::RPTMARK, "ATSF");
                r.setString(roadname::ROADNAMES, maker + " Santa Fe");
                ASSERT_EQ(file.add(), 0);
                break;
            case FileId::Rruser:
                r.clear();
                r.setString(rruser::USERNAME, maker);
                ASSERT_EQ(file.add(), 0);
                break;
            default:
                break;
        }
    }
}

// Every file's count and checksum, as the store reads it now.
std::vector<FileTally> tallies(Store& store) {
    std::vector<FileTally> out;
    for (const FileDef* def : dataFiles()) {
        DataFile file(def->id, store);
        FileTally t;
        if (file.open() == NoError) {
            EXPECT_EQ(tallyFile(file, &t), 0);
        }
        out.push_back(t);
    }
    return out;
}

class RosterCopyTest : public ::testing::TestWithParam<bool> {
  protected:
    // The receiving side: the server for true, another folder for false.
    std::unique_ptr<Store> receiving() {
        return GetParam() ? std::make_unique<Store>(ServerHome{server.conninfo(), server.name()})
                          : std::make_unique<Store>(target.path());
    }
    ServerSchema server;
    TempDir source, target;
};

}  // namespace

TEST_P(RosterCopyTest, ArrivesWholeAndARefusedOrCancelledCopyLeavesTheTargetAsItWas) {
    Store from(source.path());
    fill(from, 700, "Sent");
    std::unique_ptr<Store> to = receiving();
    fill(*to, 40, "Held");
    const std::vector<FileTally> held = tallies(*to);

    struct Case {
        const char* name;
        bool replace;
        int64_t cancelAfter;  // -1: never
        CopyOutcome outcome;
    };
    const Case cases[] = {
        {"a target holding records, without replace", false, -1, CopyOutcome::TargetHoldsRecords},
        {"cancelled before the first record", true, 0, CopyOutcome::Cancelled},
        {"cancelled midway through the models", true, 300, CopyOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RosterCopyOptions options;
        options.replace = c.replace;
        int64_t furthest = 0;
        options.progress = [&](int64_t done, int64_t total) {
            EXPECT_EQ(total, 702);
            furthest = done;
            return c.cancelAfter < 0 || done < c.cancelAfter;
        };
        const RosterCopy copy = copyRoster(from, *to, options);
        EXPECT_EQ(copy.outcome, c.outcome);
        EXPECT_FALSE(to->inTransaction());
        EXPECT_EQ(tallies(*to), held) << "the receiving side is as it was";
        if (c.cancelAfter > 0) {
            EXPECT_GE(furthest, c.cancelAfter) << "it had begun copying";
        }
    }

    RosterCopyOptions replace;
    replace.replace = true;
    const RosterCopy copy = copyRoster(from, *to, replace);
    ASSERT_EQ(copy.outcome, CopyOutcome::Copied);
    EXPECT_EQ(copy.files[0].tally.records, 700);
    EXPECT_EQ(copy.files[0].held, 40);
    EXPECT_EQ(tallies(*to), tallies(from));
}

// A restore of a backup that lacks a file leaves that file alone; the command's copy makes it
// empty.
TEST_P(RosterCopyTest, AFileNotSentIsKeptOrEmptiedAsAsked) {
    Store from(source.path());
    fill(from, 5, "Sent");
    ASSERT_TRUE(std::filesystem::remove(source.file("RRUSER.vdb")));
    std::unique_ptr<Store> to = receiving();
    fill(*to, 3, "Held");
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "emptied");
        const FileTally user = tallies(*to)[static_cast<int>(FileId::Rruser)];
        RosterCopyOptions options;
        options.replace = true;
        options.keepFilesNotSent = keep;
        ASSERT_EQ(copyRoster(from, *to, options).outcome, CopyOutcome::Copied);
        const std::vector<FileTally> now = tallies(*to);
        EXPECT_EQ(now[static_cast<int>(FileId::Roster)].records, 5);
        EXPECT_EQ(now[static_cast<int>(FileId::Rruser)], keep ? user : FileTally{});
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, RosterCopyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Folder"; });

// A backup of a club roster while another station goes on writing: the copy is of one moment
// of the server, and arrives whole instead of being found changed.
TEST(RosterCopyFromServer, AnotherStationWritingMeanwhileDoesNotSpoilTheCopy) {
    ServerSchema server;
    const ServerHome home{server.conninfo(), server.name()};
    Store from(home);
    fill(from, 2000, "Sent");
    const pid_t station = fork();
    ASSERT_GE(station, 0);
    if (station == 0) {
        Store own(home);
        DataFile roster(FileId::Roster, own);
        if (roster.open() != NoError)
            _exit(1);
        for (int n = 10000;; ++n) {
            roster.record().clear();
            roster.record().setDecimal(roster::RECORDNUMBER, Decimal::fromInteger(n));
            roster.record().setString(roster::MODMFGR, "Meanwhile");
            if (roster.add() != NoError)
                _exit(1);
        }
    }
    DataFile roster(FileId::Roster, from);
    ASSERT_EQ(roster.open(), 0);
    while (roster.records() <= 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir folder;
        Store to(folder.path());
        const RosterCopy copy = copyRoster(from, to);
        EXPECT_EQ(copy.outcome, CopyOutcome::Copied) << copy.at;
        EXPECT_GT(copy.files[0].tally.records, 2000);
    }
    kill(station, SIGKILL);
    int status = 0;
    waitpid(station, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the station went on writing to the end";
}
