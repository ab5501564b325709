// The roster import against a real store in a temporary folder: every line that cannot be
// taken is told by line and column before anything is written, missing railroads, categories
// and scales are made or refused, duplicates are flagged, numbers given as the model form
// gives them, and the writing is all or nothing, also when the program is killed midway.

#include "exchange/roster_import.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "data/codepage.h"
#include "support/lock_holder.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using namespace velmora::exchange;
using velmora::test::TempDir;

namespace {

const std::string Header = "Road,Number,Category,Scale,Manufacturer,Model,Cost,Value,Notes\n";

// The folder's four files as one program has them.
struct Station {
    explicit Station(const std::string& dir) : store(dir) {}
    // Declared before the four files because members are built in this order, and each file is
    // given the store when it is built.
    Store store;
    DataFile roster{FileId::Roster, store}, roads{FileId::Roadname, store},
        cats{FileId::Rrcat, store}, scales{FileId::Scales, store};
    ImportFiles files() { return {roster, roads, cats, scales}; }
    bool open() {
        // In a new folder each file is first not found, so it is created and opened again. A
        // second Station on the same folder finds the files there and just opens them.
        for (DataFile* f : {&roster, &roads, &cats, &scales}) {
            if (f->open() == FileNotFoundErr && (f->create() != NoError || f->open() != NoError))
                return false;
        }
        return true;
    }
};

// Every record of a file with its memo, to tell that nothing changed.
std::vector<std::string> contents(DataFile& f) {
    // One string for each record in physical order, with a "|" after every field and the memo at
    // the end. A railroad with the mark ATSF and no name reads "|ATSF|". Reading moves the file's
    // position and overwrites its record, so a test must place the file again before using either.
    std::vector<std::string> out;
    f.setPhysicalOrder();
    while (f.next() == NoError) {
        std::string row;
        for (size_t i = 0; i < f.def().fields.size(); ++i)
            row += f.record().text(static_cast<int>(i)) + "|";
        out.push_back(row + f.record().memoUtf8());
    }
    return out;
}

// Each test gets a fresh folder holding one railroad (ATSF), one category (Boxcar), one scale (HO)
// and no models. Lines that use just these values need nothing made. The tests work through
// station, the same open files that the import is given, so they read back what it wrote without
// opening anything again.
class RosterImportTest : public ::testing::Test {
  protected:
    // Must stand before station, which takes its path when it is built. The CSV files go to a
    // folder of their own, apart from the store.
    TempDir dir;
    TempDir files;
    Station station{dir.path()};
    velmora::test::ScriptedMessageBoxes boxes;

    void SetUp() override {
        ASSERT_TRUE(station.open());
        addLookup(station.roads, roadname::RPTMARK, "ATSF");
        addLookup(station.cats, rrcat::CATEGORY, "Boxcar");
        addLookup(station.scales, scales::SCALE, "HO");
    }

    // Returns nothing because a fatal ASSERT can stand only in a void function. A failure here is
    // still a fatal one for the test, so after SetUp the body is not run.
    static void addLookup(DataFile& f, int field, const std::string& value) {
        f.record().clear();
        f.record().setString(field, value);
        ASSERT_EQ(f.add(), NoError);
    }

    void addModel(int number, const std::string& road, int64_t roadNumber,
                  const std::string& category, const std::string& model) {
        // This is the file's own record, still holding whatever was last read or added, so it is
        // cleared before the five fields are set. Scale, costs and notes stay empty.
        Record& r = station.roster.record();
        r.clear();
        r.setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
        r.setString(roster::MODROAD, road);
        r.setDecimal(roster::MODNUMBER, Decimal(roadNumber, 0));
        r.setString(roster::CATEGORY, category);
        r.setString(roster::MODMODEL, model);
        ASSERT_EQ(station.roster.add(), NoError);
    }

