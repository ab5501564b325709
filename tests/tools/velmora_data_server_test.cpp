// velmora-data on a roster on the server: copied from a folder and back, every record, memo and
// photo the same, in one change that refuses a target holding records and that a kill midway
// leaves undone; photos kept there.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string writePicture(const std::string& path, const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    for (int y = 0; y < height; y += 7) image.setPixelColor(y % width, y, QColor(250, 10, y % 256));
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
    return readFile(path);
}

// A sample of 300 models in `dir`, copied to the server's `schema`.
void copySampleToServer(const TempDir& dir, const ServerSchema& schema) {
    ASSERT_EQ(tool({"--dir", dir.path(), "sample", "--models", "300"}).status, 0);
    ASSERT_EQ(tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                    schema.name()})
                  .status,
              0);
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
    EXPECT_NE(up.out.find("RRUSER: 1 record copied ("), std::string::npos) << up.out;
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

// A member who edits, with only the grants the administrator gives such roles, restores a
// backup onto the roster (a copy with --replace): the copy may not drop the owner's indexes
// and loads the words with the indexes in place, a search finds the same as before, and the
// files are numbered from 1 again as the backup's were.
TEST(VelmoraDataOnServer, AMemberWhoEditsReplacesTheRosterWithoutOwningItsTables) {
    ServerSchema schema;
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(copySampleToServer(dir, schema));
    const std::string s = schema.name();
    const std::string member = "editor_" + s;
    ASSERT_TRUE(velmora::test::execOnTestServer(
        "CREATE ROLE " + member + " LOGIN; GRANT USAGE ON SCHEMA " + s + " TO " + member +
        "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + s + " TO " + member +
        "; GRANT USAGE, UPDATE ON ALL SEQUENCES IN SCHEMA " + s + " TO " + member));
    const std::string asMember = schema.conninfo() + " user=" + member;
    const std::vector<std::string> find = {"find", "ROSTER", "boxcar"};
    const auto found = [&](const std::string& conninfo) {
        std::vector<std::string> args = {"--server", conninfo, "--schema", s};
        args.insert(args.end(), find.begin(), find.end());
        return tool(args).out;
    };
    const std::string before = found(schema.conninfo());

    ToolRun restored =
        tool({"copy", "--from", dir.path(), "--to-server", asMember, "--schema", s, "--replace"});
    EXPECT_EQ(restored.status, 0) << restored.out;
    EXPECT_NE(restored.out.find("ROSTER: 300 records copied"), std::string::npos) << restored.out;
    EXPECT_EQ(found(asMember), before);
    EXPECT_EQ(velmora::test::queryOnTestServer("SELECT min(rowid) FROM " + s + ".rruser"), "1")
        << "the collector's record is where the program reads it";
    EXPECT_EQ(tool({"--server", schema.conninfo(), "--schema", s, "check"}).status, 0);
    EXPECT_TRUE(
        velmora::test::execOnTestServer("DROP OWNED BY " + member + "; DROP ROLE " + member));
}

// A copy onto a roster killed midway, as a restore's copy may be: the server keeps the roster
// it held, and the same copy made again lands whole (the killed copy left no lock behind).
TEST(VelmoraDataOnServer, ACopyKilledMidwayLeavesTheServerAsItWas) {
    ServerSchema schema;
    TempDir held, sent;
    ASSERT_EQ(tool({"--dir", held.path(), "sample", "--models", "50"}).status, 0);
    ASSERT_EQ(tool({"--dir", sent.path(), "sample", "--models", "400", "--seed", "7"}).status, 0);
    ASSERT_EQ(tool({"copy", "--from", held.path(), "--to-server", schema.conninfo(), "--schema",
                    schema.name()})
                  .status,
              0);
    const auto serverDumps = [&](const std::string& conninfo) {
        std::string all;
        for (const char* file : {"ROSTER", "ROADNAME", "RRCAT", "SCALES", "RRUSER"})
            all += tool({"--server", conninfo, "--schema", schema.name(), "dump", file}).out;
        return all;
    };
    const std::string before = serverDumps(schema.conninfo());

    // The server holds the copy at its 200th model long enough to be killed there; the count
    // survives the roll-back, so only the first try is held.
    const std::string s = schema.name();
    ASSERT_TRUE(velmora::test::execOnTestServer(
        "CREATE SEQUENCE " + s + ".copied; CREATE FUNCTION " + s +
        ".hold() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF nextval('" + s +
        ".copied') = 200 THEN PERFORM pg_sleep(2); END IF; RETURN new; END $$; CREATE TRIGGER "
        "hold BEFORE INSERT ON " +
        s + ".roster FOR EACH ROW EXECUTE FUNCTION " + s + ".hold()"));
    const std::string station = "velmora_copy_killed_" + s;
    const std::string program =
        (fs::read_symlink("/proc/self/exe").parent_path() / "velmora-data").string();
    const std::string conninfo = schema.conninfo() + " application_name=" + station;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), "copy", "--from", sent.path().c_str(),
              "--to-server", conninfo.c_str(), "--schema", s.c_str(), "--replace",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_TRUE(velmora::test::killWhileHeldOnTestServer(child, station));
    EXPECT_EQ(serverDumps(schema.conninfo()), before);

    ToolRun again = tool({"copy", "--from", sent.path(), "--to-server", schema.conninfo(),
                          "--schema", s, "--replace"});
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("ROSTER: 400 records copied"), std::string::npos) << again.out;
}

