// The roster export against a real roster, read back byte by byte and by a dBase reader we did
// not write (python3-dbfread).

#include "exchange/roster_export.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/message_boxes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using namespace velmora::exchange;
using velmora::test::TempDir;

namespace {

// Exports a small real roster into trainlst.dbf in a temporary folder and hands the result back as
// raw bytes or as another program reads it. Models go in through addModel() or the roster's own
// record; exportBytes() then runs the export, closes the table and reads the file, after which the
// dbfread and LibreOffice helpers can be run on it. SetUp creates the files and puts the scripted
// message boxes in place, so that a test can count what the user would have been told.
class RosterExportTest : public ::testing::Test {
  protected:
    TempDir dir;
    Store store{dir.path()};
    DataFile roster{FileId::Roster, store};
    Record exported{FileId::Export};
    DBaseFile table{fileDef(FileId::Export), dir.file("trainlst.dbf")};
    velmora::test::ScriptedMessageBoxes boxes;

    void SetUp() override {
        ASSERT_EQ(roster.create(), 0);
        ASSERT_EQ(roster.open(), 0);
        ASSERT_EQ(table.create(), 0);
        setMessageBoxes(&boxes);
    }
    void TearDown() override { setMessageBoxes(nullptr); }

    void addModel(int number, const std::string& road, const std::string& roadNumber,
                  const std::string& category, const std::string& cost) {
        Record& r = roster.record();
        r.clear();
        r.setText(roster::RECORDNUMBER, std::to_string(number));
        r.setText(roster::MODROAD, road);
        r.setText(roster::MODNUMBER, roadNumber);
        r.setText(roster::CATEGORY, category);
        r.setText(roster::COST, cost);
        r.setText(roster::MODSCALE, "HO");
        r.setText(roster::MODMFGR, "Athearn");
        r.setText(roster::MODMODEL, "40' Boxcar");
        r.setText(roster::MODMATERIAL, "Plastic");
        r.setText(roster::MODPAINT, "Mineral Red");
        r.setText(roster::LOCATION, "Shelf 3");
        r.setText(roster::CURRENTVALUE, "99.00");
        r.setMemo("not exported");
        ASSERT_EQ(roster.add(), 0);
    }