    std::string file(const std::string& text) {
        // The counter gives every call a new name (models1.csv, models2.csv), so a test that
        // imports twice never writes over its earlier file. Binary mode keeps line ends and bytes
        // as given, and the unnamed stream is closed at the end of the statement, before the path
        // is used.
        const std::string path = files.file("models" + std::to_string(++made_) + ".csv");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ImportOptions options(const std::string& path) {
        // Maps the columns by their header names, reading with the default CSV format. A file in
        // another format has to have its format detected first, as the money test does by hand.
        ImportOptions o;
        std::vector<std::string> header;
        EXPECT_TRUE(RosterImport::readHeader(path, o.format, &header));
        o.mapping = guessMapping(header);
        return o;
    }

    ImportOutcome check(const std::string& text, ImportReport& report,
                        const std::function<void(ImportOptions&)>& adjust = {}) {
        const std::string path = file(text);
        ImportOptions o = options(path);
        // The adjustment comes after the mapping is guessed, so it can change anything in the
        // options. Calling an empty std::function would throw, hence the test.
        if (adjust)
            adjust(o);
        return RosterImport(station.files(), path, o).check(report);
    }

    ImportOutcome run(const std::string& text, ImportReport& report,
                      const std::function<void(ImportOptions&)>& adjust = {}) {
        const std::string path = file(text);
        ImportOptions o = options(path);
        if (adjust)
            adjust(o);
        // A new import is built for each call, so a run takes nothing over from an earlier check.
        // Several tests pass the same report again and expect the figures of the last call alone.
        return RosterImport(station.files(), path, o).run(report);
    }

    std::vector<std::string> models() { return contents(station.roster); }

  private:
    int made_ = 0;
};

TEST_F(RosterImportTest, TellsEveryLineThatCannotBeTakenByLineAndColumnInWords) {
    struct Bad {
        std::string line;
        // Counted from 1. The notes are expected with 0, although their text stands in the ninth
        // column.
        int column;
        std::string words;
    };
    // One character over the limit of 180.
    const std::string longNotes(181, 'n');
    // Several entries lie just past a limit: a mark of 7 letters where 6 fit, 13 digits where 12
    // fit, 8 digits before the point where 7 fit. The hint about keeping road numbers in the notes
    // is expected for a number with letters, but not for one that is merely too long.
    const std::vector<Bad> bad = {
        {"CONRAIL,1,Boxcar,HO,,,,,", 1,
         "\"CONRAIL\" for ROS:MODROAD is too long (at most 6 characters)"},
        {"ATSF,BN 1234,Boxcar,HO,,,,,", 2,
         "\"BN 1234\" for ROS:MODNUMBER is not a whole number of at most 12 digits (road "
         "numbers with letters can be kept in the notes instead, the number left at 0)"},
        {"ATSF,1234567890123,Boxcar,HO,,,,,", 2,
         "\"1234567890123\" for ROS:MODNUMBER is not a whole number of at most 12 digits"},
        {"ATSF,1,Boxcar,HO,Bachmann Industries Inc,,,,", 5,
         "\"Bachmann Industries Inc\" for ROS:MODMFGR is too long (at most 20 characters)"},
        {"ATSF,1,Boxcar,HO,\xD0\x96uk,,,,", 5,
         "\"\xD0\x96uk\" for ROS:MODMFGR has a character that cannot be stored (the files hold "
         "Windows-1252 text)"},
        {"ATSF,1,Boxcar,HO,,,12 dollars,,", 7,
         "\"12 dollars\" for ROS:COST is not an amount of money"},
        {"ATSF,1,Boxcar,HO,,,12.345,,", 7, "\"12.345\" for ROS:COST has more than 2 decimals"},
        {"ATSF,1,Boxcar,HO,,,-5,,", 7, "\"-5\" for ROS:COST is negative (the forms take no sign)"},
        {"ATSF,1,Boxcar,HO,,,,\"$12,345,678.00\",", 8,
         "\"$12,345,678.00\" for ROS:CURRENTVALUE has too many digits (at most 7 before the "
         "point and 2 after)"},
        {"ATSF,1,Boxcar,HO,,,,," + longNotes, 0,
         "the notes \"" + longNotes + "\" is too long (at most 180 characters)"},
    };
    std::string text = Header + "ATSF,77,Boxcar,HO,Athearn,40' box,\"$1,234.50\",\"$1,500\",fine\n";
    for (const Bad& b : bad) text += b.line + "\n";
    ImportReport report;
    // One bad line is enough to refuse the file, even though another line could be taken.
    EXPECT_EQ(check(text, report), ImportOutcome::Refused);
    EXPECT_EQ(report.lines, static_cast<int64_t>(bad.size() + 1));
    EXPECT_EQ(report.taken, 1);
    EXPECT_EQ(report.refused, static_cast<int64_t>(bad.size()));
    ASSERT_EQ(report.problems.size(), bad.size());
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(report.problems[i].line, static_cast<int64_t>(i + 3)) << bad[i].line;
        EXPECT_EQ(report.problems[i].column, bad[i].column) << bad[i].line;
        EXPECT_EQ(report.problems[i].words, bad[i].words);
    }
    EXPECT_EQ(describeImport(report, false).at(1), "refused line 3, column 1: " + bad[0].words);
    EXPECT_TRUE(models().empty()) << "the check writes nothing";
}

TEST_F(RosterImportTest, MissingRailroadsCategoriesAndScalesAreMadeOnceAndCounted) {
    const std::string text =
        "Road,Railroad Name,Number,Category,Scale\n"
        "UP,Union Pacific,1,Caboose,N\n"
        "up,,2,Caboose,HO\n"
        "SP,Southern Pacific,3,boxcar,n\n"
        "UP,,4,Boxcar,HO\n";
    ImportReport preview;
    ASSERT_EQ(check(text, preview), ImportOutcome::Checked);
    ASSERT_EQ(preview.railroads.size(), 2u);
    EXPECT_EQ(preview.railroads[0].value, "UP");
    EXPECT_EQ(preview.railroads[0].name, "Union Pacific");
    EXPECT_EQ(preview.railroads[0].lines, 3);
    EXPECT_EQ(preview.railroads[1].lines, 1);
    ASSERT_EQ(preview.categories.size(), 1u);
    EXPECT_EQ(preview.categories[0].lines, 2);
    ASSERT_EQ(preview.scales.size(), 1u);
    EXPECT_EQ(preview.scales[0].lines, 2);
    EXPECT_EQ(describeImport(preview, false).at(1), "2 railroads not in ROADNAME to be made:");

    // The check made nothing, so the run finds the same values missing and makes them itself.
    ImportReport done;
    ASSERT_EQ(run(text, done), ImportOutcome::Written);
    EXPECT_EQ(done.taken, 4);
    EXPECT_EQ(contents(station.roads),
              (std::vector<std::string>{"|ATSF|", "Union Pacific|UP|", "Southern Pacific|SP|"}));
    EXPECT_EQ(contents(station.cats).size(), 2u);
    EXPECT_EQ(contents(station.scales).size(), 2u);
    EXPECT_EQ(models().size(), 4u);
}

TEST_F(RosterImportTest, MissingValuesRefusedWhenToldSoAndNothingIsWritten) {
    const std::string text = Header + "UP,1,Boxcar,HO\nATSF,2,Boxcar,HO\nATSF,3,Tank Car,O\n";
    auto refuseMissing = [](ImportOptions& o) { o.makeMissing = false; };
    ImportReport report;
    EXPECT_EQ(run(text, report, refuseMissing), ImportOutcome::Refused);
    EXPECT_TRUE(models().empty());
    EXPECT_EQ(contents(station.roads).size(), 1u);
    ASSERT_EQ(check(text, report, refuseMissing), ImportOutcome::Refused);
    ASSERT_EQ(report.problems.size(), 3u);
    EXPECT_EQ(report.problems[0].words,
              "the railroad \"UP\" is not in ROADNAME (the import was told not to make missing "
              "ones)");
    EXPECT_EQ(report.problems[1].line, 4);
    EXPECT_EQ(report.problems[2].words.substr(0, 25), "the scale \"O\" is not in S");
    EXPECT_EQ(report.refused, 2);
}

TEST_F(RosterImportTest, DuplicatesOfTheRosterAndOfEarlierLinesAreFlaggedThenSkippedOrAdded) {
    addModel(5, "ATSF", 100, "Boxcar", "40' box");
    const std::string text = Header +
                             "atsf,100,BOXCAR,HO,,40' box\n"  // the roster's model 5
                             "ATSF,101,Boxcar,HO,,40' box\n"
                             "ATSF,101,Boxcar,N,,40' box\n"  // line 3 but for the scale
                             "ATSF,102,Boxcar,HO,,40' box\n";
    ImportReport report;
    ASSERT_EQ(check(text, report), ImportOutcome::Checked);
    EXPECT_EQ(report.duplicates, 2);
    ASSERT_EQ(report.flags.size(), 2u);
    EXPECT_EQ(report.flags[0].line, 2);
    EXPECT_EQ(report.flags[0].words,
              "the same railroad, road number, category and model as model 5 of the roster: added "
              "too");
    EXPECT_EQ(report.flags[1].line, 4);
    EXPECT_EQ(report.flags[1].words,
              "the same railroad, road number, category and model as line 3: added too");

    auto skip = [](ImportOptions& o) { o.skipDuplicates = true; };
    ASSERT_EQ(run(text, report, skip), ImportOutcome::Written);
    EXPECT_EQ(report.taken, 2);
    EXPECT_EQ(report.skipped, 2);
    EXPECT_EQ(models().size(), 3u);
    // The same text again now finds road numbers 101 and 102 in the roster from the run before, so
    // all four lines are duplicates. Without skipping they are added all the same: 3 + 4 = 7.
    ASSERT_EQ(run(text, report), ImportOutcome::Written);
    EXPECT_EQ(report.taken, 4) << "added, each flagged";
    EXPECT_EQ(report.duplicates, 4);
    EXPECT_EQ(models().size(), 7u);
}

// Letter case does not count in the railroad, category and model, and never in the numbers:
// 61 is not 41, though the bytes that hold them differ as "a" and "A" do.
TEST_F(RosterImportTest, RoadNumbersThatDifferAreNeverDuplicates) {
    std::string text = Header;
    // Read as hexadecimal bytes, 50 and 70 are "P" and "p", and 4243 and 6263 are "BC" and "bc",
    // so comparing them as text without case would wrongly pair them. "5a" is no whole number and
    // would be refused without the option below.
    for (const char* number : {"41", "61", "50", "70", "4243", "6263", "5a"})
        text += std::string("ATSF,") + number + ",Boxcar,HO,,40' box\n";
    ImportReport report;
    ASSERT_EQ(check(text, report, [](ImportOptions& o) { o.roadNumberTextToNotes = true; }),
              ImportOutcome::Checked);
    EXPECT_EQ(report.duplicates, 0);
    EXPECT_EQ(report.taken, 7);
}

TEST_F(RosterImportTest, NumbersFollowTheHighestOrAreKeptFromTheFileUnlessTaken) {
    addModel(7, "ATSF", 1, "Boxcar", "a");
    ImportReport report;
    // The roster's highest number is 7, so the two new models get 8 and 9.
    ASSERT_EQ(run(Header + "ATSF,2,Boxcar,HO\nATSF,3,Boxcar,HO\n", report), ImportOutcome::Written);
    EXPECT_EQ(report.firstNumber, 8);
    EXPECT_EQ(report.lastNumber, 9);

    const std::string own =
        "Record Number,Road,Number\n3,ATSF,10\n7,ATSF,11\n3,ATSF,12\n,ATSF,13\n";
    ASSERT_EQ(check(own, report), ImportOutcome::Refused);
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].line, 3);
    EXPECT_EQ(report.problems[0].column, 1);
    EXPECT_EQ(report.problems[0].words, "record number 7 is taken by a model of the roster");
    EXPECT_EQ(report.problems[1].words, "record number 3 is given to line 2 already");
    ASSERT_EQ(run(own, report, [](ImportOptions& o) { o.skipBad = true; }), ImportOutcome::Written);
    EXPECT_EQ(report.taken, 2);
    EXPECT_EQ(report.skipped, 2);
    std::vector<std::string> numbers;
    DataFile& r = station.roster;
    // Model 3 was added after 7, 8 and 9, so physical order would not put it first. This order
    // goes by number.
    r.setOrder(roster::AUTONUMBER);
    while (r.next() == NoError) numbers.push_back(r.record().text(roster::RECORDNUMBER));
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "7", "8", "9", "10"}));
}

