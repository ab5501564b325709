// Several programs that find a data file missing at the same moment: one makes it, the others
// open what it made, and every record each of them adds is in the file afterwards.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/file_opening.h"
#include "data/store.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;

namespace {

// A child that got its record in says so with a status of its own, apart from a halt's.
constexpr int Added = 7;

// Waits for the start signal, opens ROSTER as the program does and adds model `number`.
[[noreturn]] void addModelWhenToldTo(const std::string& dir, int startPipe, int number) {
    char go;
    if (::read(startPipe, &go, 1) != 1)
        _exit(2);
    velmora::test::ScriptedMessageBoxes boxes;
    Store store(dir);
    FileSlot roster(FileId::Roster, store);
    useFile(roster);
    roster.file.record().setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
    _exit(roster.file.add() == NoError ? Added : 3);
}

}  // namespace

TEST(FileCreationRace, EveryStationThatFindsTheFileMissingKeepsItsRecord) {
    constexpr int Stations = 6;
    constexpr int Rounds = 30;
    int lostRounds = 0;
    for (int round = 0; round < Rounds; ++round) {
        TempDir dir;
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 1; i <= Stations; ++i) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                addModelWhenToldTo(dir.path(), start[0], i);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        std::string go(Stations, 'g');
        ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
        ::close(start[1]);
        int added = 0;
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Added)
                << "round " << round << ": a station failed (" << status << ")";
            added += WIFEXITED(status) && WEXITSTATUS(status) == Added;
        }
        Store store(dir.path());
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), NoError) << "round " << round;
        lostRounds += roster.records() != added;
        EXPECT_EQ(roster.records(), added) << "round " << round << ": records were lost";
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            // velmora.presence holds the programs' presence locks, never data.
            EXPECT_TRUE(name == "ROSTER.vdb" || name == "velmora.main" ||
                        name == "velmora.presence")
                << name << " left behind";
        }
    }
    EXPECT_EQ(lostRounds, 0) << lostRounds << " of " << Rounds << " rounds lost records";
}
