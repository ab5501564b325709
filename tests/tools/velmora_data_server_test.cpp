// velmora-data on a roster on the server: copied from a folder and back, every record and memo
// the same, in one change that refuses a target holding records.

#include <gtest/gtest.h>
#include <sys/wait.h>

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

    // The administrator makes the schema first; the copy makes its tables there and says only
    // what it did, none of the server's own notices.
    ASSERT_TRUE(velmora::test::execOnTestServer("CREATE SCHEMA " + schema.name()));
    ToolRun up = tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                       schema.name()});
    ASSERT_EQ(up.status, 0) << up.out;
    EXPECT_NE(up.out.find("ROSTER: 501 records copied"), std::string::npos) << up.out;
    EXPECT_EQ(up.out.find("NOTICE"), std::string::npos) << up.out;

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