TEST_F(RosterImportTest, RoadNumbersWithLettersCanGoToTheNotes) {
    ImportReport report;
    // The quoted notes cell holds a comma, doubled quotes and a line break, all of which must stay
    // within one cell and one model.
    ASSERT_EQ(run(Header + "ATSF,BN 1234,Boxcar,HO,,,,,\"Weathered, \"\"rusty\"\"\nroof\"\n",
                  report, [](ImportOptions& o) { o.roadNumberTextToNotes = true; }),
              ImportOutcome::Written);
    // The moved road number is a flag and not a problem, so the file is written without skipping
    // anything.
    ASSERT_EQ(report.flags.size(), 1u);
    EXPECT_EQ(report.flags[0].column, 2);
    DataFile& r = station.roster;
    r.setPhysicalOrder();
    ASSERT_EQ(r.next(), NoError);
    EXPECT_TRUE(r.record().decimal(roster::MODNUMBER).isZero());
    EXPECT_EQ(r.record().memoUtf8(), "Weathered, \"rusty\" roof; Road number: BN 1234")
        << "line breaks become blanks, as in the form's notes";
}

TEST_F(RosterImportTest, MoneyInTheFilesOwnConventionAndWindows1252Text) {
    // Semicolons part the cells and the bytes are Windows-1252, not UTF-8: E4 is an a with two
    // dots and 80 is the euro sign.
    const std::string text =
        "Road;Number;Category;Scale;Manufacturer;Cost;Value\r\n"
        "ATSF;1;Boxcar;HO;M\xE4rklin;1.234,50 \x80;12,5\r\n";
    ImportReport report;
    const std::string path = file(text);
    std::ifstream in(path, std::ios::binary);
    ImportOptions o;
    // The separator is detected from the file, but the decimal comma is set separately. It must be
    // set before the run, since it decides how "1.234,50" is read.
    o.format = detectCsvFormat(in);
    o.decimalComma = true;
    std::vector<std::string> header;
    ASSERT_TRUE(RosterImport::readHeader(path, o.format, &header));
    o.mapping = guessMapping(header);
    ASSERT_EQ(RosterImport(station.files(), path, o).run(report), ImportOutcome::Written);
    DataFile& r = station.roster;
    r.setPhysicalOrder();
    ASSERT_EQ(r.next(), NoError);
    // The point was a grouping mark, the comma the decimal point, and the euro sign is dropped.
    // "12,5" is filled up to two decimals.
    EXPECT_EQ(r.record().text(roster::COST), "1234.50");
    EXPECT_EQ(r.record().text(roster::CURRENTVALUE), "12.50");
    EXPECT_EQ(r.record().utf8(roster::MODMFGR), "M\xC3\xA4rklin");
}