// The photos travel with the copy both ways, counted and summed, and the photo command keeps,
// lists, writes out and removes them on the server as in a folder.
TEST(VelmoraDataOnServer, PhotosGoToTheServerAndBackAndThePhotoCommandWorksThere) {
    ServerSchema schema;
    TempDir dir, pictures;
    ASSERT_EQ(tool({"--dir", dir.path(), "sample", "--models", "20"}).status, 0);
    const std::string front = writePicture(pictures.file("front.jpg"), "JPEG", 640, 480);
    const std::string side = writePicture(pictures.file("side.png"), "PNG", 300, 200);
    writePicture(pictures.file("wide.png"), "PNG", 4500, 900);
    const std::string extra = writePicture(pictures.file("extra.png"), "PNG", 120, 80);
    ASSERT_EQ(tool({"--dir", dir.path(), "photo", "add", "ROSTER", "2", pictures.file("front.jpg"),
                    pictures.file("side.png")})
                  .status,
              0);
    ASSERT_EQ(tool({"--dir", dir.path(), "photo", "add", "ROSTER", "7", pictures.file("wide.png")})
                  .status,
              0);
    const auto onServer = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--server", schema.conninfo(), "--schema", schema.name()});
        return tool(args);
    };

    ToolRun up = tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(), "--schema",
                       schema.name()});
    ASSERT_EQ(up.status, 0) << up.out;
    EXPECT_NE(up.out.find("\nphotos: 3 copied (checksum "), std::string::npos) << up.out;
    for (const char* model : {"2", "7", "3"}) {
        ToolRun listed = onServer({"photo", "list", "ROSTER", model});
        ASSERT_EQ(listed.status, 0) << listed.out;
        EXPECT_EQ(listed.out, tool({"--dir", dir.path(), "photo", "list", "ROSTER", model}).out)
            << model;
    }
    TempDir out;
    ToolRun extracted = onServer({"photo", "extract", "ROSTER", "2", out.path()});
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    EXPECT_TRUE(readFile(out.file("2-1.jpg")) == front) << "kept byte for byte";
    EXPECT_TRUE(readFile(out.file("2-2.png")) == side);

    // Changed on the server: one added to a model without photos, one removed.
    ToolRun added = onServer({"photo", "add", "ROSTER", "3", pictures.file("extra.png")});
    ASSERT_EQ(added.status, 0) << added.out;
    EXPECT_EQ(added.out, "ROSTER: model 3: 1 photo added (1 in all)\n");
    ToolRun removed = onServer({"photo", "remove", "ROSTER", "2", "1"});
    ASSERT_EQ(removed.status, 0) << removed.out;
    EXPECT_EQ(removed.out, "ROSTER: model 2: 1 photo removed (1 in all)\n");
    ToolRun refused = onServer({"photo", "remove", "ROSTER", "2", "4"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("none at place 4"), std::string::npos) << refused.out;

    TempDir back;
    ToolRun down = tool({"copy", "--from-server", schema.conninfo(), "--schema", schema.name(),
                         "--to", back.path()});
    ASSERT_EQ(down.status, 0) << down.out;
    EXPECT_NE(down.out.find("\nphotos: 3 copied (checksum "), std::string::npos) << down.out;
    for (const char* model : {"2", "3", "7"}) {
        EXPECT_EQ(tool({"--dir", back.path(), "photo", "list", "ROSTER", model}).out,
                  onServer({"photo", "list", "ROSTER", model}).out)
            << model;
    }
    TempDir outBack;
    ASSERT_EQ(
        tool({"--dir", back.path(), "photo", "extract", "ROSTER", "3", outBack.path()}).status, 0);
    EXPECT_TRUE(readFile(outBack.file("3-1.png")) == extra);

    // Replaced from the folder, the server holds the folder's photos again and no others.
    ToolRun replaced = tool({"copy", "--from", dir.path(), "--to-server", schema.conninfo(),
                             "--schema", schema.name(), "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_EQ(replaced.out.substr(replaced.out.find("photos: ")),
              up.out.substr(up.out.find("photos: ")));
    EXPECT_EQ(onServer({"photo", "list", "ROSTER", "3"}).out,
              tool({"--dir", dir.path(), "photo", "list", "ROSTER", "3"}).out);
}

// find and check on a roster on the server: the models found are the folder's, in its order, and
// a word index that disagrees with the models is told, and mended by rebuilding the keys.
TEST(VelmoraDataOnServer, FindListsWhatTheFolderListsAndCheckTellsAnIndexThatDisagrees) {
    ServerSchema schema;
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(copySampleToServer(dir, schema));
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
