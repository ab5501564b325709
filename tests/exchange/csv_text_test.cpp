// Reading CSV and TSV as spreadsheets and other programs write them: a table of texts and the
// fields read from them, the detection of delimiter and encoding, and files made by LibreOffice
// and by operations programs.

#include "exchange/csv_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

using namespace velmora::exchange;
using velmora::test::TempDir;

namespace {

using Fields = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string text;
    CsvFormat format;
    std::vector<Fields> lines;
    std::vector<int64_t> lineNumbers;  // where each record starts; empty: 1, 2, 3 ...
};

// These have to stand above the table, which copies them: objects in one file are initialised from
// top to bottom.
const CsvFormat comma{',', TextEncoding::Utf8};
const CsvFormat semicolon{';', TextEncoding::Utf8};
const CsvFormat tab{'\t', TextEncoding::Utf8};
const CsvFormat ansi{',', TextEncoding::Windows1252};

const ReadCase readCases[] = {
    {"plain", "a,b,c\n1,2,3\n", comma, {{"a", "b", "c"}, {"1", "2", "3"}}, {}},
    {"crlf and no last line end", "a,b\r\n1,2", comma, {{"a", "b"}, {"1", "2"}}, {}},
    {"quotes doubled", "\"say \"\"hi\"\"\",x\n", comma, {{"say \"hi\"", "x"}}, {}},
    {"delimiter inside quotes", "\"1,234.50\",b\n", comma, {{"1,234.50", "b"}}, {}},
    {"line breaks inside quotes",
     "\"two\r\nlines\",x\ny,\"a\nb\"\nlast\n",
     comma,
     {{"two\r\nlines", "x"}, {"y", "a\nb"}, {"last"}},
     {1, 3, 5}},
    {"empty fields", ",,\n\"\",x,\n", comma, {{"", "", ""}, {"", "x", ""}}, {}},
    {"ragged lines",
     "a,b,c\n1\n1,2,3,4\n",
     comma,
     {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}},
     {}},
    {"blank line", "a\n\nb\n", comma, {{"a"}, {""}, {"b"}}, {}},
    {"semicolons", "a;\"b;c\";1,5\n", semicolon, {{"a", "b;c", "1,5"}}, {}},
    {"tabs", "a\tb, c\t\"d\te\"\n", tab, {{"a", "b, c", "d\te"}}, {}},
    {"utf-8 byte-order mark", "\xEF\xBB\xBFRoad,Number\n", comma, {{"Road", "Number"}}, {}},
    {"utf-8 kept",
     "Caf\xC3\xA9,\xE2\x82\xAC"
     "5\n",
     comma,
     {{"Caf\xC3\xA9",
       "\xE2\x82\xAC"
       "5"}},
     {}},
    {"byte-order mark before windows-1252",
     "\xEF\xBB\xBF"
     "Caf\xE9\n",
     ansi,
     {{"Caf\xC3\xA9"}},
     {}},
    {"no byte-order mark after all", "\xEF\xBBx\n", ansi, {{"\xC3\xAF\xC2\xBBx"}}, {}},
    {"windows-1252 to utf-8",
     "Caf\xE9,\x80"
     "5\n",
     ansi,
     {{"Caf\xC3\xA9",
       "\xE2\x82\xAC"
       "5"}},
     {}},
    {"quote left open", "a,\"b\nc", comma, {{"a", "b\nc"}}, {}},
    {"quote inside an unquoted value", "5'6\" long,x\n", comma, {{"5'6\" long", "x"}}, {}},
};

class CsvReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadTest, ReadsTheFieldsOfEveryRecord) {
    const ReadCase& c = GetParam();
    std::vector<CsvLine> lines = readCsvText(c.text, c.format);
    // This stops the test on a wrong count, as the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].fields, c.lines[i]) << "record " << i;
        const int64_t start =
            c.lineNumbers.empty() ? static_cast<int64_t>(i + 1) : c.lineNumbers[i];
        EXPECT_EQ(lines[i].lineNumber, start) << "record " << i;
    }
}

// Googletest accepts only letters, digits and underscores in these names, so "utf-8 kept" runs as
// utf_8_kept. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Texts, CsvReadTest, ::testing::ValuesIn(readCases), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(CsvReaderTest, TellsAQuoteLeftOpen) {
    std::istringstream open("a,\"b\n"), closed("a,\"b\"\n");
    CsvLine line;
    CsvReader first(open, comma), second(closed, comma);
    // Both texts are read to their end first, since only then is it settled whether a quote was
    // still open. In the first text the line break belongs to the quoted value and no closing
    // quote follows.
    while (first.next(line)) {
    }
    while (second.next(line)) {
    }
    EXPECT_TRUE(first.endedInQuote());
    EXPECT_FALSE(second.endedInQuote());
}

struct DetectCase {
    std::string text;
    char delimiter;
    TextEncoding encoding;
};