TEST_F(RosterImportTest, ALockHeldElsewhereGivesTheStandardWarningAndWritesNothing) {
    const std::string text = Header + "UP,1,Boxcar,HO\n";
    ImportReport report;
    {
        velmora::test::RosterLockHolder holder(dir.path());
        ASSERT_TRUE(holder.locked());
        EXPECT_EQ(run(text, report), ImportOutcome::Failed);
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Transaction Framing Error");
    EXPECT_EQ(boxes.shown()[0].text,
              "Error: (Unable To Log Transaction (48)) attempting to frame the IMPORT transaction "
              "on roster.  Import transaction cancelled.");
    EXPECT_TRUE(models().empty());
    // UP would have had to be made for this line, so the count of one shows that no railroad was
    // left behind by the failed import.
    EXPECT_EQ(contents(station.roads).size(), 1u);
    EXPECT_EQ(run(text, report), ImportOutcome::Written) << "once the lock is let go";
}

TEST_F(RosterImportTest, KilledAtAnyPointOfTheWritingLeavesEveryFileAsItWas) {
    addModel(1, "ATSF", 1, "Boxcar", "kept");
    std::string text = Header;
    // The remainders give 40 railroads, 7 categories and 3 scales, none of them in the store, so
    // the import has to write to all four files.
    for (int i = 0; i < 3000; ++i)
        text += "R" + std::to_string(i % 40) + "," + std::to_string(i) + ",Cat " +
                std::to_string(i % 7) + ",S" + std::to_string(i % 3) + ",Maker,Model " +
                std::to_string(i) + ",1.50,2,notes " + std::to_string(i) + "\n";
    const std::string path = file(text);
    const ImportOptions o = options(path);
    const auto before = std::vector{models(), contents(station.roads), contents(station.cats),
                                    contents(station.scales)};
    // Killed after every so many lines, up to the last, and once the commit has begun.
    for (int64_t stopAt : {256, 1024, 2560, 2816}) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child opens the folder with its own handles, as a second program would. Those
            // inherited through fork share their file positions with the parent.
            Station child(dir.path());
            // _exit leaves without running the fixture's destructors or exit handlers in the
            // child. Codes 3 (could not open) and 4 (import returned without being killed) both
            // fail the WIFSIGNALED check below.
            if (!child.open())
                _exit(3);
            ImportOptions killing = o;
            killing.progress = [stopAt](int64_t line) {
                // SIGKILL cannot be caught, so no destructor or roll-back runs in the child. The
                // comparison with >= also works if progress is not told of the exact line.
                if (line >= stopAt)
                    raise(SIGKILL);
                return true;
            };
            ImportReport report;
            RosterImport(child.files(), path, killing).run(report);
            _exit(4);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "stop at " << stopAt;
        const auto after = std::vector{models(), contents(station.roads), contents(station.cats),
                                       contents(station.scales)};
        EXPECT_EQ(after, before) << "stop at line " << stopAt;
    }
    // After four killed tries the same import must still go through: 1 + 3000 models, and ATSF
    // with 40 new railroads.
    ImportReport report;
    ASSERT_EQ(RosterImport(station.files(), path, o).run(report), ImportOutcome::Written);
    EXPECT_EQ(models().size(), 3001u);
    EXPECT_EQ(contents(station.roads).size(), 41u);
}