    std::string exportBytes() {
        ExportResult result = exportRoster(roster, table, exported);
        EXPECT_TRUE(result.complete);
        table.close();
        std::ifstream in(dir.file("trainlst.dbf"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Reads the table with dbfread; one line per record, fields separated by '|'.
    std::string readWithDbfread() {
        std::string script = dir.file("read.py");
        std::ofstream(script)
            << "import sys, dbfread\n"
               "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
               "print(','.join(f.name + ':' + f.type + str(f.length) + '.' + str(f.decimal_count) "
               "for f in t.fields))\n"
               "for r in t: print('|'.join(repr(v) for v in r.values()))\n";
        return runPython(script);
    }

    // What the script prints (errors included), run on the table.
    std::string runPython(const std::string& script) {
        std::string command =
            "/usr/bin/python3 " + script + " " + dir.file("trainlst.dbf") + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return out;
    }

    // The table as LibreOffice reads it, converted to UTF-8 CSV; empty when it is not there.
    // Its Calc takes the character set of a dBase table from its import options (IBM 850 when
    // none is given), whatever the table declares: a collector picks "Western Europe
    // (Windows-1252/WinLatin 1)" in its import dialog, "ANSI" here.
    std::string readWithLibreOffice() {
        const std::string out = dir.file("csv");
        // A profile of its own: other suites may run LibreOffice beside this one.
        const std::string command =
            "soffice -env:UserInstallation=file://" + dir.file("profile") +
            " --headless --infilter=dBase:ANSI --convert-to 'csv:Text - txt - csv (StarCalc):"
            "44,34,76' --outdir " +
            out + " " + dir.file("trainlst.dbf") + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
        std::ifstream in(out + "/trainlst.csv", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Puts together a number stored with its lowest byte first, going from the highest byte down. The
// header length 353 is stored as 0x61 0x01, which gives (0x01 << 8) | 0x61. The cast matters for
// bytes from 0x80 up, such as the record length 180: as a signed char it would be negative and
// fill the upper bits.
uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

}  // namespace

TEST_F(RosterExportTest, EmptyRosterGivesTheHeaderAndTheEndMark) {
    std::string bytes = exportBytes();
    // A 32-byte header, ten field descriptors of 32 bytes and the 0x0D that closes them make 353;
    // the end mark is the one byte after.
    ASSERT_EQ(bytes.size(), 354u);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(le(bytes, 4, 4), 0u);
    EXPECT_EQ(le(bytes, 8, 2), 353u);
    // One byte for the deletion flag and 179 for the fields: eight of 20, one of 10 and the cost
    // with 9.
    EXPECT_EQ(le(bytes, 10, 2), 180u);
    EXPECT_EQ(bytes.substr(12, 17), std::string(17, '\0'));
    EXPECT_EQ(bytes[29], 0x03) << "texts declared as Windows ANSI (code page 1252)";
    EXPECT_EQ(bytes.substr(30, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes[352], 0x0D);
    EXPECT_EQ(bytes[353], 0x1A);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Both sides count years from 1900, so 2024 is 124. The cast keeps the byte positive for years
    // from 2028 on.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), local.tm_year);
    // The C library counts months from 0, the table from 1.
    EXPECT_EQ(bytes[2], local.tm_mon + 1);
    EXPECT_EQ(bytes[3], local.tm_mday);
}

TEST_F(RosterExportTest, FieldDescriptorsAreLaidOutAsDeclared) {
    std::string bytes = exportBytes();
    struct Expect {
        const char* name;
        char type;
        int width, decimals;
    };
    const Expect fields[] = {{"MODSCALE", 'C', 20, 0},    {"MODROAD", 'C', 20, 0},
                             {"MODNUMBER", 'C', 20, 0},   {"MODMFGR", 'C', 20, 0},
                             {"MODMODEL", 'C', 20, 0},    {"CATEGORY", 'C', 20, 0},
                             {"MODMATERIAL", 'C', 10, 0}, {"MODPAINT", 'C', 20, 0},
                             {"COST", 'N', 9, 2},         {"LOCATION", 'C', 20, 0}};
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        // Descriptor i starts at 32 + 32 * i, after the 32-byte header: the cost, at index 8, is
        // at byte 288.
        std::string d = bytes.substr(32 + 32 * i, 32);
        std::string name = fields[i].name;
        // The name has 11 bytes and is filled up with zeros. MODMATERIAL is exactly 11 letters
        // long, so it takes the whole space with no zero after it.
        EXPECT_EQ(d.substr(0, 11), name + std::string(11 - name.size(), '\0'));
        EXPECT_EQ(d[11], fields[i].type);
        EXPECT_EQ(d.substr(12, 4), std::string(4, '\0'));
        EXPECT_EQ(d[16], fields[i].width);
        EXPECT_EQ(d[17], fields[i].decimals);
        EXPECT_EQ(d.substr(18), std::string(14, '\0'));
    }
}

TEST_F(RosterExportTest, RecordsAreConvertedFieldByField) {
    addModel(1, "ATSF", "1234", "Steam Locomotive Tender X", "7.5");  // a 25-character category
    addModel(2, "", "-42", "", "0");
    addModel(3, "UP", "0", "Boxcar", "-12.5");
    std::string bytes = exportBytes();
    ASSERT_EQ(bytes.size(), 353u + 3 * 180 + 1);
    EXPECT_EQ(le(bytes, 4, 4), 3u);
    // Within a record the fields follow the flag at byte 0: scale at 1, road at 21, number at 41,
    // maker at 61, model at 81, category at 101, material at 121, paint at 131, cost at 151 and
    // location at 160.
    std::string first = bytes.substr(353, 180);
    EXPECT_EQ(first[0], ' ') << "not deleted";
    EXPECT_EQ(first.substr(1, 20), "HO" + std::string(18, ' '));
    EXPECT_EQ(first.substr(21, 20), "ATSF" + std::string(16, ' '));
    EXPECT_EQ(first.substr(41, 20), "1234" + std::string(16, ' '));
    // The 25 characters are cut to the field's 20, and as the last check of this test shows, the
    // user is not told of it.
    EXPECT_EQ(first.substr(101, 20), "Steam Locomotive Ten");
    EXPECT_EQ(first.substr(121, 10), "Plastic   ");
    // Numbers stand at the right of their 9 places with two decimals, while texts stand at the
    // left.
    EXPECT_EQ(first.substr(151, 9), "     7.50");
    EXPECT_EQ(first.substr(160, 20), "Shelf 3" + std::string(13, ' '));
    std::string second = bytes.substr(353 + 180, 180);
    EXPECT_EQ(second.substr(21, 20), std::string(20, ' ')) << "blank fields stay blank";
    EXPECT_EQ(second.substr(41, 20), "-42" + std::string(17, ' '));
    EXPECT_EQ(second.substr(151, 9), "     0.00");
    std::string third = bytes.substr(353 + 360, 180);
    // A number of 0 is written as "0" and does not become blank like an empty text.
    EXPECT_EQ(third.substr(41, 20), "0" + std::string(19, ' '));
    EXPECT_EQ(third.substr(151, 9), "   -12.50");
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RosterExportTest, AnotherReaderReadsTheTable) {
    addModel(1, "ATSF", "1234", "Caboose", "7.5");
    // Empties the buffer that addModel() filled, so that only the two fields set here have a value
    // in the second record.
    roster.record().clear();
    roster.record().setUtf8(roster::MODMFGR, "Märklin");
    roster.record().setText(roster::COST, "99999.99");
    ASSERT_EQ(roster.add(), 0);
    exportBytes();
    std::string out = readWithDbfread();
    // The number left unset comes out as '0' and the unset texts as empty strings. The cost
    // 99999.99 takes 8 of the field's 9 places.
    EXPECT_EQ(out,
              "MODSCALE:C20.0,MODROAD:C20.0,MODNUMBER:C20.0,MODMFGR:C20.0,MODMODEL:C20.0,"
              "CATEGORY:C20.0,MODMATERIAL:C10.0,MODPAINT:C20.0,COST:N9.2,LOCATION:C20.0\n"
              "'HO'|'ATSF'|'1234'|'Athearn'|\"40' Boxcar\"|'Caboose'|'Plastic'|'Mineral Red'|7.5|"
              "'Shelf 3'\n"
              "''|''|'0'|'Märklin'|''|''|''|''|99999.99|''\n");
}

TEST_F(RosterExportTest, AReaderThatGoesByTheTablesCodePageReadsItsTexts) {
    roster.record().clear();
    roster.record().setUtf8(roster::MODMFGR, "Märklin");
    ASSERT_EQ(roster.add(), 0);
    exportBytes();
    // No encoding given: dbfread takes it from the table's language driver.
    std::string script = dir.file("guess.py");
    // Strict decoding makes dbfread raise an error on a byte the code page does not have, instead
    // of putting something else in its place.
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], char_decode_errors='strict')\n"
                             "print(t.encoding, [r['MODMFGR'] for r in t])\n";
    EXPECT_EQ(runPython(script), "cp1252 ['Märklin']\n");
}

TEST_F(RosterExportTest, LibreOfficeReadsTheTextsAsWindowsAnsi) {
    // The shell's own lookup fails when there is no soffice on the path, and the test is then
    // skipped instead of failed.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs it)";
    roster.record().clear();
    roster.record().setUtf8(roster::MODMFGR, "Märklin");
    roster.record().setUtf8(roster::MODPAINT, "Crème Brûlée");
    roster.record().setText(roster::COST, "12.5");
    ASSERT_EQ(roster.add(), 0);
    exportBytes();
    const std::string csv = readWithLibreOffice();
    ASSERT_FALSE(csv.empty()) << "LibreOffice converted nothing";
    // Looks only for the texts, so it does not depend on how LibreOffice lays out the rest of the
    // CSV.
    EXPECT_THAT(csv, ::testing::HasSubstr("Märklin")) << csv;
    EXPECT_THAT(csv, ::testing::HasSubstr("Crème Brûlée")) << csv;
}

TEST_F(RosterExportTest, TwoExportsOnOneDayGiveTheSameBytesAndReplaceTheOld) {
    addModel(1, "UP", "1", "Boxcar", "1");
    addModel(2, "UP", "2", "Boxcar", "2");
    std::string once = exportBytes();
    // 353 bytes of header, two records of 180 and the end mark.
    EXPECT_EQ(once.size(), 714u);
    std::string twice = exportBytes();
    // The header holds the day of the export, so equal bytes can be expected only within one day.
    EXPECT_EQ(once, twice);
    roster.getByNumber(2);
    roster.remove();
    EXPECT_EQ(exportBytes().size(), 534u) << "nothing is appended";
}

TEST_F(RosterExportTest, TableLinkedUnderAnotherNameIsReplacedNotWrittenInto) {
    addModel(1, "UP", "1", "Boxcar", "1");
    // The same file under a name elsewhere (a hard link is a plain file like any table).
    const TempDir outside;
    const std::string kept = outside.file("keep.txt");
    // The table from SetUp has to go first, because a hard link cannot be made under a name that
    // is taken.
    std::filesystem::remove(dir.file("trainlst.dbf"));
    std::ofstream(kept) << "not a table\n";
    // Readable by the group and closed to all others, which the new table must take over. The link
    // shares these permissions, being the same file.
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::error_code linked;
    std::filesystem::create_hard_link(kept, dir.file("trainlst.dbf"), linked);
    if (linked)
        GTEST_SKIP() << "the temporary folders lie on different file systems";
    EXPECT_EQ(exportBytes().size(), 353u + 180 + 1);
    // Had the export written into the existing file, the change would show under this name as
    // well.
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a table\n");
    EXPECT_EQ(std::filesystem::status(dir.file("trainlst.dbf")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read)
        << "the table keeps who may read it";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left behind";
}

TEST_F(RosterExportTest, ANewTableLeftByAKilledExportGoesAndOneBeingWrittenStays) {
    addModel(1, "UP", "1", "Boxcar", "1");
    // Both names have the form of a new table still being written; only the lock taken below tells
    // the abandoned one from the one in use.
    const std::string left = dir.file(".trainlst.dbf-99999-1.tmp");
    const std::string writing = dir.file(".trainlst.dbf-99998-1.tmp");
    std::ofstream(left) << "half a table";
    std::ofstream(writing) << "half a table";
    // Another export's, which holds its new table while it writes it.
    const int other = ::open(writing.c_str(), O_RDWR);
    // Start and length stay zero, and a length of zero reaches to the end of the file, so the lock
    // covers all of it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process. An ordinary fcntl lock
    // would not stand in the way of the export, which runs in this same process.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
    exportBytes();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(writing));
    ::close(other);
}

TEST_F(RosterExportTest, TableHeldByAnotherProgramIsToldOnceAndNothingWritten) {
    addModel(1, "UP", "1", "Boxcar", "1");
    // The child uses `ready` to say that it has the table open, and the test uses `done` to let it
    // go again.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        DBaseFile other(fileDef(FileId::Export), dir.file("trainlst.dbf"));
        if (other.open() != 0)
            _exit(1);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // Leaves at once without running destructors or exit handlers, so the child's copy of the
        // fixture cleans up nothing that the test still needs.
        _exit(0);
    }
    char c;
    // Waits until the child has the table open; without this the export could get there first and
    // succeed.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ExportResult result = exportRoster(roster, table, exported);
    (void)!write(done[1], &c, 1);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.written, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "");
    EXPECT_EQ(boxes.shown()[0].buttons, ButtonOk);
    EXPECT_NE(boxes.shown()[0].text.find("Lock Violation"), std::string::npos)
        << boxes.shown()[0].text;
}

TEST_F(RosterExportTest, ReadFailureMidwayIsToldAsAnIncompleteExport) {
    // One transaction around all 3000 models saves a separate commit for each of them.
    ASSERT_EQ(store.beginTransaction(1, {&roster}), 0);
    for (int i = 1; i <= 3000; ++i) addModel(i, "UP", std::to_string(i), "Boxcar", "1");
    ASSERT_EQ(store.commit(), 0);
    // Closed before the file is examined and damaged from outside.
    roster.close();
    long page = 0;
    {
        // A leaf page of the records a third of the way through the file.
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("ROSTER.vdb").c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        // The dbstat table of SQLite has a row for each page. Ordered by path, the leaf pages come
        // in the order of the tree, so the offset picks one with a third of them before it: the
        // export can write some models and then fails.
        sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = 'records' AND pagetype = 'leaf'"
                           " ORDER BY path LIMIT 1 OFFSET (SELECT count(*) / 3 FROM dbstat"
                           " WHERE name = 'records' AND pagetype = 'leaf')",
                           -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        page = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    {
        std::fstream file(dir.file("ROSTER.vdb"), std::ios::in | std::ios::out | std::ios::binary);
        // SQLite counts pages from 1, so page n starts at (n - 1) * 4096. This relies on the
        // roster having pages of 4096 bytes.
        file.seekp((page - 1) * 4096);
        // A page of a table or index begins with a byte for its kind, and 0x33 is none of them, so
        // SQLite reports damage when the export reaches it.
        file << std::string(4096, '\x33');
    }
    // A new store and file read the damaged page from the disk and not from anything the first
    // ones may still hold in memory.
    Store station(dir.path());
    DataFile damaged(FileId::Roster, station);
    ASSERT_EQ(damaged.open(), 0);
    ExportResult result = exportRoster(damaged, table, exported);
    EXPECT_FALSE(result.complete);
    EXPECT_GT(result.written, 0);
    EXPECT_LT(result.written, 3000);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The number told to the user has to be the one in the result.
    EXPECT_NE(boxes.shown()[0].text.find("The export is incomplete: " +
                                         std::to_string(result.written) + " models were written"),
              std::string::npos)
        << boxes.shown()[0].text;
}

namespace {

// Boxes that try, while one waits for the user, whether another station could write the roster.
class LockProbingBoxes : public velmora::test::ScriptedMessageBoxes {
  public:
    explicit LockProbingBoxes(std::string rosterFile) : rosterFile_(std::move(rosterFile)) {}
    int show(const MessageBox& box) override {
        // Opens a connection of its own, as another station would, and tries at once for an
        // exclusive lock. That fails while another connection holds a lock that shuts it out.
        sqlite3* db = nullptr;
        sqlite3_open(rosterFile_.c_str(), &db);
        writerCouldLock.push_back(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) ==
                                  SQLITE_OK);
        // Gives the lock back if it was got, so that the probe itself does not keep the roster
        // from being used. If it was not got, there is no transaction and this changes nothing.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return ScriptedMessageBoxes::show(box);
    }
    // One entry for each box shown, in the order of showing.
    std::vector<bool> writerCouldLock;

  private:
    std::string rosterFile_;
};

}  // namespace

TEST_F(RosterExportTest, BoxWaitsWithoutHoldingTheRostersReadLock) {
    ASSERT_EQ(store.beginTransaction(1, {&roster}), 0);
    for (int i = 1; i <= 7000; ++i) addModel(i, "UP", std::to_string(i), "Boxcar", "1");
    ASSERT_EQ(store.commit(), 0);
    LockProbingBoxes probing(dir.file("ROSTER.vdb"));
    // The disk fills up a few thousand models into the export.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Writing past the limit also raises this signal, which by default ends the process. Ignored,
    // it leaves the write to fail with an error that the export can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again. 200000 bytes hold the header and
    // 1109 whole records of 180 bytes, far less than the 7000 models need.
    small.rlim_cur = 200000;
    setrlimit(RLIMIT_FSIZE, &small);
    ExportResult result = exportRoster(roster, table, exported);
    // The limit holds for the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(result.complete);
    // Exactly one box was shown, and while it waited another station could have locked the roster.
    EXPECT_EQ(probing.writerCouldLock, std::vector<bool>{true});
}

TEST(ExportPath, DirectoryAndFileNameCutAt90Characters) {
    EXPECT_EQ(exportPathText("/home/jo/Velmora"), "/home/jo/Velmora/trainlst.dbf");
    // The root already ends in a slash, and no second one is added.
    EXPECT_EQ(exportPathText("/"), "/trainlst.dbf");
    std::string deep = "/" + std::string(100, 'd');
    // The folder alone has 101 characters, so the cut falls inside it and nothing of the file name
    // is left.
    EXPECT_EQ(exportPathText(deep), deep.substr(0, 90));
    // Characters, not bytes: 89 two-byte letters after the slash fill the 90.
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xc3\xa9";  // e acute
    EXPECT_EQ(exportPathText("/" + accented), "/" + accented.substr(0, 2 * 89));
}
