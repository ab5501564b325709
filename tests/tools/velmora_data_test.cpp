// velmora-data run as the user runs it: the built program as a child process on the data files
// of a temporary directory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "data/store.h"
#include "exchange/csv_text.h"
#include "support/file_damage.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::TempDir;
namespace fs = std::filesystem;

namespace {

// VELMORA_BIN names the folder of the programs when it is set and not empty. Otherwise the folder
// of the running test program is taken from /proc/self/exe, so the working directory the tests are
// started from makes no difference.
std::string toolPath() {
    const char* bin = std::getenv("VELMORA_BIN");
    if (bin && *bin)
        return std::string(bin) + "/velmora-data";
    // Tests and programs share the build's bin folder.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "velmora-data").string();
}

// Bytes are read unchanged, so the result can be compared with a picture or a database file. A
// file that cannot be opened gives an empty string, the same as an empty file. Where that
// difference matters, a test has to check for the file itself.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The two streams are kept apart because the tests hold the tool to both: a refused request must
// leave stdout empty and explain itself on stderr. The status is the exit code, or -1 when the run
// was ended by a signal.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

using Rows = std::vector<std::vector<std::string>>;

// Empty pieces are kept, because an empty column of a dump is a blank field and dropping it would
// shift the columns after it. "a\t\tb\t" gives four pieces: "a", "", "b" and "". Text that ends
// with the separator therefore yields one more, empty piece, and empty text yields a single empty
// one.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    // The loop runs one step past the last character so that the piece after the last separator is
    // stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Lines of a dump, each split at its tabs (the header is row 0).
Rows rowsOf(const std::string& dump) {
    Rows rows;
    for (const std::string& line : split(dump, '\n')) {
        // This drops the empty piece after the dump's last newline. A record blank in several
        // columns still counts, since its line holds tabs. With the header as row 0, the size of
        // the result is one more than the number of records, which is why 300 models are expected
        // as 301 rows.
        if (!line.empty())
            rows.push_back(split(line, '\t'));
    }
    return rows;
}

// Every file of a directory with its bytes, to tell that nothing was written.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    // The map is ordered by file name, so two snapshots compare equal whatever order the directory
    // is read in. A file that appeared or vanished makes them differ as surely as a changed byte
    // does.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        out[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return out;
}

// Goes to SQLite directly, past the tool and the Store, to bring about damage that the program
// itself would not. Several statements may be given, parted by semicolons. The ASSERT leaves this
// helper only; the calling test goes on, marked as failed.
void execSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // The message is allocated by SQLite and must be given back with sqlite3_free, which accepts
    // the null left by a statement that succeeded.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives the first column of the first row, or -1 when the statement cannot be prepared or finds no
// row. Callers that look up a page number depend on this, because overwritePage refuses -1.
int64_t queryNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    // Finalizing comes before closing, since sqlite3_close refuses a connection that still has a
    // statement open. A null statement, left by a failed prepare, is accepted.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Fills one page of a database file with zeros, as a failing disk might.
void overwritePage(const std::string& path, int64_t page) {
    int64_t pageSize = queryNumber(path, "PRAGMA page_size");
    // Pages are numbered from 1, and page 1 holds the database header and the schema. Zeroing it
    // would spoil the whole file instead of one table or key. The same test stops the -1 of a page
    // lookup that found nothing.
    ASSERT_GT(page, 1);
    ASSERT_GT(pageSize, 0);
    // Opened for reading and writing together, because an output stream opened for writing alone
    // would cut the file to nothing before the page is written.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // With pages of 4096 bytes, page 3 starts at byte 8192. Exactly one page is overwritten, so
    // the file keeps its length and the neighbouring pages stay whole.
    f.seekp((page - 1) * pageSize);
    std::string zeros(pageSize, '\0');
    f.write(zeros.data(), pageSize);
}

// Each test gets its own fixture object and so two fresh directories. Most runs go through tool(),
// which adds --dir and hands over to runPlain(), which starts the child, waits for it and then
// reads its output files. Tests that kill a run or start several at once call start() and
// waitFor() themselves.
class VelmoraDataTest : public ::testing::Test {
  protected:
    TempDir dir;      // the data files
    TempDir scratch;  // the child's output, kept out of the data directory

    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running. Without it a program that was
        // not built would show up as exit status 127 in one check after another.
        ASSERT_EQ(access(toolPath().c_str(), X_OK), 0) << toolPath() << ": build velmora-data";
    }

    // Starts velmora-data with `args` (no --dir added), its output going to the files named.
    // A run that hangs is ended after a while and shows as exit status -1.
    pid_t start(const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath) {
        std::string program = toolPath();
        // Only the child goes into the block below, and it leaves through execv or _exit, so no
        // second copy of the test run carries on. The parent returns at once with the process id,
        // and the caller must pass it to waitFor() to reap the child.
        pid_t pid = fork();
        if (pid == 0) {
            // Both files are cut to nothing at each start, so output must be read before the same
            // paths are used again, and runs going on at the same time need paths of their own.
            int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv{program.data()};
            // execv wants pointers to writable characters, while args is const. The copy is
            // complete before any pointer into it is taken and does not change afterwards, so the
            // pointers stay valid until the program is replaced.
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            // A pending alarm survives execv, so the limit of 120 seconds applies to velmora-data
            // itself. SIGALRM then ends it and waitFor() gives -1, which no test takes for a
            // proper exit.
            alarm(120);
            execv(program.c_str(), argv.data());
            // Reached only when execv failed. _exit leaves without running the exit handlers or
            // flushing the buffers inherited from the test program, which would otherwise print
            // its pending output twice.
            _exit(127);
        }
        return pid;
    }

    // Blocks until the child has ended and reaps it. A child ended by a signal, whether by the
    // alarm or by a test's own SIGKILL, has no exit code and gives -1.
    static int waitFor(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs velmora-data with `args` (no --dir added) and collects its output.
    ToolRun runPlain(const std::vector<std::string>& args) {
        // Every run of this kind uses the same two files in the scratch directory. They lie
        // outside the data directory because a snapshot of that directory would otherwise change
        // with each run.
        std::string outPath = scratch.file("out"), errPath = scratch.file("err");
        ToolRun run;
        // The wait has to come before the files are read, or the output could be cut short.
        run.status = waitFor(start(args, outPath, errPath));
        run.out = readFile(outPath);
        run.err = readFile(errPath);
        return run;
    }

    // Runs velmora-data on the test's data directory.
    ToolRun tool(std::vector<std::string> args, const std::string& in = "") {
        // The directory goes in front of the command, so a test's arguments begin with the command
        // itself. An empty `in` stands for the fixture's own directory. An empty list leaves --dir
        // alone, which is how the case without a command is tested.
        args.insert(args.begin(), {"--dir", in.empty() ? dir.path() : in});
        return runPlain(args);
    }

    // An empty key asks for physical order, and `in` names another data directory. A failing run
    // is recorded as a test failure, but its rows are still returned, so a caller that needs
    // records should check the number of rows. A missing data file counts as such a failure.
    Rows dump(const std::string& file, const std::string& key = "", const std::string& in = "") {
        std::vector<std::string> args{"dump", file};
        if (!key.empty())
            args.insert(args.end(), {"--key", key});
        ToolRun run = tool(args, in);
        EXPECT_EQ(run.status, 0) << run.err;
        return rowsOf(run.out);
    }

    // Column `label` of every record of a dump.
    static std::vector<std::string> column(const Rows& rows, const std::string& label) {
        std::vector<std::string> out;
        // The column is found by its label in the header row, so callers need not know positions.
        // at(0) throws when the dump had no header at all, which ends the test instead of reading
        // past the end.
        size_t c = 0;
        while (c < rows.at(0).size() && rows[0][c] != label) ++c;
        EXPECT_LT(c, rows.at(0).size()) << label;
        // Starts at 1 to leave the header out, so the result has one value for each record, in the
        // dump's order.
        for (size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i].at(c));
        return out;
    }
};

// Fills the record buffer and stores nothing: the caller may set more fields and then calls add().
// An empty road or category and a road number of 0 count as blank, which tests use to keep a model
// out of a key.
void putModel(DataFile& f, int number, const std::string& road, const std::string& category,
              int64_t roadNumber) {
    Record& r = f.record();
    // Clearing first keeps values that an earlier model put into the buffer, such as its notes,
    // from being carried into this one.
    r.clear();
    r.setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
    r.setString(roster::MODROAD, road);
    r.setString(roster::CATEGORY, category);
    r.setDecimal(roster::MODNUMBER, Decimal(roadNumber, 0));
}

// The 17 columns in the order dump and find write them. Tests that index a row directly rely on
// these positions: 0 is ROS:PROMFGR, 5 is ROS:MODSCALE, 6 is ROS:MODMFGR and 16 is ROS:NOTES.
const char* const RosterHeader =
    "ROS:PROMFGR\tROS:RECORDNUMBER\tROS:PROMODEL\tROS:PROROAD\tROS:PRONUMBER\tROS:MODSCALE\t"
    "ROS:MODMFGR\tROS:MODMODEL\tROS:MODROAD\tROS:MODNUMBER\tROS:MODMATERIAL\tROS:MODPAINT\t"
    "ROS:COST\tROS:LOCATION\tROS:CURRENTVALUE\tROS:CATEGORY\tROS:NOTES";

}  // namespace