TEST_F(RosterImportTest, AFullDiskOrACancelLeavesEveryFileAsItWas) {
    addModel(1, "ATSF", 1, "Boxcar", "kept");
    std::string text = Header;
    // The notes alone come to 3000 times 150, or 450000 bytes, well over the file size limit set
    // further down.
    for (int i = 0; i < 3000; ++i)
        text += "R" + std::to_string(i % 40) + "," + std::to_string(i) + ",Boxcar,HO,Maker,Model " +
                std::to_string(i) + ",1.50,2," + std::string(150, 'n') + "\n";
    const std::string path = file(text);
    const auto before = std::vector{models(), contents(station.roads)};

    ImportOptions cancelling = options(path);
    cancelling.progress = [](int64_t line) { return line < 1000; };
    ImportReport report;
    EXPECT_EQ(RosterImport(station.files(), path, cancelling).run(report),
              ImportOutcome::Cancelled);
    EXPECT_EQ((std::vector{models(), contents(station.roads)}), before) << "cancelled";

    // The disk fills up a few hundred models into the writing.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the import can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 300000;
    setrlimit(RLIMIT_FSIZE, &small);
    const ImportOutcome full = RosterImport(station.files(), path, options(path)).run(report);
    // The limit holds for the whole test process, so it is put back before any check that could
    // leave the test early.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(full, ImportOutcome::Failed);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().caption, "Record Insert Error");
    EXPECT_EQ((std::vector{models(), contents(station.roads)}), before) << "disk full";
}