TEST(CsvDetectTest, FindsDelimiterAndEncoding) {
    // In the first case the second line has four semicolons against two commas above, yet the
    // comma wins. Text without a delimiter counts as comma-separated. The last four cases break
    // UTF-8 in different ways: a lead byte followed by a bracket, placed after 70000 letters so
    // that checking only the start isn't enough; an overlong form; and a three-byte character cut
    // after two bytes. Each must fall back to Windows-1252, as must the lone \xE9 before them.
    const DetectCase cases[] = {
        {"a,b,c\n1;2;3;4;5\n", ',', TextEncoding::Utf8},  // the first line decides
        {"a;b;\"c,d,e\"\n", ';', TextEncoding::Utf8},     // not inside quotes
        {"a\tb\tc,d\n", '\t', TextEncoding::Utf8},
        {"one column\n", ',', TextEncoding::Utf8},
        {"\xEF\xBB\xBF"
         "Caf\xC3\xA9;x\n",
         ';', TextEncoding::Utf8},
        {"Caf\xE9,x\n", ',', TextEncoding::Windows1252},
        // Broken late in the file: still not UTF-8.
        {"a,b\n" + std::string(70000, 'x') + "\xC3(\n", ',', TextEncoding::Windows1252},
        {"\xC0\xAF,overlong\n", ',', TextEncoding::Windows1252},
        {"cut \xE2\x82", ',', TextEncoding::Windows1252},
    };
    for (const DetectCase& c : cases) {
        std::istringstream in(c.text);
        CsvFormat found = detectCsvFormat(in);
        // Only the start of the text goes into the message, which keeps the 70000 letters out of
        // it.
        EXPECT_EQ(found.delimiter, c.delimiter) << c.text.substr(0, 30);
        EXPECT_EQ(found.encoding, c.encoding) << c.text.substr(0, 30);
    }
}

TEST(CsvWriteTest, QuotesWhatNeedsQuotingAndReadsBackTheSame) {
    // The values cover what can go wrong in writing: the delimiter, quotes, both kinds of line
    // break, outer spaces, an empty value and a character of two bytes.
    const std::vector<std::string> values = {"plain",    "a,b", "say \"hi\"",  "two\nlines",
                                             " padded ", "",    "Caf\xC3\xA9", "x\r\ny"};
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        // The function appends one field to what is already there. The delimiters between fields
        // are the caller's work.
        appendCsvField(text, values[i], ',');
    }
    // The first three fields take 5, 5 and 12 characters and the two commas make 24, so this
    // compares exactly that much.
    EXPECT_EQ(text.substr(0, 24), "plain,\"a,b\",\"say \"\"hi\"\"\"");
    // The line end added here must close the record, while the same two characters inside the
    // quoted last value must stay part of it.
    std::vector<CsvLine> back = readCsvText(text + "\r\n", comma);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fields, values);
}

std::string fixture(const std::string& name) {
    return std::string(FIXTURES_DIR) + "/" + name;
}

std::vector<CsvLine> readFixture(const std::string& path, CsvFormat* format) {
    // Binary mode hands over the line ends and bytes as they are in the file, on which both
    // detection and the line breaks inside values depend.
    std::ifstream in(path, std::ios::binary);
    *format = detectCsvFormat(in);
    // Detection has read from the stream and may have reached its end. The state is cleared and
    // the position set back so that the reader starts from the first byte, and clearing comes
    // first because a failed stream refuses to seek.
    in.clear();
    in.seekg(0);
    CsvReader reader(in, *format);
    std::vector<CsvLine> lines;
    CsvLine line;
    while (reader.next(line)) lines.push_back(line);
    return lines;
}

TEST(CsvFixtureTest, ReadsWhatLibreOfficeWroteFromASpreadsheet) {
    CsvFormat format;
    std::vector<CsvLine> lines = readFixture(fixture("libreoffice_collection.csv"), &format);
    EXPECT_EQ(format.delimiter, ',');
    EXPECT_EQ(format.encoding, TextEncoding::Utf8);
    ASSERT_EQ(lines.size(), 6u);
    // Commas and line breaks inside quoted values must not change the number of columns, so the
    // count is checked for the heading and the data alike.
    for (const CsvLine& line : lines) EXPECT_EQ(line.fields.size(), 10u) << line.lineNumber;
    EXPECT_EQ(lines[1].fields[6], "$1,234.50");
    EXPECT_EQ(lines[1].fields[9], "Weathered, with \"Ship and Travel\" slogan");
    EXPECT_EQ(lines[2].fields[9], "Two lines:\nsecond line");
    EXPECT_EQ(lines[3].lineNumber, 5) << "the line break inside quotes counts as a line";
    EXPECT_EQ(lines[4].fields[5], "\xC3\x89lectrique");
}

TEST(CsvFixtureTest, LibreOfficeStillWritesTheFixtureThatIsCommitted) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps installs it)";
    TempDir out;
    // Home and profile both lie in the temporary folder, so the conversion doesn't depend on the
    // settings of whoever runs the test and leaves nothing behind in their home.
    const std::string command =
        "HOME=" + out.path() + " soffice --headless -env:UserInstallation=file://" + out.path() +
        "/profile --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir " +
        out.path() + " " + fixture("collection.fods") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Reads the whole file unconverted, so a difference in line ends or encoding counts as well.
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The two fixtures belong together: after a change to collection.fods the committed CSV has to
    // be written again from it.
    EXPECT_EQ(bytes(out.file("collection.csv")), bytes(fixture("libreoffice_collection.csv")));
}

TEST(CsvFixtureTest, ReadsOperationsProgramsCarAndEngineExports) {
    CsvFormat cars, engines;
    std::vector<CsvLine> carLines = readFixture(fixture("cars.csv"), &cars);
    std::vector<CsvLine> engineLines = readFixture(fixture("engines.csv"), &engines);
    EXPECT_EQ(cars.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(engines.encoding, TextEncoding::Utf8);
    ASSERT_EQ(carLines.size(), 3u);
    ASSERT_EQ(engineLines.size(), 3u);
    EXPECT_EQ(carLines[0].fields.size(), 15u);
    // The file is in Windows-1252 but its fields come out in UTF-8, so the accented letter is
    // expected as two bytes. The semicolon is plain text here.
    EXPECT_EQ(carLines[2].fields[14], "Caboose for the Daylight; crew: Jos\xC3\xA9");
    EXPECT_EQ(engineLines[1].fields[14], "Restored\nruns on DCC");
    EXPECT_EQ(engineLines[2].lineNumber, 4);
}

}  // namespace
