// velmora-data on a roster on the server: copied from a folder and back, every record and memo
// the same, in one change that refuses a target holding records.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/server_schema.h"
#include "support/temp_dir.h"

using velmora::test::ServerSchema;
using velmora::test::TempDir;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the built velmora-data with `args`; stdout is kept, stderr goes along with it.
ToolRun tool(const std::vector<std::string>& args) {
    std::string command =
        quoted((fs::read_symlink("/proc/self/exe").parent_path() / "velmora-data").string());
    for (const std::string& a : args) command += " " + quoted(a);
    ToolRun run;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) run.out.append(buf.data(), n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(VelmoraDataOnServer, CopyToTheServerAndBackKeepsEveryRecordAndRefusesAFullTarget) {
    ServerSchema schema;
    TempDir dir;
    ASSERT_EQ(tool({"--dir", dir.path(), "sample", "--models", "500"}).status, 0);
    const std::vector<std::string> server = {"--server", schema.conninfo(), "--schema",
                                             schema.name()};
    // A model with a memo of awkward characters, as a user may type them.
    ASSERT_EQ(tool({"--dir", dir.path(), "add", "ROSTER", "RECORDNUMBER=999",
                    "ROS:NOTES=it's \"quoted\"\\ and; DROP TABLE roster; --"})
                  .status,
              0);

    ToolRun up = tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                       schema.name()});
    ASSERT_EQ(up.status, 0) << up.out;
    EXPECT_NE(up.out.find("ROSTER: 501 records copied"), std::string::npos) << up.out;

    // Every order reads the same on the server as in the folder.
    for (const char* key : {"ROS:STANDARD", "ROS:MODELINFO", "ROS:AUTONUMBER"}) {
        ToolRun folderDump = tool({"--dir", dir.path(), "dump", "ROSTER", "--key", key});
        std::vector<std::string> args = server;
        for (const char* w : {"dump", "ROSTER", "--key", key}) args.push_back(w);
        ToolRun serverDump = tool(args);
        ASSERT_EQ(serverDump.status, 0) << serverDump.out;
        EXPECT_EQ(serverDump.out, folderDump.out) << key;
    }

    ToolRun again = tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(),
                          "--schema", schema.name()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.out.find("already holds 501 records"), std::string::npos) << again.out;
    EXPECT_EQ(tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                    schema.name(), "--replace"})
                  .status,
              0);

    // A record added on the server lands there and comes back with the copy.
    std::vector<std::string> add = server;
    for (const char* w : {"add", "ROSTER", "RECORDNUMBER=1000", "MODMFGR=Added on the server"})
        add.push_back(w);
    ToolRun added = tool(add);
    ASSERT_EQ(added.status, 0) << added.out;

    TempDir back;
    ToolRun down = tool({"copy", "--from-server", schema.conninfo(), "--schema", schema.name(),
                         "--to", back.path()});
    ASSERT_EQ(down.status, 0) << down.out;
    EXPECT_NE(down.out.find("ROSTER: 502 records copied"), std::string::npos) << down.out;
    EXPECT_NE(tool({"--dir", back.path(), "dump", "ROSTER"}).out.find("Added on the server"),
              std::string::npos);
    for (const char* file : {"ROADNAME", "RRCAT", "SCALES", "RRUSER"}) {
        EXPECT_EQ(tool({"--dir", back.path(), "dump", file}).out,
                  tool({"--dir", dir.path(), "dump", file}).out)
            << file;
    }
}

// find and check on a roster on the server: the models found are the folder's, in its order, and
// a word index that disagrees with the models is told, and mended by rebuilding the keys.
TEST(VelmoraDataOnServer, FindListsWhatTheFolderListsAndCheckTellsAnIndexThatDisagrees) {
    ServerSchema schema;
    TempDir dir;
    ASSERT_EQ(tool({"--dir", dir.path(), "sample", "--models", "300"}).status, 0);
    ASSERT_EQ(tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                    schema.name()})
                  .status,
              0);
    auto onServer = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--server", schema.conninfo(), "--schema", schema.name()});
        return tool(args);
    };
    for (const char* words : {"kato", "mfr:kato ho", "\"custom painted\"", "39", "munchen"}) {
        SCOPED_TRACE(words);
        const ToolRun inFolder = tool({"--dir", dir.path(), "find", "ROSTER", words});
        const ToolRun there = onServer({"find", "ROSTER", words});
        ASSERT_EQ(there.status, 0) << there.out;
        EXPECT_EQ(there.out, inFolder.out);
        EXPECT_GT(std::count(there.out.begin(), there.out.end(), '\n'), 1);
    }

    ToolRun sound = onServer({"check"});
    EXPECT_EQ(sound.status, 0) << sound.out;
    EXPECT_NE(sound.out.find("ROSTER: ok (300 records)"), std::string::npos) << sound.out;
    // A change written past the program leaves the model's words as they were.
    ASSERT_TRUE(velmora::test::execOnTestServer("UPDATE \"" + schema.name() +
                                                "\".roster SET modmfgr = 'Bypassed' WHERE "
                                                "rowid = 5"));
    ToolRun damaged = onServer({"check", "ROSTER"});
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("rebuild-keys ROSTER"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("the word index disagrees with the records (1 record entries)"),
              std::string::npos)
        << damaged.out;
    ASSERT_EQ(onServer({"rebuild-keys", "ROSTER"}).status, 0);
    EXPECT_EQ(onServer({"check", "ROSTER"}).status, 0);
    EXPECT_NE(onServer({"find", "ROSTER", "bypassed"}).out.find("Bypassed"), std::string::npos);
}
