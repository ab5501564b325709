// Record layouts, packed decimals and field access by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/codepage.h"
#include "data/decimal.h"
#include "data/dictionary.h"
#include "data/record.h"

using namespace velmora::data;

// Pins down the storage layer that the data files rest on: where each field lies in a record, how
// decimals are packed into bytes, and how text enters and leaves a record. The layout tests
// compare the dictionary with literal offsets and sizes, so a change to a field's size or position
// shows up here. The decimal tests cover packing, parsing, adding and writing, first on bare
// values and then through a record's fields. The last tests cover blank padding and the conversion
// between UTF-8 and Windows-1252.
TEST(Dictionary, RosterLayoutHasTheDeclaredOffsets) {
    const FileDef& r = fileDef(FileId::Roster);
    EXPECT_EQ(r.recordSize, 202);
    struct Expect {
        const char* label;
        int offset;
        int size;
    };
    // The fields lie end to end, each offset being the previous offset plus its size. The last
    // one, 172 + 30, ends at the record size of 202, so the 180 bytes of the memo are not part of
    // it.
    const Expect table[] = {
        {"ROS:PROMFGR", 0, 20},    {"ROS:RECORDNUMBER", 20, 3},  {"ROS:PROMODEL", 23, 20},
        {"ROS:PROROAD", 43, 6},    {"ROS:PRONUMBER", 49, 7},     {"ROS:MODSCALE", 56, 4},
        {"ROS:MODMFGR", 60, 20},   {"ROS:MODMODEL", 80, 20},     {"ROS:MODROAD", 100, 6},
        {"ROS:MODNUMBER", 106, 7}, {"ROS:MODMATERIAL", 113, 10}, {"ROS:MODPAINT", 123, 20},
        {"ROS:COST", 143, 4},      {"ROS:LOCATION", 147, 20},    {"ROS:CURRENTVALUE", 167, 5},
        {"ROS:CATEGORY", 172, 30},
    };
    // This must stop the test on a mismatch, since the loop below indexes the dictionary's fields
    // by the length of this table.
    ASSERT_EQ(r.fields.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].label);
        EXPECT_EQ(r.fields[i].label, table[i].label);
        EXPECT_EQ(r.fields[i].offset, table[i].offset);
        EXPECT_EQ(r.fields[i].size, table[i].size);
    }
    EXPECT_EQ(r.memo.label, "ROS:NOTES");
    EXPECT_EQ(r.memo.size, 180);
    EXPECT_EQ(r.keys.size(), 8u);
}

TEST(Dictionary, RecordSizesOfEveryFile) {
    EXPECT_EQ(fileDef(FileId::Roadname).recordSize, 46);
    EXPECT_EQ(fileDef(FileId::Rrcat).recordSize, 30);
    EXPECT_EQ(fileDef(FileId::Scales).recordSize, 4);
    EXPECT_EQ(fileDef(FileId::Rruser).recordSize, 90);
    EXPECT_EQ(fileDef(FileId::Export).recordSize, 178);
    EXPECT_TRUE(fileDef(FileId::Rruser).perThread);
    EXPECT_TRUE(fileDef(FileId::Export).perThread);
    EXPECT_FALSE(fileDef(FileId::Roster).perThread);
}

TEST(Dictionary, LooksUpFilesFieldsAndKeysIgnoringCase) {
    const FileDef* r = findFile("roster");
    ASSERT_NE(r, nullptr);
    // A field is found with or without its file prefix. An unknown field gives -1 and an unknown
    // file a null pointer, so callers must check before using either.
    EXPECT_EQ(r->fieldIndex("ros:modroad"), roster::MODROAD);
    EXPECT_EQ(r->fieldIndex("ModRoad"), roster::MODROAD);
    EXPECT_EQ(r->keyIndex("ros:standard"), roster::STANDARD);
    EXPECT_EQ(r->fieldIndex("ROS:NOPE"), -1);
    EXPECT_EQ(findFile("nofile"), nullptr);
    EXPECT_EQ(fileDef(FileId::Roadname).lowerLabel(), "roadname");
}

TEST(Decimal, PacksSignAndDigitsTwoToAByte) {
    // Three bytes hold six half-bytes: the first is the sign and the other five are digits. 12345
    // becomes 01 23 45, and -7 becomes D0 00 07, with D marking the negative.
    uint8_t field[3];
    ASSERT_TRUE(packDecimal(Decimal(12345, 0), field, 0));
    EXPECT_EQ(field[0], 0x01);
    EXPECT_EQ(field[1], 0x23);
    EXPECT_EQ(field[2], 0x45);
    ASSERT_TRUE(packDecimal(Decimal(-7, 0), field, 0));
    EXPECT_EQ(field[0], 0xD0);
    EXPECT_EQ(field[2], 0x07);
    EXPECT_EQ(unpackDecimal(field, 0), Decimal(-7, 0));
    EXPECT_FALSE(packDecimal(Decimal(123456, 0), field, 0)) << "six digits in three bytes";
}

