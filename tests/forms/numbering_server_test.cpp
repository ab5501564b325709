// Ten stations numbering new models at the same moment on one roster on the server: each model
// gets a number of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "forms/auto_number.h"
#include "support/server_schema.h"

using namespace velmora;
using namespace velmora::data;

TEST(NumberingOnServer, TenStationsNumberingAtOnceGetDistinctNumbers) {
    test::ServerSchema schema;
    const ServerHome home{schema.conninfo(), schema.name()};
    {
        Store store(home);
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.create(), 0) << lastError().text;
    }
    constexpr int Stations = 10;
    constexpr int ModelsEach = 5;
    int numbers[2];
    int go[2];
    ASSERT_EQ(pipe(numbers), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int s = 0; s < Stations; ++s) {
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            close(numbers[0]);
            Store store(home);
            DataFile roster(FileId::Roster, store);
            if (roster.open() != NoError)
                _exit(10);
            char c;
            (void)!read(go[0], &c, 1);  // all start together
            forms::AutoNumberRoster numbering(roster, {roster::RECORDNUMBER, roster::AUTONUMBER});
            for (int m = 0; m < ModelsEach; ++m) {
                Record start(FileId::Roster);
                // Each give-up answered with Retry, as a user would who wants the model.
                int runs = 0;
                while (!numbering.run(start)) {
                    if (++runs == 20)
                        _exit(11);
                }
                if (roster.put() != NoError)  // the form's save: a placeholder no longer
                    _exit(12);
                const int32_t n = static_cast<int32_t>(numbering.number().units());
                (void)!write(numbers[1], &n, sizeof n);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // end of file releases them all at once
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    close(numbers[1]);
    std::multiset<int32_t> got;
    int32_t n;
    while (read(numbers[0], &n, sizeof n) == sizeof n) got.insert(n);
    close(numbers[0]);
    EXPECT_EQ(got.size(), size_t{Stations * ModelsEach});
    EXPECT_EQ(std::set<int32_t>(got.begin(), got.end()).size(), got.size()) << "a number twice";

    Store store(home);
    DataFile roster(FileId::Roster, store);
    ASSERT_EQ(roster.open(), 0);
    EXPECT_EQ(roster.records(), Stations * ModelsEach);
    std::vector<DataFile::Placeholder> held;
    ASSERT_EQ(roster.placeholders(&held), 0);
    EXPECT_TRUE(held.empty());
}