TEST_F(VelmoraDataTest, HelpPrintsTheUsage) {
    // Run without --dir, since help has to work before any data folder is named.
    ToolRun run = runPlain({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: velmora-data [--dir DIR | --server CONNINFO"), std::string::npos);
    EXPECT_NE(run.out.find("99999"), std::string::npos) << "the record number limit is told";
}

TEST_F(VelmoraDataTest, DumpWritesHeaderAndRecordsInPhysicalOrKeyOrder) {
    {
        // The block closes the file and the store before the tool is started, so the child reads
        // finished files that this process no longer has open.
        Store store(dir.path());
        DataFile f(FileId::Roster, store);
        ASSERT_EQ(f.create(), 0);
        ASSERT_EQ(f.open(), 0);
        putModel(f, 1, "UP", "Boxcar", 200);
        ASSERT_TRUE(f.record().setUtf8(roster::MODMFGR, "Märklin"));
        f.record().setString(roster::MODMODEL, "50' Boxcar");
        // The second argument of Decimal is the number of decimals: 1250 with 2 is 12.50, and -300
        // with 2 is -3.00. Both are looked for in that form in the dump below.
        f.record().setDecimal(roster::COST, Decimal(1250, 2));
        f.record().setDecimal(roster::CURRENTVALUE, Decimal(-300, 2));
        f.record().setMemo("Needs couplers.");
        ASSERT_EQ(f.add(), 0);
        putModel(f, 2, "atsf", "Caboose", 5);
        ASSERT_EQ(f.add(), 0);
        putModel(f, 3, "", "", 0);  // blank in every component of ROS:STANDARD
        f.record().setString(roster::MODMFGR, "Atlas");
        f.record().setDecimal(roster::PRONUMBER, Decimal(-3, 0));
        ASSERT_EQ(f.add(), 0);
        putModel(f, 4, "BN", "Hopper", 77);
        // Holds each character that would break the format of one line per record and tabs between
        // columns. The dump must show the newline as \n, the tab as \t and the backslash doubled.
        // The blank at the end does not come back.
        f.record().setMemo("line one\nline two\tend \\ ");
        ASSERT_EQ(f.add(), 0);

        DataFile s(FileId::Scales, store);
        ASSERT_EQ(s.create(), 0);
        ASSERT_EQ(s.open(), 0);
        // Stored with "n" before "HO", so that physical order and key order give different dumps.
        for (const char* scale : {"n", "HO"}) {
            s.record().setString(scales::SCALE, scale);
            ASSERT_EQ(s.add(), 0);
        }
    }

    ToolRun physical = tool({"dump", "ROSTER"});
    ASSERT_EQ(physical.status, 0) << physical.err;
    std::vector<std::string> lines = split(physical.out, '\n');
    // The sixth piece is the empty one after the last newline. A memo written with its newline
    // unescaped would make a seventh.
    ASSERT_EQ(lines.size(), 6u) << physical.out;  // header, four records, nothing after the end
    EXPECT_EQ(lines[0], RosterHeader);
    EXPECT_EQ(lines[1],
              "\t1\t\t\t0\t\tMärklin\t50' Boxcar\tUP\t200\t\t\t12.50\t\t-3.00\tBoxcar\t"
              "Needs couplers.");
    // Number fields that were not set are written as 0, or as 0.00 where the field has two
    // decimals, while blank text fields stay empty. The line keeps its full count of tabs even
    // when the last column is empty.
    EXPECT_EQ(lines[2], "\t2\t\t\t0\t\t\t\tatsf\t5\t\t\t0.00\t\t0.00\tCaboose\t");
    EXPECT_EQ(lines[3], "\t3\t\t\t-3\t\tAtlas\t\t\t0\t\t\t0.00\t\t0.00\t\t");
    EXPECT_EQ(lines[4],
              "\t4\t\t\t0\t\t\t\tBN\t77\t\t\t0.00\t\t0.00\tHopper\t"
              "line one\\nline two\\tend \\\\")
        << "a record stays one line of 17 columns";
    EXPECT_EQ(lines[5], "");

    // Key order ignores case; the record blank in all the key's components is left out.
    Rows standard = dump("ROSTER", "ros:standard");
    // By road the order is atsf, BN, UP, which are records 2, 4 and 1. Comparing bytes would put
    // atsf last, since small letters come after capitals. The key's name is given in small letters
    // here and without its prefix below, and both forms must be accepted.
    EXPECT_EQ(column(standard, "ROS:RECORDNUMBER"), (std::vector<std::string>{"2", "4", "1"}));
    Rows numbers = dump("ROSTER", "AUTONUMBER");
    EXPECT_EQ(column(numbers, "ROS:RECORDNUMBER"), (std::vector<std::string>{"1", "2", "3", "4"}));

    EXPECT_EQ(tool({"dump", "scales"}).out, "SCA:SCALE\nn\nHO\n");
    EXPECT_EQ(tool({"dump", "SCALES", "--key", "SCA:MODSCALE"}).out, "SCA:SCALE\nHO\nn\n");
}

TEST_F(VelmoraDataTest, DumpOfAMissingFileReportsTheStoreErrorAndCreatesNothing) {
    // Exit status 1 is for an error of the data files, with the store's own number and text.
    // Status 2, tested further down, is for a request that is refused.
    ToolRun run = tool({"dump", "RRCAT"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error 2: File Not Found\n");
    EXPECT_FALSE(fs::exists(dir.file("RRCAT.vdb")));
}

TEST_F(VelmoraDataTest, AddStoresOneRecordAndADuplicateRecordNumberFailsWith40) {
    // Field names are given here with and without the prefix and in either case, and all must
    // reach the same fields. "cost=12.5" has one decimal and is stored with two, so the dump shows
    // 12.50.
    ToolRun first =
        tool({"add", "ROSTER", "ros:recordnumber=7", "MODROAD=UP", "ROS:MODMFGR=Märklin",
              "cost=12.5", "ROS:NOTES=Bought at the show.  Mint."});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(dir.file("ROSTER.vdb"))) << "a missing file is created, as on open";
    Rows rows = dump("ROSTER");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"", "7", "", "", "0", "", "Märklin", "", "UP", "0", "", "",
                                        "12.50", "", "0.00", "", "Bought at the show.  Mint."}));

    // The record number must be unique. The second add fails in the store, so it ends with 1 and
    // not with 2, and the dump after it still has the header and one record.
    ToolRun again = tool({"add", "ROSTER", "RECORDNUMBER=7", "MODROAD=SP"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "Error 40: Creates Duplicate Key\n");
    EXPECT_EQ(dump("ROSTER").size(), 2u);

    // Records blank in the unique key are left out of it, so any number of them may be added.
    for (int i = 0; i < 2; ++i) {
        ToolRun unnumbered = tool({"add", "ROSTER", "MODROAD=SP", "COST=0.5"});
        EXPECT_EQ(unnumbered.status, 0) << unnumbered.err;
    }
    EXPECT_EQ(column(dump("ROSTER"), "ROS:COST"),
              (std::vector<std::string>{"12.50", "0.50", "0.50"}));
}

TEST_F(VelmoraDataTest, RefusedRequestsExitWith2AndWriteNothing) {
    // One model is stored first so that the snapshot has files to compare, and so that the sample
    // case below meets a roster that already holds records.
    ASSERT_EQ(tool({"add", "ROSTER", "RECORDNUMBER=1", "MODROAD=UP"}).status, 0);
    const auto before = snapshot(dir.path());
    const std::string missingDir = scratch.file("no-such-dir");

    // One request that must be refused. The test looks for `says` anywhere in the message, so the
    // wording around it may change freely.
    struct Case {
        std::vector<std::string> args;
        std::string says;  // part of the message on stderr
    };
    // Each request breaks one rule, often by the smallest step: "UPRR123" has 7 characters where 6
    // fit, the notes have 181 where 180 fit, and 100000 has one digit too many for a record
    // number. \xff\xfe is not valid UTF-8. \xc2\x81 is valid but encodes a control character, so
    // it gets the other message.
    const std::vector<Case> cases = {
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{}, "no command given"},
        {{"dump"}, "FILE missing"},
        {{"dump", "ROSTER", "RRCAT"}, "unexpected \"RRCAT\""},
        {{"dump", "TRAINS"}, "unknown file \"TRAINS\""},
        {{"dump", "TRAINLST"}, "unknown file \"TRAINLST\""},
        {{"dump", "ROSTER", "--key", "ROS:NOPE"}, "ROSTER has no key \"ROS:NOPE\""},
        {{"dump", "ROSTER", "--key", "ROA:ROADNAME"}, "has no key"},
        {{"dump", "ROSTER", "--key"}, "--key needs a value"},
        {{"dump", "ROSTER", "--bogus"}, "unknown option \"--bogus\""},
        {{"dump", "ROSTER", "--models", "3"}, "dump takes no --models"},
        {{"add", "ROSTER"}, "no FIELD=VALUE"},
        {{"add", "ROSTER", "MODROAD"}, "expected FIELD=VALUE"},
        {{"add", "ROSTER", "ROS:COLOUR=red"}, "ROSTER has no field \"ROS:COLOUR\""},
        {{"add", "ROSTER", "ROA:RPTMARK=UP"}, "no field"},
        {{"add", "SCALES", "NOTES=x"}, "SCALES has no field \"NOTES\""},
        {{"add", "ROSTER", "MODROAD=UP", "modroad=SP"}, "ROS:MODROAD is named twice"},
        {{"add", "ROSTER", "MODROAD=UPRR123"}, "too long (at most 6"},
        {{"add", "ROSTER", "ROS:NOTES=" + std::string(181, 'x')}, "too long (at most 180"},
        {{"add", "ROSTER", "MODMFGR=Ελληνικά"}, "cannot be stored"},
        {{"add", "ROSTER", "MODMFGR=\xff\xfe"}, "cannot be stored"},
        {{"add", "ROSTER", "COST=abc"}, "is not a number"},
        {{"add", "ROSTER", "COST=12.5.1"}, "is not a number"},
        {{"add", "ROSTER", "COST=123456"}, "too many digits (at most 5 before the point"},
        {{"add", "ROSTER", "COST=1.234"}, "more than 2 decimals"},
        {{"add", "ROSTER", "RECORDNUMBER=100000"}, "too many digits"},
        {{"add", "ROSTER", "RECORDNUMBER=2.5"}, "whole number"},
        {{"add", "ROSTER", "MODNUMBER=12345678901234"}, "too many digits"},
        // Nothing goes in that a form could not show and save unchanged.
        {{"add", "ROSTER", "COST=-99999.99"}, "the value \"-99999.99\" for ROS:COST is negative"},
        {{"add", "ROSTER", "RECORDNUMBER=-21"}, "is negative"},
        {{"add", "ROSTER", "MODROAD=U\x1bP"}, "ROS:MODROAD has a control character"},
        {{"add", "ROSTER", "MODMFGR=Lionel\x7f"}, "has a control character"},
        {{"add", "ROSTER", "MODMFGR=\xc2\x81"}, "has a control character"},
        {{"add", "ROSTER", "ROS:NOTES=two\nlines"}, "ROS:NOTES has a control character"},
        {{"add", "RRCAT", "CATEGORY=Box\tcar"}, "has a control character"},
        {{"add", "NOWHERE", "X=1"}, "unknown file"},
        {{"check", "NOWHERE"}, "unknown file"},
        {{"rebuild-keys"}, "FILE missing"},
        {{"rebuild-keys", "nowhere"}, "unknown file \"nowhere\""},
        {{"sample"}, "--models N missing"},
        {{"sample", "--models", "ten"}, "--models needs a whole number"},
        {{"sample", "--models", "-5"}, "--models needs a whole number"},
        {{"sample", "--models", "100000001"}, "--models needs a whole number"},
        {{"sample", "--models", "5", "--seed", "x"}, "--seed needs a whole number"},
        {{"sample", "--models", "5"}, "already has 1 records; --replace"},
        {{"sample", "ROSTER", "--models", "5"}, "unexpected \"ROSTER\""},
        {{"--replace", "dump", "ROSTER"}, "dump takes no --replace"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
        // Compared after each request and not once at the end, so that a failure names the request
        // that wrote something. Since `before` stays the same, one that writes makes the later
        // ones fail too.
        EXPECT_EQ(snapshot(dir.path()), before) << shown << ": something was written";
    }

    // A directory that does not exist is refused, and not made.
    for (std::vector<std::string> args : {std::vector<std::string>{"dump", "ROSTER"},
                                          {"add", "SCALES", "SCALE=HO"},
                                          {"check"},
                                          {"rebuild-keys", "ROSTER"}}) {
        // The folder must be refused by the commands that write as well as by those that read. The
        // check after each run makes sure that none of them created it on the way to the error.
        ToolRun run = tool(args, missingDir);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("is not a directory"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(missingDir));
    }
}

TEST_F(VelmoraDataTest, CheckReportsEveryFileAndKeysThatMustBeRebuilt) {
    ASSERT_EQ(tool({"sample", "--models", "40", "--seed", "3"}).status, 0);
    ToolRun sound = tool({"check"});
    EXPECT_EQ(sound.status, 0) << sound.out;
    std::vector<std::string> lines = split(sound.out, '\n');
    // One line for each of the five data files, and the empty piece after the last newline.
    ASSERT_EQ(lines.size(), 6u) << sound.out;
    EXPECT_EQ(lines[0], "ROSTER: ok (40 records)");
    EXPECT_EQ(lines[4], "RRUSER: ok (1 records)");
    for (int i = 0; i < 5; ++i) {
        // rfind with position 0 looks at the start of the text only, so this tests a prefix. The
        // lines must come in the order of dataFiles(), because other checks here address them by
        // position.
        EXPECT_EQ(lines[i].rfind(std::string(dataFiles()[i]->label) + ": ok (", 0), 0u) << lines[i];
    }
    // Taken before the damage, as the order that the rebuilt key has to give back.
    Rows byRoad = dump("ROSTER", "ROS:MODROADNAME");

    // The key ROS:MODROADNAME is kept as the index k_MODROADNAME. Dropping it leaves every record
    // in place, so a rebuild can restore the file in full.
    execSql(dir.file("ROSTER.vdb"), "DROP INDEX k_MODROADNAME");
    ToolRun damaged = tool({"check"});
    EXPECT_EQ(damaged.status, 1);
    lines = split(damaged.out, '\n');
    ASSERT_EQ(lines.size(), 6u) << damaged.out;
    EXPECT_EQ(lines[0].rfind("ROSTER: Error 46: Key File Must Be Rebuilt", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("keys must be rebuilt"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("ROADNAME: ok (", 0), 0u) << "the other files are still checked";
    EXPECT_EQ(tool({"check", "ROSTER"}).status, 1);
    EXPECT_EQ(tool({"check", "rrcat"}).status, 0) << "only the named file is checked";

    ToolRun rebuilt = tool({"rebuild-keys", "roster"});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(tool({"check"}).status, 0);
    EXPECT_EQ(dump("ROSTER", "ROS:MODROADNAME"), byRoad);

    // A file that is gone differs from a damaged one: check reports it on stdout among the other
    // files, and rebuild-keys reports it on stderr. Neither may create an empty file in its place,
    // which would hide the loss.
    fs::remove(dir.file("RRCAT.vdb"));
    ToolRun missing = tool({"check"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("RRCAT: Error 2: File Not Found\n"), std::string::npos)
        << missing.out;
    EXPECT_FALSE(fs::exists(dir.file("RRCAT.vdb"))) << "check creates nothing";
    ToolRun rebuildMissing = tool({"rebuild-keys", "RRCAT"});
    EXPECT_EQ(rebuildMissing.status, 1);
    EXPECT_EQ(rebuildMissing.err, "Error 2: File Not Found\n");
}

TEST_F(VelmoraDataTest, CheckFindsDamagedKeyPagesThatOpeningDoesNotSee) {
    ASSERT_EQ(tool({"sample", "--models", "40"}).status, 0);
    Rows standard = dump("ROSTER", "ROS:STANDARD");
    const std::string path = dir.file("ROSTER.vdb");
    // sqlite_master gives the first page of the key's tree. Zeroing that page leaves the key's
    // entry in the schema, so the key still seems to be there when the file is opened. Only
    // reading its pages shows the damage.
    int64_t page =
        queryNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'k_STANDARD'");
    overwritePage(path, page);
    ToolRun damaged = tool({"check", "ROSTER"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out.rfind("ROSTER: Error 46: Key File Must Be Rebuilt", 0), 0u)
        << damaged.out;
    EXPECT_NE(damaged.out.find("keys must be rebuilt"), std::string::npos) << damaged.out;

    ToolRun rebuilt = tool({"rebuild-keys", "ROSTER"});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(tool({"check", "ROSTER"}).status, 0);
    // The dump in key order must equal the one made before the damage, which shows both that the
    // key is whole again and that the rebuild lost or changed no record.
    EXPECT_EQ(dump("ROSTER", "ROS:STANDARD"), standard) << "every record kept its place";
}

TEST_F(VelmoraDataTest, CheckDoesNotTakeDamagedRecordsForDamagedKeys) {
    ASSERT_EQ(tool({"sample", "--models", "400"}).status, 0);
    const std::string path = dir.file("ROSTER.vdb");
    // This time the page belongs to the table of records, from which the keys are made. Check has
    // to report error 36 and must not advise a rebuild, since that has nothing sound to read from.
    overwritePage(path,
                  queryNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'records'"));
    ToolRun damaged = tool({"check"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out.rfind("ROSTER: Error 36: Invalid Data File", 0), 0u) << damaged.out;
    EXPECT_EQ(damaged.out.find("keys must be rebuilt"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("ROADNAME: ok ("), std::string::npos) << damaged.out;
    // Read after the damage and compared with the file after the failed rebuild, so that a rebuild
    // which gives up halfway cannot leave the file worse than it found it.
    const std::string before = readFile(path);
    EXPECT_EQ(tool({"rebuild-keys", "ROSTER"}).status, 1) << "a rebuild cannot bring records back";
    EXPECT_EQ(readFile(path), before) << "a rebuild that failed leaves the file as it was";
}

TEST_F(VelmoraDataTest, SampleIsTheSameForTheSameSeedAndItsRecordsHoldTogether) {
    // `same` gets the seed of the fixture's folder and `other` a different one. Equal dumps prove
    // that the seed settles the content, and a differing roster proves that the seed is used at
    // all.
    TempDir same, other;
    ToolRun made = tool({"sample", "--models", "300", "--seed", "7"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("ROSTER: 300 models added"), std::string::npos) << made.out;
    ASSERT_EQ(tool({"sample", "--models", "300", "--seed", "7"}, same.path()).status, 0);
    ASSERT_EQ(tool({"sample", "--models", "300", "--seed", "8"}, other.path()).status, 0);
    for (const FileDef* def : dataFiles()) {
        std::string label(def->label);
        EXPECT_EQ(dump(label), dump(label, "", same.path())) << label;
    }
    EXPECT_NE(dump("ROSTER"), dump("ROSTER", "", other.path()));
    EXPECT_EQ(tool({"check"}).status, 0);

    // The lookups: real railroads, the categories and scales the roster uses, one collector.
    Rows roads = dump("ROADNAME");
    EXPECT_GE(roads.size(), 41u);
    std::set<std::string> marks, cats, scaleNames;
    for (size_t i = 1; i < roads.size(); ++i) marks.insert(roads[i].at(1));
    // The marks are gathered in a set, where a repeated one would collapse, so an equal count
    // means that each occurs once. The set also serves below to look up the roads that the models
    // name.
    EXPECT_EQ(marks.size(), roads.size() - 1) << "each railroad once";
    EXPECT_NE(std::find(roads.begin(), roads.end(),
                        std::vector<std::string>{"Atchison, Topeka and Santa Fe", "ATSF"}),
              roads.end());
    EXPECT_NE(
        std::find(roads.begin(), roads.end(), std::vector<std::string>{"Union Pacific", "UP"}),
        roads.end());
    for (const std::string& c : column(dump("RRCAT"), "CAT:CATEGORY")) cats.insert(c);
    for (const std::string& s : column(dump("SCALES"), "SCA:SCALE")) scaleNames.insert(s);
    EXPECT_TRUE(cats.count("Boxcar") && cats.count("Caboose") && cats.count("Diesel Locomotive"));
    EXPECT_EQ(scaleNames, (std::set<std::string>{"HO", "N", "O", "S", "G", "Z", "OO", "TT"}));
    EXPECT_EQ(dump("RRUSER").size(), 2u);

    Rows models = dump("ROSTER");
    ASSERT_EQ(models.size(), 301u);
    auto numbers = column(models, "ROS:RECORDNUMBER");
    // In physical order the record numbers must be 1, 2, 3 and so on without a gap. The index
    // starts at 0, hence the 1 added.
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1));
    std::set<std::string> roadsUsed, makers, blankProroad;
    int withNotes = 0, withPaint = 0;
    for (size_t i = 1; i < models.size(); ++i) {
        // Finds a value of this model by its column label. A label that is not in the header gives
        // an index past the end of the row, and at() then throws instead of reading a wrong
        // column.
        auto field = [&](const std::string& label) {
            return models[i].at(std::find(models[0].begin(), models[0].end(), label) -
                                models[0].begin());
        };
        std::string road = field("ROS:MODROAD"), proroad = field("ROS:PROROAD");
        // A blank road is allowed, but one that is filled in must exist in ROADNAME. Category and
        // scale, checked below, may not be blank unless their lookup file held a blank too.
        EXPECT_TRUE(road.empty() || marks.count(road)) << road;
        EXPECT_TRUE(proroad.empty() || marks.count(proroad)) << proroad;
        EXPECT_TRUE(cats.count(field("ROS:CATEGORY"))) << field("ROS:CATEGORY");
        EXPECT_TRUE(scaleNames.count(field("ROS:MODSCALE"))) << field("ROS:MODSCALE");
        for (const char* money : {"ROS:COST", "ROS:CURRENTVALUE"}) {
            auto d = Decimal::parse(field(money));
            // The value is tested with ASSERT because the checks after it use the parsed number,
            // which does not exist when parsing failed.
            ASSERT_TRUE(d) << field(money);
            EXPECT_EQ(d->places(), 2) << field(money);
            EXPECT_FALSE(d->isNegative());
        }
        EXPECT_FALSE(field("ROS:MODMFGR").empty());
        roadsUsed.insert(road);
        makers.insert(field("ROS:MODMFGR"));
        if (proroad.empty())
            blankProroad.insert(field("ROS:RECORDNUMBER"));
        withNotes += !field("ROS:NOTES").empty();
        withPaint += !field("ROS:MODPAINT").empty();
    }
    EXPECT_GE(roadsUsed.size(), 25u);
    EXPECT_GE(makers.size(), 15u);
    EXPECT_TRUE(makers.count("Märklin")) << "text beyond ASCII comes out as UTF-8";
    // The limits here are wide on purpose. They only make sure that a good part of the 300 models,
    // but not nearly every one, has the field blank or filled, so the sample can be changed
    // without counting anew.
    EXPECT_GT(blankProroad.size(), 10u) << "some fields are blank";
    EXPECT_LT(blankProroad.size(), 150u);
    EXPECT_GT(withNotes, 60);
    EXPECT_LT(withNotes, 240);
    EXPECT_GT(withPaint, 200);

    // A roster that has records is kept unless replaced; lookups are not doubled.
    ToolRun refused = tool({"sample", "--models", "5"});
    EXPECT_EQ(refused.status, 2);
    // Numbering starts at 1 again after a replace. The lookup files already have their records by
    // now, and the dumps below must show them unchanged and not added a second time.
    ToolRun replaced = tool({"sample", "--models", "10", "--seed", "7", "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(column(dump("ROSTER"), "ROS:RECORDNUMBER"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(dump("ROADNAME"), roads);
    EXPECT_EQ(dump("RRUSER").size(), 2u);
}

TEST_F(VelmoraDataTest, SampleNumbersModelsOnlyAsFarAsTheFieldHoldsDigits) {
    // A record number has five digits at most, so 99999 of the 100002 models get one and the last
    // 3 are stored with 0.
    ToolRun made = tool({"sample", "--models", "100002"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("numbered 1 to 99999; 3 models"), std::string::npos) << made.out;
    ToolRun check = tool({"check", "ROSTER"});
    EXPECT_EQ(check.out, "ROSTER: ok (100002 records)\n");
    Rows numbered = dump("ROSTER", "ROS:AUTONUMBER");
    // The header and 99999 models. Zero counts as blank in this key, which keeps it unique
    // although three models share that value.
    ASSERT_EQ(numbered.size(), 100000u) << "the unnumbered models are not in the key";
    EXPECT_EQ(numbered.back().at(1), "99999");
    const std::string path = dir.file("ROSTER.vdb");
    EXPECT_EQ(queryNumber(path, "SELECT count(*) FROM records WHERE RECORDNUMBER = 0"), 3);
    // Records 100000 to 100002 are the ones without a number, so the numbered models were written
    // first and each has a record position equal to its number.
    EXPECT_EQ(queryNumber(path, "SELECT min(rowid) FROM records WHERE RECORDNUMBER = 0"), 100000);
}

TEST_F(VelmoraDataTest, SampleReplaceStoppedAnywhereLeavesTheOldRosterOrTheNewOne) {
    TempDir fresh;
    ASSERT_EQ(tool({"sample", "--models", "3000"}).status, 0);
    // Makes in another folder what the replace will make here. Since a seed gives the same models
    // each time, this is the exact roster that a finished replace must leave.
    ASSERT_EQ(tool({"sample", "--models", "5000", "--seed", "9"}, fresh.path()).status, 0);
    const Rows before = dump("ROSTER"), replaced = dump("ROSTER", "", fresh.path());
    const std::vector<std::string> replace{"--dir", dir.path(), "sample", "--models",
                                           "5000",  "--seed",   "9",      "--replace"};
    // How long a replace takes here, only to spread the stops over the whole of one.
    const auto began = std::chrono::steady_clock::now();
    // The models written here are those that were there already, because the count and the seed
    // are the same. `before` therefore still describes the roster afterwards.
    ASSERT_EQ(tool({"sample", "--models", "3000", "--replace"}).status, 0);
    const auto length = std::chrono::steady_clock::now() - began;

    constexpr int Stops = 12;
    int stillOld = 0, alreadyNew = 0;
    for (int i = 0; i < Stops; ++i) {
        pid_t pid = start(replace, scratch.file("out"), scratch.file("err"));
        // The 12 stops fall at 1/14 to 12/14 of the measured time, so they hit different stages of
        // the work. The timing need not be exact: a replace that finished before the kill is
        // accepted below as the new roster.
        std::this_thread::sleep_for(length * (i + 1) / (Stops + 2));
        kill(pid, SIGKILL);
        // The killed process is reaped before the roster is read, so it has surely ended and
        // released its files and locks by then.
        waitFor(pid);
        Rows after = dump("ROSTER");
        EXPECT_TRUE(after == before || after == replaced)
            << "stop " << i << ": " << after.size() - 1 << " models, neither the old nor the new";
        stillOld += after == before;
        if (after == replaced) {
            ++alreadyNew;
            // Puts the old roster back so that the next stop starts from it again. Otherwise a
            // later stop would replace the new roster by itself and could not tell the two apart.
            ASSERT_EQ(tool({"sample", "--models", "3000", "--replace"}).status, 0);
        }
        // Run after every stop, because the right records are not enough: the keys must agree with
        // them as well.
        EXPECT_EQ(tool({"check"}).status, 0) << "stop " << i;
    }
    // If each run had finished before its kill, the checks above would have passed without showing
    // anything about an interrupted replace.
    EXPECT_GT(stillOld, 0) << "no stop came before the end of a replace: nothing was tested";
}

TEST_F(VelmoraDataTest, SamplesRunAtOnceNeverLeaveHalfOfOneBehind) {
    constexpr int Runs = 4;
    for (int round = 0; round < 4; ++round) {
        TempDir folder;
        std::vector<pid_t> runs;
        for (int i = 0; i < Runs; ++i) {
            // The four runs write at the same time, so each needs its own output files. They are
            // waited for only after all have been started.
            runs.push_back(start({"--dir", folder.path(), "sample", "--models", "300"},
                                 scratch.file("out" + std::to_string(i)),
                                 scratch.file("err" + std::to_string(i))));
        }
        int done = 0;
        for (int i = 0; i < Runs; ++i) {
            int status = waitFor(runs[i]);
            done += status == 0;
            EXPECT_TRUE(status == 0 || status == 2)
                << "round " << round << ": " << readFile(scratch.file("err" + std::to_string(i)));
        }
        // A run that finds the roster filled by another refuses with status 2, just as a later run
        // would. Two runs with status 0 would mean that both had taken the folder for empty.
        EXPECT_EQ(done, 1) << "round " << round << ": one run fills the folder, the rest refuse";
        EXPECT_EQ(dump("ROSTER", "", folder.path()).size(), 301u) << "round " << round;
        for (const char* lookup : {"ROADNAME", "RRCAT", "SCALES"}) {
            Rows rows = dump(lookup, "", folder.path());
            // A set holds equal rows once, so its size falls below the number of rows as soon as a
            // lookup record was written twice. The header counts on both sides.
            EXPECT_EQ(std::set<std::vector<std::string>>(rows.begin(), rows.end()).size(),
                      rows.size())
                << "round " << round << ": " << lookup << " holds a record twice";
        }
        EXPECT_EQ(dump("RRUSER", "", folder.path()).size(), 2u) << "round " << round;
    }
}

TEST_F(VelmoraDataTest, AddSaysWhichModelItAdded) {
    // A model with a record number is named by that number. One without is named by its position
    // in the file, which is 2 here because it is the second record.
    ToolRun numbered = tool({"add", "ROSTER", "RECORDNUMBER=7", "MODROAD=UP"});
    EXPECT_EQ(numbered.out, "ROSTER: model 7 added\n") << numbered.err;
    ToolRun unnumbered = tool({"add", "ROSTER", "MODROAD=SP"});
    EXPECT_EQ(unnumbered.out, "ROSTER: a model without a number added, at record position 2\n")
        << unnumbered.err;
    EXPECT_EQ(tool({"add", "SCALES", "SCALE=HO"}).out, "SCALES: record 1 added\n");
}

TEST_F(VelmoraDataTest, AddWritesNothingIntoAFileWithDamagedPages) {
    ASSERT_EQ(tool({"sample", "--models", "3000"}).status, 0);
    const std::string path = dir.file("ROSTER.vdb");
    // A page in the middle of a key, which an added model's place in that key does not touch.
    overwritePage(path, queryNumber(path,
                                    "SELECT pageno FROM dbstat WHERE name = 'k_STANDARD' "
                                    "AND pagetype = 'leaf' LIMIT 1 OFFSET 3"));
    // Read after the damage, so the comparison further down shows that the refused add did not
    // touch even a single byte of the damaged file.
    const std::string before = readFile(path);
    ToolRun run = tool({"add", "ROSTER", "MODROAD=ZZZ"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The whole message is compared, because it has to tell three things: which file it is, that
    // nothing was added, and the command that repairs it.
    EXPECT_EQ(run.err,
              "ROSTER: Error 46: Key File Must Be Rebuilt; nothing was added.\n"
              "  Its keys are damaged: velmora-data rebuild-keys ROSTER repairs them.\n");
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(tool({"rebuild-keys", "ROSTER"}).status, 0);
    EXPECT_EQ(tool({"add", "ROSTER", "MODROAD=ZZZ"}).status, 0) << "a repaired file takes it";
}

TEST_F(VelmoraDataTest, AddWritesNothingIntoAFileWhoseKeysHaveLostARecord) {
    ASSERT_EQ(tool({"sample", "--models", "300"}).status, 0);
    // The word occurs in this one model, so the damage below hits a known record and none of the
    // sample's.
    ASSERT_EQ(tool({"add", "ROSTER", "MODMODEL=FLIPPED1"}).status, 0);
    const std::string path = dir.file("ROSTER.vdb");
    // Here no page is unreadable. The text in the record merely stops matching what the keys hold
    // for it, so a test that looked for broken pages alone would let the add through.
    velmora::test::flipRecordText(path, "FLIPPED1");
    ToolRun check = tool({"check", "ROSTER"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out.rfind("ROSTER: Error 46: Key File Must Be Rebuilt", 0), 0u) << check.out;
    const std::string before = readFile(path);
    ToolRun run = tool({"add", "ROSTER", "MODROAD=ZZZ"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("ROSTER: Error 46: Key File Must Be Rebuilt; nothing was added.", 0),
              0u)
        << run.err;
    EXPECT_EQ(readFile(path), before);
}

TEST_F(VelmoraDataTest, DumpEscapesEveryControlCharacter) {
    {
        Store store(dir.path());
        DataFile f(FileId::Roster, store);
        ASSERT_EQ(f.create(), 0);
        ASSERT_EQ(f.open(), 0);
        // The literal is split after \x0b because a hexadecimal escape takes in every hex digit
        // that follows, and the "ca" of "car" would be read as part of it. The memo below is split
        // after \x0c for the same reason.
        putModel(f, 1, "UP",
                 "Box\x0b"
                 "car",
                 1);
        f.record().setMemo(
            std::string("page\x0c"
                        "break \x1b[2J\x01\x7f end"));
        ASSERT_EQ(f.add(), 0);
    }
    Rows rows = dump("ROSTER");
    ASSERT_EQ(rows.size(), 2u) << "one line for the record";
    // Characters without a short form are written as \x and two hex digits, so a terminal showing
    // the dump does not act on them. The escape sequence in the memo would otherwise clear the
    // screen.
    EXPECT_EQ(column(rows, "ROS:CATEGORY"), (std::vector<std::string>{"Box\\x0bcar"}));
    EXPECT_EQ(column(rows, "ROS:NOTES"),
              (std::vector<std::string>{"page\\x0cbreak \\x1b[2J\\x01\\x7f end"}));
}

TEST_F(VelmoraDataTest, CheckListsLookupRecordsTheProgramCannotShowAndRemoveBlankRemovesThem) {
    ASSERT_EQ(tool({"add", "ROADNAME", "ROADNAMES=Union Pacific", "RPTMARK=UP"}).status, 0);
    // Has a name but no reporting mark. The blank category below is added with "CATEGORY=", so an
    // empty value is accepted by add and it is left to check to point it out.
    ASSERT_EQ(tool({"add", "ROADNAME", "ROADNAMES=Missing Marks Railway"}).status, 0);
    ASSERT_EQ(tool({"add", "RRCAT", "CATEGORY=Boxcar"}).status, 0);
    ASSERT_EQ(tool({"add", "RRCAT", "CATEGORY="}).status, 0);
    ToolRun roads = tool({"check", "ROADNAME"}), cats = tool({"check", "RRCAT"});
    EXPECT_EQ(roads.status, 0) << "such records are no damage of the file";
    // The first line still says ok, and the blank records follow as a remark. The record is listed
    // with its name because it has one. The blank category has nothing else to show and is listed
    // by its position alone.
    EXPECT_EQ(roads.out,
              "ROADNAME: ok (2 records)\n"
              "  1 record with a blank ROA:RPTMARK, which the program can never show:\n"
              "    record 2: Missing Marks Railway\n"
              "  Remove them with: velmora-data remove-blank ROADNAME\n");
    EXPECT_EQ(cats.out,
              "RRCAT: ok (2 records)\n"
              "  1 record with a blank CAT:CATEGORY, which the program can never show:\n"
              "    record 2\n"
              "  Remove them with: velmora-data remove-blank RRCAT\n");

    ToolRun removed = tool({"remove-blank", "ROADNAME"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "ROADNAME: 1 record with a blank ROA:RPTMARK removed\n");
    // The railroad with a mark is still there, so the command goes by the blank field and does not
    // empty the file.
    EXPECT_EQ(dump("ROADNAME"), (Rows{{"ROA:ROADNAMES", "ROA:RPTMARK"}, {"Union Pacific", "UP"}}));
    EXPECT_EQ(tool({"remove-blank", "RRUSER"}).status, 2) << "the user record is no list's";
    EXPECT_EQ(tool({"check", "ROADNAME"}).out, "ROADNAME: ok (1 records)\n");
}

// Models written ahead by programs killed with a model form open, and blank models that an
// earlier version left unmarked, are listed by check and removed by remove-blank; a model
// written ahead by a program still running, and a model with a value, stay.
TEST_F(VelmoraDataTest, CheckListsModelsLeftByKilledProgramsAndRemoveBlankRemovesThem) {
    Store store(dir.path());
    DataFile live(FileId::Roster, store);
    ASSERT_EQ(live.create(), 0);
    ASSERT_EQ(live.open(), 0);
    putModel(live, 1, "UP", "Boxcar", 1);
    ASSERT_EQ(live.add(), 0);
    // Clearing and then setting the number alone makes a model with nothing but its number. It is
    // stored with plain add(), so nothing marks it as written ahead by a form, and check has to
    // know it by its blank fields.
    live.record().clear();
    live.record().setDecimal(roster::RECORDNUMBER, Decimal(2, 0));
    ASSERT_EQ(live.add(), 0) << "an earlier version's blank, unmarked";
    std::vector<pid_t> killed;
    for (int number : {3, 4}) {
        // Through this pipe the child tells that its placeholder is stored. Without it the parent
        // might kill the child too early, and the order in which models 3 and 4 are written would
        // be left to chance.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // The child opens a store of its own, because an SQLite connection must not be carried
            // across a fork.
            Store other(dir.path());
            DataFile f(FileId::Roster, other);
            f.record().setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
            f.record().setString(roster::MODROAD, "SP");  // primed by the browse
            // Sends 1 when the file was opened and the placeholder written, and 0 when either
            // failed, so the parent can stop the test instead of waiting for a model that is not
            // there.
            char c = f.open() == 0 && f.addPlaceholder() == 0 ? 1 : 0;
            (void)!write(ready[1], &c, 1);
            // Keeps the process alive with its form open until it is killed. Returning or closing
            // would end the form in the regular way and leave nothing to clean up.
            pause();
            _exit(0);
        }
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 1);
        killed.push_back(pid);
    }
    for (pid_t pid : killed) kill(pid, SIGKILL);
    waitpid(killed[1], nullptr, 0);
    // The first stays unreaped for now, as a killed program whose parent has not seen it end.
    siginfo_t ended{};
    // WNOWAIT waits for the end of the process but leaves it unreaped, so its process id still
    // exists. A check that merely asks whether the id is in use would take it for running and keep
    // its model.
    ASSERT_EQ(waitid(P_PID, killed[0], &ended, WEXITED | WNOWAIT), 0);
    live.record().clear();
    live.record().setDecimal(roster::RECORDNUMBER, Decimal(5, 0));
    // Written ahead like models 3 and 4, but by this test process, which is still running. Neither
    // check nor remove-blank may count it.
    ASSERT_EQ(live.addPlaceholder(), 0) << "this program's form is open";

    ToolRun check = tool({"check", "ROSTER"});
    EXPECT_EQ(check.status, 0) << "such models are no damage of the file";
    char host[256] = {};
    // The buffer is filled with zeros and its last byte is withheld from the call, so the name is
    // terminated even if it had to be cut.
    gethostname(host, sizeof host - 1);
    auto endedForm = [&](pid_t pid) {
        return "written ahead by a model form of " + std::string(host) + ", process " +
               std::to_string(pid) + ", which has ended\n";
    };
    // Of the five records, 1 has values and 5 belongs to a running program, which leaves 2, 3 and
    // 4. Models 3 and 4 are listed although they name a road, because that value came from the
    // form and was not saved by a user.
    EXPECT_EQ(check.out,
              "ROSTER: ok (5 records)\n"
              "  3 models that the program can never show:\n"
              "    record 2: model 2, blank\n"
              "    record 3: model 3, " +
                  endedForm(killed[0]) + "    record 4: model 4, " + endedForm(killed[1]) +
                  "  Remove them with: velmora-data remove-blank ROSTER\n");

    ToolRun removed = tool({"remove-blank", "ROSTER"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "ROSTER: 3 models that the program can never show removed\n");
    // The first child is reaped only now, so both check and remove-blank met it in its unreaped
    // state.
    waitpid(killed[0], nullptr, 0);
    EXPECT_EQ(column(dump("ROSTER"), "ROS:RECORDNUMBER"), (std::vector<std::string>{"1", "5"}));
    EXPECT_EQ(tool({"check", "ROSTER"}).out, "ROSTER: ok (2 records)\n");
    // The buffer still holds the placeholder for model 5. Its put() would fail if remove-blank had
    // taken the record away.
    live.record().setString(roster::MODMODEL, "GP9");
    EXPECT_EQ(live.put(), 0) << "the live form saves its model";
}

// Station A has model 21 open to change it; station B deletes it, and velmora-data adds a
// model at number 21 again, which takes the deleted one's record number: A's save finds the
// model changed by another station instead of overwriting the new one.
TEST_F(VelmoraDataTest, AModelAddedAtTheNumberOfADeletedOneIsNotOverwrittenByAWatchedSave) {
    Store store(dir.path());
    DataFile a(FileId::Roster, store);
    ASSERT_EQ(a.create(), 0);
    ASSERT_EQ(a.open(), 0);
    for (int n = 1; n <= 21; ++n) {
        putModel(a, n, "UP", "Boxcar", n);
        ASSERT_EQ(a.add(), 0);
    }
    a.record().setDecimal(roster::RECORDNUMBER, Decimal(21, 0));
    // watch() has to come before the get(), so that the read which follows is the one a later
    // put() is compared with.
    a.watch();
    ASSERT_EQ(a.get(roster::AUTONUMBER), 0);
    const pid_t b = fork();
    if (b == 0) {
        Store other(dir.path());
        DataFile f(FileId::Roster, other);
        f.record().setDecimal(roster::RECORDNUMBER, Decimal(21, 0));
        // The steps run in order and stop at the first that fails. The exit code tells the parent
        // whether the model is really deleted, since checks made in the child would not reach the
        // test's result.
        _exit(f.open() == 0 && f.get(roster::AUTONUMBER) == 0 && f.remove() == 0 ? 0 : 1);
    }
    int status = -1;
    waitpid(b, &status, 0);
    ASSERT_EQ(status, 0);
    ToolRun added = tool({"add", "ROSTER", "RECORDNUMBER=21", "MODROAD=SP", "MODMODEL=SD40"});
    ASSERT_EQ(added.status, 0) << added.err;
    // SQLite gives a new row the highest rowid plus one. With 21 deleted the highest is 20, so the
    // new model gets 21 again. If it did not, the put() below would meet a missing record and the
    // case in question would not be tested.
    ASSERT_EQ(queryNumber(dir.file("ROSTER.vdb"), "SELECT rowid FROM records WHERE MODROAD = 'SP'"),
              a.recordNumber())
        << "the new model has the deleted one's record number";

    a.record().setString(roster::MODMODEL, "GP9");
    // The record number is the same and a record is there, so only a comparison with what was read
    // can tell that it is another model. The last check makes sure that the new one was left
    // alone.
    EXPECT_EQ(a.put(), RecordChangedErr);
    EXPECT_EQ(column(dump("ROSTER", "ROS:AUTONUMBER"), "ROS:MODMODEL").back(), "SD40");
}

TEST_F(VelmoraDataTest, WhatStandsInThePlaceOfAFileIsNamedAtOnce) {
    ASSERT_EQ(tool({"add", "SCALES", "SCALE=HO"}).status, 0);
    ::mkfifo(dir.file("RRCAT.vdb").c_str(), 0644);
    fs::create_directory(dir.file("ROADNAME.vdb"));
    // Opening a named pipe for reading waits until someone writes to it. The tool must therefore
    // see what kind of thing it has before opening it, or the run hangs until the alarm ends it
    // and the status is -1.
    for (const char* command : {"dump", "check", "rebuild-keys"}) {
        ToolRun run = tool({command, "RRCAT"});
        EXPECT_EQ(run.status, 1) << command;
        // Both streams are searched because check puts its findings on stdout, while dump and
        // rebuild-keys report on stderr.
        EXPECT_NE((run.out + run.err).find("Error 45: RRCAT.vdb Is Not A Plain File"),
                  std::string::npos)
            << command << ": " << run.out << run.err;
    }
    EXPECT_NE(tool({"check", "ROADNAME"}).out.find("Error 45: ROADNAME.vdb Is A Folder"),
              std::string::npos);
    EXPECT_EQ(tool({"check", "SCALES"}, "/" + dir.path() + "/.").out, "SCALES: ok (1 records)\n")
        << "the folder's path taken as it is meant";

    // velmora.main is a file the program keeps beside the data files. A folder in its place makes
    // it unusable, and the add must then fail and name it instead of writing without it.
    fs::remove(dir.file("velmora.main"));
    fs::create_directory(dir.file("velmora.main"));
    ToolRun unusable = tool({"add", "SCALES", "SCALE=N"});
    EXPECT_EQ(unusable.status, 1);
    EXPECT_NE(unusable.err.find("velmora.main in \"" + dir.path() + "\" cannot be used: Error 45"),
              std::string::npos)
        << unusable.err;
    fs::remove(dir.file("velmora.main"));
    // With the folder out of the way the data can be read again, and scale N is missing because
    // the failed add stored nothing.
    EXPECT_EQ(column(dump("SCALES"), "SCA:SCALE"), (std::vector<std::string>{"HO"}));
}

// find prints what dump prints, for the models that match, in the entire roster's order.
TEST_F(VelmoraDataTest, FindPrintsTheMatchingModelsAsDumpDoesInTheEntireRostersOrder) {
    ASSERT_EQ(tool({"sample", "--models", "300"}).status, 0);
    // Read in the order of ROS:STANDARD, which is the order find has to use. The expected rows are
    // picked from this dump, so they are in the right order without sorting.
    const Rows all = dump("ROSTER", "ROS:STANDARD");
    // Each case pairs the words with a test of its own on a dump row, so the result of find is
    // compared with a plain search over the whole roster. Several words must all match, and a
    // prefix such as mfr: limits a word to one field.
    const struct {
        std::vector<std::string> words;
        std::function<bool(const std::vector<std::string>&)> matches;  // over a dump row
    } cases[] = {
        {{"kato"}, [](const auto& row) { return row[6] == "Kato" || row[0] == "Kato"; }},
        {{"mfr:KATO", "scale:ho"},
         [](const auto& row) { return row[6] == "Kato" && row[5] == "HO"; }},
        {{"marklin"},
         [](const auto& row) {
             // The word is typed without the umlaut and must still find Märklin, in the maker's
             // name as well as in the notes.
             return row[6] == "M\xc3\xa4rklin" ||
                    row[16].find("M\xc3\xa4rklin") != std::string::npos;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::vector<std::string> args{"find", "ROSTER"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        Rows expected{all[0]};
        std::copy_if(all.begin() + 1, all.end(), std::back_inserter(expected), c.matches);
        // Guards the comparison below: with fewer than three matching models it would show little,
        // and with none it would pass for a search that finds nothing.
        EXPECT_GT(expected.size(), 3u);
        EXPECT_EQ(rowsOf(run.out), expected);
    }
    const ToolRun nothing = tool({"find", "ROSTER", "zzzqqq"});
    // Finding nothing is a valid answer, so the run ends with 0 and prints the header alone.
    // Typing nothing that can be looked up, as below, is a refused request and ends with 2.
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, std::string(RosterHeader) + "\n");
    const ToolRun noWords = tool({"find", "ROSTER", "***"});
    EXPECT_EQ(noWords.status, 2);
    EXPECT_EQ(noWords.err,
              "velmora-data: Type a word to find: a name, a number or a word of the notes.\n");
    EXPECT_EQ(tool({"find", "ROSTER"}).status, 2);
    EXPECT_EQ(tool({"find", "RRCAT", "box"}).status, 2);
}

// check compares the word index with the records; rebuild-keys makes it agree again.
TEST_F(VelmoraDataTest, CheckTellsAWordIndexThatDisagreesAndRebuildKeysMendsIt) {
    ASSERT_EQ(tool({"sample", "--models", "40"}).status, 0);
    // Changes the maker of record 7 without the word index following, so the index still has the
    // old name for it. No page is damaged, and the difference shows only when index and record are
    // compared.
    velmora::test::bypassWordIndex(dir.file("ROSTER.vdb"),
                                   "UPDATE records SET MODMFGR = 'Bypassed' WHERE rowid = 7");
    const ToolRun damaged = tool({"check", "ROSTER"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out.rfind("ROSTER: Error 46: Key File Must Be Rebuilt (keys must be "
                                "rebuilt: velmora-data rebuild-keys ROSTER)\n",
                                0),
              0u)
        << damaged.out;
    EXPECT_NE(damaged.out.find("the word index disagrees with the records"), std::string::npos);
    EXPECT_EQ(tool({"rebuild-keys", "ROSTER"}).status, 0);
    EXPECT_EQ(tool({"check", "ROSTER"}).status, 0);
    // The header and one model. The new name can be found after the rebuild, so the index was made
    // again from the records and not just declared sound.
    EXPECT_EQ(rowsOf(tool({"find", "ROSTER", "bypassed"}).out).size(), 2u);
}

// --- CSV import and export -------------------------------------------------------------------

namespace {

// These headings are matched to roster fields without any --map. Messages and --map count the
// columns from 1, so Model is column 6 and Cost is column 7.
const std::string ImportHeader = "Road,Number,Category,Scale,Manufacturer,Model,Cost,Notes\n";

bool haveSoffice() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// A CSV file read back through LibreOffice: the cells of every row, as it saved them again.
Rows throughLibreOffice(const std::string& csv, const TempDir& work) {
    // HOME and the profile are put into the work folder, so the user's own LibreOffice settings
    // play no part and are not changed. 44 is the comma the file is read with, and 9 the tab it is
    // saved with, which lets rowsOf() take the result apart.
    const std::string command =
        "cd " + work.path() + " && HOME=" + work.path() +
        " soffice --headless -env:UserInstallation=file://" + work.path() +
        "/profile --infilter='Text - txt - csv (StarCalc):44,34,76,1' --convert-to "
        "'csv:Text - txt - csv (StarCalc):9,34,76,1' --outdir " +
        work.path() + "/out " + csv + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    // LibreOffice keeps the file's name and writes into the folder out. A failed conversion
    // returns no rows at all, which the caller notices by the row count.
    return rowsOf(readFile(work.path() + "/out/" + fs::path(csv).filename().string()));
}

}  // namespace

TEST_F(VelmoraDataTest, ImportRefusesBadLinesAndWritesNothingUnlessTheyAreSkipped) {
    const std::string csv = scratch.file("models.csv");
    std::ofstream(csv) << ImportHeader << "ATSF,1,Boxcar,HO,Athearn,40' box,\"$1,234.50\",\n"
                       << "CONRAIL,2,Boxcar,HO,,,,\n"
                       << "UP,3,Caboose,N,,,abc,\"a, b\"\n";
    ToolRun refused = tool({"import", "ROSTER", csv});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.out.find("refused line 3, column 1: \"CONRAIL\" for ROS:MODROAD is too "
                               "long (at most 6 characters)"),
              std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("refused line 4, column 7: \"abc\" for ROS:COST is not an amount"),
              std::string::npos)
        << refused.out;
    // Just the header. The dump itself must succeed here, so the data file exists after the
    // refused import but holds no record.
    EXPECT_EQ(dump("ROSTER").size(), 1u) << "nothing written";
    EXPECT_EQ(dump("ROADNAME").size(), 1u) << "nothing written";

    ToolRun dry = tool({"import", "ROSTER", csv, "--skip-bad", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dump("ROSTER").size(), 1u) << "a dry run writes nothing";

    ToolRun skipped = tool({"import", "ROSTER", csv, "--skip-bad", "--map", "Cost=leave-out",
                            "--map", "6=ROS:MODPAINT"});
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_NE(skipped.out.find("3 lines of models read; 2 models added, numbered 1 to 2"),
              std::string::npos)
        << skipped.out;
    Rows rows = dump("ROSTER", "ROS:AUTONUMBER");
    EXPECT_EQ(column(rows, "ROS:MODROAD"), (std::vector<std::string>{"ATSF", "UP"}));
    EXPECT_EQ(column(rows, "ROS:MODPAINT"), (std::vector<std::string>{"40' box", ""}));
    EXPECT_EQ(column(rows, "ROS:COST"), (std::vector<std::string>{"0.00", "0.00"}));
    EXPECT_EQ(column(rows, "ROS:NOTES"), (std::vector<std::string>{"", "a, b"}));
    // Both roads were unknown before and were added to the lookup file along with the models.
    // CONRAIL is missing because its line was skipped.
    EXPECT_EQ(column(dump("ROADNAME"), "ROA:RPTMARK"), (std::vector<std::string>{"ATSF", "UP"}));

    ToolRun refuseMissing = tool({"import", "ROSTER", csv, "--skip-bad", "--refuse-missing"});
    EXPECT_EQ(refuseMissing.status, 0) << refuseMissing.err;
    EXPECT_NE(refuseMissing.out.find("3 lines of models read; 1 model added, numbered 3"),
              std::string::npos)
        << refuseMissing.out;
    // Requests that are wrong in themselves: two options that contradict each other, a file that
    // is not the roster, an unknown heading, field, encoding or key, a delimiter of two
    // characters, and a file that does not exist.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"import", "ROSTER", csv, "--make-missing", "--refuse-missing"},
             {"import", "ROADNAME", csv},
             {"import", "ROSTER", csv, "--map", "Nothing=MODROAD"},
             {"import", "ROSTER", csv, "--map", "Road=NOFIELD"},
             {"import", "ROSTER", csv, "--delimiter", "ab"},
             {"import", "ROSTER", csv, "--encoding", "EBCDIC"},
             {"import", "ROSTER", scratch.file("missing.csv")},
             {"export-csv", "ROSTER", "--key", "ROS:NOKEY"}}) {
        EXPECT_EQ(tool(words).status, 2) << words.back();
    }
}

TEST_F(VelmoraDataTest, ExportThenImportIntoAnEmptyFolderGivesBackTheSameRoster) {
    ASSERT_EQ(tool({"sample", "--models", "300"}).status, 0);
    {
        Store store(dir.path());
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), NoError);
        // Each note tests one way in which CSV can lose text: delimiters and quotes inside, a
        // value wholly in quotes, empty pieces between commas, a leading blank, and characters
        // beyond ASCII. The last literal is split because the 5 would be read as part of the
        // hexadecimal escape.
        const std::vector<std::string> notes = {"Bought at a show, Timonium; \"mint\" in box",
                                                "\"quoted\"", "a,b,,c", " leading blank",
                                                "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC"
                                                "5"};
        // Physical order goes by the record's place in the file, so rewriting a record during the
        // walk does not move it and each model is met once. With five notes and 300 models, each
        // note is used 60 times.
        roster.setPhysicalOrder();
        for (int i = 0; roster.next() == NoError; ++i) {
            ASSERT_TRUE(roster.record().setMemoUtf8(notes[i % notes.size()]));
            ASSERT_EQ(roster.put(), NoError);
        }
    }
    const std::string csv = scratch.file("roster.csv");
    ToolRun exported = tool({"export-csv", "ROSTER", csv});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "ROSTER: 300 models written to " + csv + "\n");
    const std::string text = readFile(csv);
    // The file begins with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. The import below has to skip it, or the first heading would not be recognised.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("Record Number,Road Number,Railroad Reporting Marks,"), std::string::npos);

    TempDir empty;
    ToolRun imported = tool({"import", "ROSTER", csv}, empty.path());
    ASSERT_EQ(imported.status, 0) << imported.err << imported.out;
    // Compares every column of every model in physical order, so the order, the record numbers and
    // the notes must all survive the way through CSV.
    EXPECT_EQ(dump("ROSTER", "", empty.path()), dump("ROSTER"));

    // In a key's order, and the same models there too.
    ToolRun byKey = tool({"export-csv", "ROSTER", "--key", "ros:standard"});
    ASSERT_EQ(byKey.status, 0) << byKey.err;
    // A heading and 300 models. Counting newlines works because none of the notes contains one.
    EXPECT_EQ(std::count(byKey.out.begin(), byKey.out.end(), '\n'), 301);
}

TEST_F(VelmoraDataTest, ExportLeavesNoModelOutOfAKeysOrder) {
    {
        Store store(dir.path());
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.create(), NoError);
        ASSERT_EQ(roster.open(), NoError);
        putModel(roster, 1, "UP", "Boxcar", 200);
        ASSERT_EQ(roster.add(), NoError);
        putModel(roster, 2, "", "", 0);  // every component of ROS:MODROADNAME blank
        ASSERT_EQ(roster.add(), NoError);
    }
    ToolRun run = tool({"export-csv", "ROSTER", "--key", "ROS:MODROADNAME"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The heading and both models. Model 2 is blank in the key and would be left out by dump
    // --key, but an export must not lose a model just because an order was asked for.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

TEST_F(VelmoraDataTest, LibreOfficeReadsTheExportWithEveryValueInItsColumn) {
    if (!haveSoffice())
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(tool({"sample", "--models", "40"}).status, 0);
    {
        Store store(dir.path());
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(roster.open(), NoError);
        roster.setPhysicalOrder();
        ASSERT_EQ(roster.next(), NoError);
        // One model gets a note with commas, quotes, a semicolon and an accent, so that at least
        // one row would fall into wrong columns if the quoting were not understood.
        ASSERT_TRUE(roster.record().setMemoUtf8("commas, \"quotes\"; and Caf\xC3\xA9"));
        ASSERT_EQ(roster.put(), NoError);
    }
    const std::string csv = scratch.file("roster.csv");
    ASSERT_EQ(tool({"export-csv", "ROSTER", csv}).status, 0);
    TempDir work;
    Rows calc = throughLibreOffice(csv, work);
    // No rows come back when LibreOffice failed, so this also covers the conversion. The loop
    // below uses calc by row number and needs the count to be right.
    ASSERT_EQ(calc.size(), 41u);
    // Ours, read by our reader; LibreOffice's tab-separated copy holds no tab of ours.
    std::ifstream in(csv, std::ios::binary);
    velmora::exchange::CsvReader reader(in, {',', velmora::exchange::TextEncoding::Utf8});
    velmora::exchange::CsvLine line;
    // Walks both readings of the file side by side. The checks on row and column counts come
    // before the cells are used, so a difference ends the test with its row named instead of
    // reading past the end.
    for (size_t row = 0; reader.next(line); ++row) {
        ASSERT_LT(row, calc.size());
        ASSERT_EQ(calc[row].size(), line.fields.size()) << "row " << row;
        for (size_t c = 0; c < line.fields.size(); ++c) {
            // LibreOffice may put a cell in quotes and double the quotes inside it. The outer pair
            // is taken off and each double one reduced to a single, so "say ""hi""" becomes say
            // "hi" before it is compared.
            std::string theirs = calc[row][c];
            if (theirs.size() >= 2 && theirs.front() == '"')
                theirs = theirs.substr(1, theirs.size() - 2);
            // After one quote of a pair is erased, the position moves past the one that stays.
            // Without that step it could be paired with a quote that follows it.
            size_t at = 0;
            while ((at = theirs.find("\"\"", at)) != std::string::npos) theirs.erase(at++, 1);
            // Calc keeps a number as a number: "12.50" comes back as "12.5".
            const bool sameNumber =
                !theirs.empty() && !line.fields[c].empty() &&
                theirs.find_first_not_of("0123456789.-") == std::string::npos &&
                line.fields[c].find_first_not_of("0123456789.-") == std::string::npos &&
                std::stod(theirs) == std::stod(line.fields[c]);
            EXPECT_TRUE(theirs == line.fields[c] || sameNumber)
                << "row " << row << " column " << c << ": " << theirs << " vs " << line.fields[c];
        }
    }
}

TEST_F(VelmoraDataTest, ImportStoppedAnywhereLeavesTheFilesAsTheyWereOrAllWritten) {
    ASSERT_EQ(tool({"sample", "--models", "50"}).status, 0);
    const std::string csv = scratch.file("many.csv");
    {
        std::ofstream out(csv);
        out << ImportHeader;
        // The values repeat with a period: 90 roads, 13 categories and 5 scales, none of them
        // railroads or scales of the sample. The import must therefore write lookup files as well
        // as 20000 models, and a kill can fall between them.
        for (int i = 0; i < 20000; ++i)
            out << "K" << i % 90 << "," << i << ",Kind " << i % 13 << ",S" << i % 5
                << ",Maker,Model " << i << ",2.50,note " << i << "\n";
    }
    const Rows before = dump("ROSTER"), roadsBefore = dump("ROADNAME");
    TempDir timing;
    // The timing folder starts with the same sample as the folder under test, so the finished
    // import there gives the exact roster that a completed import must leave here.
    ASSERT_EQ(tool({"sample", "--models", "50"}, timing.path()).status, 0);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(tool({"import", "ROSTER", csv}, timing.path()).status, 0);
    const auto length = std::chrono::steady_clock::now() - began;
    const Rows all = dump("ROSTER", "", timing.path());

    constexpr int Stops = 10;
    int stillOld = 0;
    for (int i = 0; i < Stops; ++i) {
        pid_t pid = start({"--dir", dir.path(), "import", "ROSTER", csv}, scratch.file("out"),
                          scratch.file("err"));
        // The stops are spread from 1/11 to 10/11 of the time a whole import took.
        std::this_thread::sleep_for(length * (i + 1) / (Stops + 1));
        kill(pid, SIGKILL);
        waitFor(pid);
        Rows after = dump("ROSTER");
        // The roster alone is not enough. If new railroads had been kept while the models were
        // undone, `old` is false and the roster does not equal `all` either, so the check below
        // fails.
        const bool old = after == before && dump("ROADNAME") == roadsBefore;
        EXPECT_TRUE(old || after == all) << "stop " << i << ": " << after.size() - 1 << " models";
        stillOld += old;
        EXPECT_EQ(tool({"check"}).status, 0) << "stop " << i;
        if (!old)
            break;  // written whole; the later stops would find the new roster
    }
    EXPECT_GT(stillOld, 0) << "no stop came before the end of an import: nothing was tested";
}

// --- photos ----------------------------------------------------------------------------------

namespace {

// A small picture file in a format Qt writes, its bytes returned.
std::string writePicture(const std::string& path, const char* format, int width, int height) {
    // A plain picture is enough, since the tests care about size, format and bytes. The format is
    // passed to save() by name, and the bytes returned are what an unchanged photo must match
    // later.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
    return readFile(path);
}

}  // namespace

TEST_F(VelmoraDataTest, PhotoAddsListsRemovesAndExtractsAModelsPhotos) {
    ASSERT_EQ(tool({"sample", "--models", "5"}).status, 0);
    const std::string jpeg = writePicture(scratch.file("front.jpg"), "JPEG", 640, 480);
    const std::string png = writePicture(scratch.file("side.png"), "PNG", 300, 200);
    // Wider than the tool keeps, so this one is scaled down and its bytes are not compared. The
    // other two are small enough to be stored as they are.
    writePicture(scratch.file("wide.png"), "PNG", 4500, 900);

    ToolRun added = tool({"photo", "add", "ROSTER", "2", scratch.file("front.jpg"),
                          scratch.file("side.png"), scratch.file("wide.png")});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out.substr(0, added.out.find('\n')),
              "ROSTER: model 2: 3 photos added (3 in all)");
    EXPECT_NE(added.out.find("wide.png: Scaled down from 4500 x 900 pixels"), std::string::npos)
        << added.out;
    ToolRun listed = tool({"photo", "list", "ROSTER", "2"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Rows rows = rowsOf(listed.out);
    ASSERT_EQ(rows.size(), 4u) << listed.out;
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"PLACE", "FORMAT", "WIDTH", "HEIGHT", "BYTES", "NOTE"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "JPEG", "640", "480",
                                                 std::to_string(jpeg.size()), ""}));
    // 4500 x 900 is brought to a width of 4000, and the height follows in proportion: 900 x 4000 /
    // 4500 = 800. The picture was a PNG and is listed as JPEG, so scaling it also wrote it anew.
    EXPECT_EQ((std::vector<std::string>(rows[3].begin(), rows[3].begin() + 4)),
              (std::vector<std::string>{"3", "JPEG", "4000", "800"}));

    // Whatever is refused, nothing of the request is written.
    std::ofstream(scratch.file("list.jpg")) << "Model,Road\n12,UP\n";
    // The length of 24 is given because the text holds zero bytes, at the first of which a plain C
    // string would end. The literal is split so that the f of "ftyp" is not read into \x18. The
    // bytes look like the start of a HEIC file, and the rest is filler.
    std::ofstream(scratch.file("phone.heic"), std::ios::binary) << std::string(
                                                                       "\0\0\0\x18"
                                                                       "ftypheic\0\0\0\0mif1heic",
                                                                       24)
                                                                << std::string(100, 'x');
    const auto before = snapshot(dir.path());
    // In the first case a good photo comes before a bad one, so the good one must not be stored
    // either. The rest cover a missing model, missing or unknown words, a place beyond the last
    // photo and a target that is a file.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"photo", "add", "ROSTER", "2", scratch.file("front.jpg"), scratch.file("phone.heic")},
         "is a HEIC picture"},
        {{"photo", "add", "ROSTER", "2", scratch.file("list.jpg")}, "is not a picture"},
        {{"photo", "add", "ROSTER", "9", scratch.file("front.jpg")}, "ROSTER has no model 9"},
        {{"photo", "add", "ROSTER", "2"}, "FILE... needed"},
        {{"photo", "remove", "ROSTER", "2", "4"}, "has 3 photos, none at place 4"},
        {{"photo", "remove", "ROSTER", "2"}, "PLACE... or all needed"},
        {{"photo", "crop", "ROSTER", "2"}, "unknown action \"crop\""},
        {{"photo", "list", "RRCAT", "2"}, "the file is ROSTER, not RRCAT"},
        {{"photo", "list", "ROSTER", "0"}, "from 1 to 99999"},
        {{"photo", "list", "ROSTER"}, "ACTION ROSTER NUMBER needed"},
        {{"photo", "extract", "ROSTER", "2", scratch.file("front.jpg")}, "is not a directory"},
    };
    for (const auto& r : refused) {
        ToolRun run = tool(r.args);
        EXPECT_EQ(run.status, 2) << r.says;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    }
    // Compared with EXPECT_TRUE so that a failure does not print whole database files. One
    // comparison after the loop is enough, since any write would still show.
    EXPECT_TRUE(snapshot(dir.path()) == before) << "nothing written";

    ToolRun removed = tool({"photo", "remove", "ROSTER", "2", "3"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "ROSTER: model 2: 1 photo removed (2 in all)\n");
    TempDir out;
    ToolRun extracted = tool({"photo", "extract", "ROSTER", "2", out.path()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // Each file is named after the model and the photo's place, with an ending that fits its
    // format. The names in the output must match those on disk, which the next two checks read.
    EXPECT_EQ(extracted.out,
              "ROSTER: model 2: 2 photos written to " + out.path() + "\n  2-1.jpg\n  2-2.png\n");
    EXPECT_EQ(readFile(out.file("2-1.jpg")), jpeg) << "kept byte for byte";
    EXPECT_EQ(readFile(out.file("2-2.png")), png);
    EXPECT_EQ(tool({"photo", "remove", "ROSTER", "2", "all"}).status, 0);
    EXPECT_EQ(rowsOf(tool({"photo", "list", "ROSTER", "2"}).out).size(), 1u);
}

TEST_F(VelmoraDataTest, CheckTellsPhotosOfModelsThatAreGoneAndRebuildKeysRemovesThem) {
    ASSERT_EQ(tool({"sample", "--models", "5"}).status, 0);
    writePicture(scratch.file("a.png"), "PNG", 30, 20);
    // The same picture is added twice and counts as two photos, so the message further down can
    // tell photos from models: 2 photos of 1 model.
    ASSERT_EQ(
        tool({"photo", "add", "ROSTER", "3", scratch.file("a.png"), scratch.file("a.png")}).status,
        0);
    ASSERT_EQ(tool({"photo", "add", "ROSTER", "4", scratch.file("a.png")}).status, 0);
    EXPECT_EQ(tool({"check", "ROSTER"}).out, "ROSTER: ok (5 records)\n");
    // Another tool deletes a model round the trigger that takes its photos with it.
    execSql(dir.file("ROSTER.vdb"),
            "DROP TRIGGER x_photos_ad; DELETE FROM records WHERE RECORDNUMBER = 3");
    // The records and keys agree, and only the photos have lost their model. That alone must make
    // check end with 1 and name the command that mends it.
    ToolRun check = tool({"check", "ROSTER"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("\n  2 photos of 1 model that does not exist\n"), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("velmora-data rebuild-keys ROSTER"), std::string::npos);
    ASSERT_EQ(tool({"rebuild-keys", "ROSTER"}).status, 0);
    EXPECT_EQ(tool({"check", "ROSTER"}).out, "ROSTER: ok (4 records)\n");
    // The header and one photo. The rebuild may remove the photos of the missing model 3 but not
    // those of model 4.
    EXPECT_EQ(rowsOf(tool({"photo", "list", "ROSTER", "4"}).out).size(), 2u);
}

TEST_F(VelmoraDataTest, ExportWithPhotosThenImportGivesBackTheModelsAndTheirPhotos) {
    ASSERT_EQ(tool({"sample", "--models", "30"}).status, 0);
    const std::string jpeg = writePicture(scratch.file("a.jpg"), "JPEG", 64, 48);
    const std::string png = writePicture(scratch.file("b.png"), "PNG", 20, 30);
    ASSERT_EQ(
        tool({"photo", "add", "ROSTER", "4", scratch.file("a.jpg"), scratch.file("b.png")}).status,
        0);
    ASSERT_EQ(tool({"photo", "add", "ROSTER", "17", scratch.file("b.png")}).status, 0);
    TempDir exported;
    const std::string csv = exported.file("roster.csv");
    ToolRun run = tool({"export-csv", "ROSTER", "--photos", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    // The folder for the photos lies beside the CSV file and takes its name, so roster.csv gets
    // roster-photos.
    EXPECT_EQ(run.out, "ROSTER: 30 models written to " + csv + ", their photos to " +
                           exported.file("roster-photos") + "\n");
    EXPECT_EQ(readFile(exported.file("roster-photos/4-1.jpg")), jpeg);
    EXPECT_EQ(readFile(exported.file("roster-photos/4-2.png")), png);
    // The photos are the last column, joined by a semicolon and a blank and in the order of their
    // places. The paths are relative to the CSV file, so the file and its folder can be moved
    // together.
    EXPECT_NE(readFile(csv).find(",roster-photos/4-1.jpg; roster-photos/4-2.png\r\n"),
              std::string::npos);

    TempDir empty;
    ToolRun imported = tool({"import", "ROSTER", csv}, empty.path());
    ASSERT_EQ(imported.status, 0) << imported.err << imported.out;
    // Two photos of model 4 and one of model 17.
    EXPECT_NE(imported.out.find("; 3 photos added"), std::string::npos) << imported.out;
    EXPECT_EQ(dump("ROSTER", "", empty.path()), dump("ROSTER"));
    // Model 5 has no photos and is compared too, so a photo given to the wrong model would be
    // noticed.
    for (const char* model : {"4", "17", "5"}) {
        EXPECT_EQ(tool({"photo", "list", "ROSTER", model}, empty.path()).out,
                  tool({"photo", "list", "ROSTER", model}).out)
            << model;
    }
    TempDir back;
    ASSERT_EQ(tool({"photo", "extract", "ROSTER", "4", back.path()}, empty.path()).status, 0);
    EXPECT_EQ(readFile(back.file("4-1.jpg")), jpeg);
    EXPECT_EQ(readFile(back.file("4-2.png")), png);
}

// A photos column names files of the CSV file's own folder only, and every one must be taken:
// otherwise the line is refused by line and column and nothing is written.
TEST_F(VelmoraDataTest, ImportRefusesPhotosOutsideTheFilesFolderOrNotTaken) {
    ASSERT_EQ(tool({"sample", "--models", "2"}).status, 0);
    TempDir in;
    writePicture(in.file("fine.jpg"), "JPEG", 32, 32);
    // This picture is good and exists, so the only ground for refusing it is where it lies.
    writePicture(scratch.file("outside.jpg"), "JPEG", 32, 32);
    std::ofstream(in.file("phone.heic"), std::ios::binary) << std::string(
                                                                  "\0\0\0\x18"
                                                                  "ftypheic\0\0\0\0mif1heic",
                                                                  24)
                                                           << std::string(100, 'x');
    const std::string outside = fs::relative(scratch.file("outside.jpg"), in.path()).string();
    std::ofstream(in.file("models.csv")) << "Road,Category,Photos\n"
                                         << "UP,Boxcar,fine.jpg\n"
                                         << "UP,Boxcar,fine.jpg; " << outside << "\n"
                                         << "UP,Boxcar," << scratch.file("outside.jpg") << "\n"
                                         << "UP,Boxcar,missing.jpg\n"
                                         << "UP,Boxcar,phone.heic\n";
    const auto before = snapshot(dir.path());
    ToolRun run = tool({"import", "ROSTER", in.file("models.csv")});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    for (const std::string& says :
         {"refused line 3, column 3: the photo \"" + outside + "\" is not in the file's folder",
          "refused line 4, column 3: the photo \"" + scratch.file("outside.jpg") +
              "\" is not in the file's folder",
          std::string("refused line 5, column 3: \xE2\x80\x9Cmissing.jpg\xE2\x80\x9D could not be "
                      "opened"),
          std::string("refused line 6, column 3: \xE2\x80\x9Cphone.heic\xE2\x80\x9D is a HEIC "
                      "picture")}) {
        EXPECT_NE(run.out.find(says), std::string::npos) << says << "\n" << run.out;
    }
    // The good line must not be reported, yet its model is not stored either, because one refused
    // line holds back the whole import when --skip-bad is not given.
    EXPECT_EQ(run.out.find("line 2,"), std::string::npos) << run.out;
    EXPECT_TRUE(snapshot(dir.path()) == before) << "nothing written";
}