TEST(Decimal, RoundTripsTheLimitsOfEveryRosterNumber) {
    Record r(FileId::Roster);
    struct Case {
        int field;
        const char* largest;
        const char* tooLarge;
    };
    // A field of n bytes holds 2n - 1 digits, decimals included: 3 bytes give 5, 7 give 13, 4 give
    // 7 and 5 give 9. COST therefore ends at 99999.99.
    const Case cases[] = {
        {roster::RECORDNUMBER, "99999", "100000"},
        {roster::PRONUMBER, "-9999999999999", "10000000000000"},
        {roster::COST, "99999.99", "100000.00"},
        {roster::CURRENTVALUE, "-9999999.99", "10000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        ASSERT_TRUE(r.setText(c.field, c.largest));
        EXPECT_EQ(r.text(c.field), c.largest);
        Record before = r;
        EXPECT_FALSE(r.setText(c.field, c.tooLarge));
        EXPECT_EQ(r, before) << "a value that does not fit changes nothing";
    }
}

TEST(Decimal, ParsesAndAddsExactly) {
    struct Case {
        const char* text;
        int places;
        const char* shown;  // nullptr: rejected
    };
    // A trailing zero beyond the places is dropped, so "0.10" fits one place, but "0.15" is
    // rejected instead of rounded. Empty text is rejected here, whereas a number picture reads it
    // as zero.
    const Case cases[] = {
        {"12.5", 2, "12.50"}, {"-3", 0, "-3"},       {"1,234.50", 2, "1234.50"},
        {" 7 ", 2, "7.00"},   {"0.10", 1, "0.1"},    {"0.15", 1, nullptr},
        {"abc", 2, nullptr},  {"1.2.3", 2, nullptr}, {"", 0, nullptr},
        {"-", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = Decimal::parse(c.text, c.places);
        if (!c.shown) {
            EXPECT_FALSE(d.has_value());
        } else {
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->toString(), c.shown);
        }
    }
    // The sum keeps two places and still equals 1 with none, so equality goes by value and not by
    // scale.
    Decimal sum;
    for (int i = 0; i < 10; ++i) sum = sum.plus(Decimal(10, 2));  // ten times 0.10
    EXPECT_EQ(sum, Decimal(1, 0));
    EXPECT_EQ(sum.toString(), "1.00");
}

TEST(Decimal, WritesItsPlainText) {
    struct Case {
        int64_t units;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0, 2, "0.00"},
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {1250, 2, "12.50"},
        {-3, 0, "-3"},
        {100, 2, "1.00"},
        {7, 1, "0.7"},
        {-999999999, 2, "-9999999.99"},
        {INT64_MAX, 0, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        // The caller supplies the buffer, which must have TextRoom characters; the result of the
        // write tells how much of it was filled.
        char text[Decimal::TextRoom];
        Decimal d(c.units, c.places);
        EXPECT_EQ(std::string(text, d.write(text)), c.text);
        EXPECT_EQ(d.toString(), c.text);
    }
}

TEST(RecordBuffer, StartsClearedAndPadsStrings) {
    Record r(FileId::Roster);
    for (uint8_t b : r.fieldBytes(roster::MODROAD)) EXPECT_EQ(b, ' ');
    EXPECT_TRUE(r.decimal(roster::COST).isZero());
    EXPECT_EQ(r.memo(), std::string(180, ' '));
    r.setString(roster::MODROAD, "UP");
    EXPECT_EQ(r.string(roster::MODROAD), "UP    ");
    // Text that is too long is cut to the field's six bytes without any sign of it, unlike setText
    // and setUtf8, which report a value that does not fit.
    r.setString(roster::MODROAD, "TOOLONGMARK");
    EXPECT_EQ(r.string(roster::MODROAD), "TOOLON");
}

TEST(RecordBuffer, KeepsTextAsWindows1252) {
    Record r(FileId::Roadname);
    ASSERT_TRUE(r.setUtf8(roadname::ROADNAMES, "Société € Nord"));
    // The positions count one byte per character, though é and € take several in UTF-8: é is the
    // fifth character and € the ninth.
    EXPECT_EQ(r.fieldBytes(roadname::ROADNAMES)[4], 0xE9);  // é
    EXPECT_EQ(r.fieldBytes(roadname::ROADNAMES)[8], 0x80);  // €
    EXPECT_EQ(r.utf8(roadname::ROADNAMES), "Société € Nord");
    EXPECT_FALSE(r.setUtf8(roadname::ROADNAMES, "日本")) << "no byte for these characters";
    EXPECT_FALSE(r.setUtf8(roadname::RPTMARK, "ABCDEFG")) << "seven characters in six";
    // Every byte value must survive the trip through UTF-8, including the few to which
    // Windows-1252 assigns no character, so that converting stored text loses nothing.
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << b;
    }
}