TEST_F(RosterImportTest, TheLinesLeftOutAreKeptAsAFileOfTheirOwnToImportAgain) {
    const std::string text = Header +
                             "ATSF,1,Boxcar,HO,,,,,\n"
                             "CONRAIL,2,Boxcar,HO,,\"Box, \"\"40'\"\"\",,,\n"
                             "ATSF,3,Boxcar,HO,,,abc,,\n"
                             "ATSF,1,Boxcar,HO,,,,,\n";
    std::ostringstream skipped;
    ImportReport report;
    ASSERT_EQ(run(text, report,
                  [&](ImportOptions& o) {
                      o.skipBad = o.skipDuplicates = true;
                      o.skippedLines = &skipped;
                  }),
              ImportOutcome::Written);
    EXPECT_EQ(report.taken, 1);
    // The kept file starts with a UTF-8 byte order mark and the header, ends its lines with CR LF,
    // and holds the left-out lines in their old order with their quoting intact. The duplicate is
    // among them.
    EXPECT_EQ(skipped.str(), "\xEF\xBB\xBF" + Header.substr(0, Header.size() - 1) + "\r\n" +
                                 "CONRAIL,2,Boxcar,HO,,\"Box, \"\"40'\"\"\",,,\r\n"
                                 "ATSF,3,Boxcar,HO,,,abc,,\r\n"
                                 "ATSF,1,Boxcar,HO,,,,,\r\n");
    // Mended, they go in.
    std::string mended = skipped.str();
    mended.replace(mended.find("CONRAIL"), 7, "CR");
    mended.replace(mended.find("abc"), 3, "3.50");
    ASSERT_EQ(run(mended, report), ImportOutcome::Written);
    EXPECT_EQ(report.taken, 3);
    EXPECT_EQ(models().size(), 4u);
}

}  // namespace
