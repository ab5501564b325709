// Number pictures: how each picture of the program shows a value, and what it makes of what a
// user types, on the exact decimals of the store.

#include "data/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "data/dictionary.h"

namespace velmora::data {
namespace {

// Checks how number pictures such as "n9.2" are parsed, how they lay out a decimal as text, how
// they read typed text back, and how they word a refusal. Each test runs a table of cases through
// one helper that parses the picture text; a text that does not parse is recorded as a failure and
// replaced by "n1", so the remaining cases still run. Reading and wording take two limits, the
// width of the picture and the number of digits the roster field can store, and the tighter one
// decides. Failure messages carry the picture and the input, because many cases share the same
// assertion line.
NumberPicture picture(std::string_view text) {
    std::optional<NumberPicture> parsed = NumberPicture::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*NumberPicture::parse("n1"));
}

// Gives the digit capacity of a roster field, taken from the dictionary so that the tests follow
// the declared layout. The argument is used directly as an index into the field list, so it must
// be one of the roster field constants.
int digitsOf(int field) {
    return fileDef(FileId::Roster).fields[field].digits;
}

TEST(NumberPictureParse, ReadsEveryPictureOfTheProgram) {
    struct Case {
        const char* text;
        int width, places;
        bool separators, sign;
    };
    // A minus after the n allows negative values and an underscore turns the separators off.
    // "@n_-7.1" has both: width 7, one place, no separators, signed. A leading @ and the case of
    // the n make no difference to the result.
    const Case cases[] = {
        {"n6", 6, 0, true, false},     {"@n_12", 12, 0, false, false},
        {"n9.2", 9, 2, true, false},   {"@n10.2", 10, 2, true, false},
        {"n-15.2", 15, 2, true, true}, {"n-18.2", 18, 2, true, true},
        {"N2", 2, 0, true, false},     {"N3", 3, 0, true, false},
        {"n4", 4, 0, true, false},     {"n5", 5, 0, true, false},
        {"n2", 2, 0, true, false},     {"@n_-7.1", 7, 1, false, true},
    };
    for (const Case& c : cases) {
        const NumberPicture p = picture(c.text);
        EXPECT_EQ(p.width(), c.width) << c.text;
        EXPECT_EQ(p.places(), c.places) << c.text;
        EXPECT_EQ(p.separators(), c.separators) << c.text;
        EXPECT_EQ(p.sign(), c.sign) << c.text;
    }
    // A number picture needs an n, a width, and digits after any point, with nothing left over. So
    // "n.2" fails for lack of a width, "n6." for lack of places, and "n6x" for its tail.
    for (const char* notNumbers : {"s30", "@s6", "d2", "n", "n.2", "nx", "n6x", "n6.", ""})
        EXPECT_FALSE(NumberPicture::parse(notNumbers)) << notNumbers;
}

TEST(NumberPictureFormat, RightAlignsGroupsAndSignsPerPicture) {
    struct Case {
        const char* picture;
        Decimal value;
        const char* shown;
    };
    // The width counts every character shown: sign, separators and point. 1234567.89 would take 12
    // characters with separators, so n10.2 shows it without them in exactly 10. In n-18.2,
    // -999,999,999,999.99 would need 19 characters, so the separators go and two blanks pad the
    // remaining 16. When even the plain digits are too wide, the whole field is filled with #,
    // never a cut number.
    const Case cases[] = {
        {"n6", Decimal(0, 0), "     0"},
        {"n6", Decimal(1, 0), "     1"},
        {"n6", Decimal(99999, 0), "99,999"},
        {"n6", Decimal(123456, 0), "123456"},   // too wide with separators: without them
        {"n6", Decimal(1234567, 0), "######"},  // too wide even then
        {"n_12", Decimal(1234567, 0), "     1234567"},
        {"n_12", Decimal(999999999999, 0), "999999999999"},
        {"n_12", Decimal(1000000000000, 0), "############"},
        {"n9.2", Decimal(0, 2), "     0.00"},
        {"n9.2", Decimal(5, 2), "     0.05"},
        {"n9.2", Decimal(1234567, 2), "12,345.67"},
        {"n9.2", Decimal(9999999, 2), "99,999.99"},
        {"n9.2", Decimal(125, 1), "    12.50"},  // the store's places, widened exactly
        {"n10.2", Decimal(123456789, 2), "1234567.89"},
        {"n10.2", Decimal(99999999, 2), "999,999.99"},
        {"n-15.2", Decimal(-123456789, 2), "  -1,234,567.89"},
        {"n-15.2", Decimal(123456789, 2), "   1,234,567.89"},
        {"n-18.2", Decimal(-99999999999999, 2), "  -999999999999.99"},
        {"n-18.2", Decimal(-1000, 2), "            -10.00"},
        {"N2", Decimal(7, 0), " 7"},
        {"N2", Decimal(100, 0), "##"},
        {"N3", Decimal(999, 0), "999"},
        {"n4", Decimal(1000, 0), "1000"},
        {"n5", Decimal(1000, 0), "1,000"},
        {"n2", Decimal(12, 0), "12"},
        {"n6", Decimal(-5, 0), "    -5"},  // a stored sign is never hidden
        {"n6", Decimal(25, 1), "     3"},  // fewer places than stored: rounded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture(c.picture).format(c.value), c.shown)
            << c.picture << " " << c.value.toString();
    }
    // The trimmed form keeps the separators and drops only the padding that right-aligns the
    // value; a zero still shows as "0", not as an empty text.
    EXPECT_EQ(picture("n10.2").formatTrimmed(Decimal(123456, 2)), "1,234.56");
    EXPECT_EQ(picture("n_12").formatTrimmed(Decimal(0, 0)), "0");
}

// One typed text and what reading it must give. The value stays at its default for refused texts,
// since it is compared only when no fault is expected.
struct ReadCase {
    const char* typed;
    PictureFault fault;
    Decimal value = {};
};

// Reads every case through one picture. A fieldDigits of 0 sets no limit from the store, so the
// picture's width alone bounds the value.
void expectReadings(std::string_view pictureText, int fieldDigits,
                    std::initializer_list<ReadCase> cases) {
    const NumberPicture p = picture(pictureText);
    for (const ReadCase& c : cases) {
        const PictureReading reading = p.read(c.typed, fieldDigits);
        EXPECT_EQ(reading.fault, c.fault) << pictureText << " \"" << c.typed << "\"";
        if (c.fault == PictureFault::None) {
            // Units and places are compared separately because decimals of different places can be
            // equal: 12.5 must arrive as 1250 units at 2 places, not as 125 at 1.
            EXPECT_EQ(reading.value.units(), c.value.units())
                << pictureText << " \"" << c.typed << "\"";
            EXPECT_EQ(reading.value.places(), p.places());
        }
    }
}

TEST(NumberPictureRead, RecordNumberN6) {
    // Blank input reads as zero and not as a fault. The picture is six wide but the field stores
    // five digits, so 100000 is refused although it would fit the picture.
    expectReadings("n6", digitsOf(roster::RECORDNUMBER),
                   {{"", PictureFault::None, Decimal(0, 0)},
                    {"   ", PictureFault::None, Decimal(0, 0)},
                    {"42", PictureFault::None, Decimal(42, 0)},
                    {" 99,999 ", PictureFault::None, Decimal(99999, 0)},
                    {"00012", PictureFault::None, Decimal(12, 0)},
                    {"100000", PictureFault::TooLarge},
                    {"12.5", PictureFault::TooManyPlaces},
                    {"-3", PictureFault::Negative},
                    {"abc", PictureFault::NotANumber}});
}

TEST(NumberPictureRead, RoadNumberN_12) {
    // Separators may be typed even though this picture shows none. A point with nothing after it
    // is accepted, but "3.0" is refused: the decimals typed are counted, even when they are zeros.
    expectReadings("n_12", digitsOf(roster::MODNUMBER),
                   {{"4014", PictureFault::None, Decimal(4014, 0)},
                    {"1,234", PictureFault::None, Decimal(1234, 0)},
                    {"999999999999", PictureFault::None, Decimal(999999999999, 0)},
                    {"1000000000000", PictureFault::TooLarge},  // fits the store, not the picture
                    {"12a", PictureFault::NotANumber},
                    {"1 2", PictureFault::NotANumber},
                    {"-", PictureFault::NotANumber},
                    {"-17", PictureFault::Negative},
                    {"3.", PictureFault::None, Decimal(3, 0)},
                    {"3.0", PictureFault::TooManyPlaces}});
}

TEST(NumberPictureRead, CostN9_2) {
    // Seven stored digits, two of them decimals, leave five before the point, so 100000 is too
    // large here too. A comma is refused after the point or with no digit before it, and a second
    // point has a fault of its own.
    expectReadings("n9.2", digitsOf(roster::COST),
                   {{"12.5", PictureFault::None, Decimal(1250, 2)},
                    {".75", PictureFault::None, Decimal(75, 2)},
                    {"12,345.67", PictureFault::None, Decimal(1234567, 2)},
                    {"99999.99", PictureFault::None, Decimal(9999999, 2)},
                    {"100000", PictureFault::TooLarge},
                    {"1.234", PictureFault::TooManyPlaces},
                    {"1.2.3", PictureFault::TwoPoints},
                    {"1.2,5", PictureFault::NotANumber},
                    {",5", PictureFault::NotANumber},
                    {"$12", PictureFault::NotANumber},
                    {"-0.01", PictureFault::Negative},
                    {"12.5x", PictureFault::NotANumber}});
}

TEST(NumberPictureRead, CurrentValueN10_2TakesEveryDigitOfTheStore) {
    // Width 10 less the point and two decimals leaves seven whole digits, the same as the nine
    // digits stored. Separators do not count against the limit, so "9,999,999.99" is taken
    // although it is 12 characters long.
    expectReadings("n10.2", digitsOf(roster::CURRENTVALUE),
                   {{"9999999.99", PictureFault::None, Decimal(999999999, 2)},
                    {"9,999,999.99", PictureFault::None, Decimal(999999999, 2)},
                    {"10000000", PictureFault::TooLarge},
                    {"0.1", PictureFault::None, Decimal(10, 2)}});
    // What it reads, it shows again in its width, and reads back to the same value.
    const NumberPicture p = picture("n10.2");
    // The values cover both paths of the layout: 12345 units become a padded "123.45", while
    // 999999999 units fill all ten characters as "9999999.99" only because the separators are left
    // out.
    for (int64_t units : {int64_t{0}, int64_t{999999999}, int64_t{100000000}, int64_t{12345}}) {
        const std::string shown = p.format(Decimal(units, 2));
        EXPECT_EQ(shown.size(), 10u);
        EXPECT_EQ(p.read(shown, digitsOf(roster::CURRENTVALUE)).value.units(), units) << shown;
    }
}

TEST(NumberPictureRead, SignedTotalsN_15_2AndN_18_2) {
    // The sign, the point and two decimals take four of the 15 characters, leaving 11 whole
    // digits: 99999999999.99 is the largest and 100000000000 is refused. The minus must come once
    // and in front.
    expectReadings("n-15.2", 0,
                   {{"-1,234.5", PictureFault::None, Decimal(-123450, 2)},
                    {" -7 ", PictureFault::None, Decimal(-700, 2)},
                    {"99999999999.99", PictureFault::None, Decimal(9999999999999, 2)},
                    {"100000000000", PictureFault::TooLarge},
                    {"--5", PictureFault::NotANumber},
                    {"5-", PictureFault::NotANumber}});
    expectReadings("n-18.2", 0,
                   {{"-99999999999999.99", PictureFault::None, Decimal(-9999999999999999, 2)},
                    {"123456789012345", PictureFault::TooLarge}});
}

TEST(NumberPictureRead, SmallCountsN2ToN5) {
    expectReadings("N2", 0,
                   {{"99", PictureFault::None, Decimal(99, 0)}, {"100", PictureFault::TooLarge}});
    expectReadings(
        "N3", 0, {{"999", PictureFault::None, Decimal(999, 0)}, {"1000", PictureFault::TooLarge}});
    // "1,000" is five characters typed for a four-wide picture and still passes, because only its
    // four digits count.
    expectReadings(
        "n4", 0,
        {{"1,000", PictureFault::None, Decimal(1000, 0)}, {"10000", PictureFault::TooLarge}});
    expectReadings(
        "n5", 0,
        {{"12345", PictureFault::None, Decimal(12345, 0)}, {"x", PictureFault::NotANumber}});
    expectReadings("n2", 0, {{"-1", PictureFault::Negative}});
}

TEST(NumberPictureWords, TellTheUserWhatTheFieldTakes) {
    // The range shown uses the same two limits as reading, so n6 on a five-digit field promises
    // 99,999 and not 999,999.
    EXPECT_EQ(picture("n6").accepts(digitsOf(roster::RECORDNUMBER)),
              "a whole number from 0 to 99,999");
    EXPECT_EQ(picture("n9.2").accepts(digitsOf(roster::COST)),
              "a number from 0.00 to 99,999.99 with at most 2 decimals");
    // Without a field the range comes from the picture alone, and a signed picture gives its
    // negative limit as the lower end.
    EXPECT_EQ(picture("n-15.2").accepts(),
              "a number from -99,999,999,999.99 to "
              "99,999,999,999.99 with at most 2 decimals");
    EXPECT_EQ(picture("n9.2").refusal(PictureFault::TwoPoints, "Cost", digitsOf(roster::COST)),
              "The value typed for Cost has more than one decimal point.  Cost accepts a number "
              "from 0.00 to 99,999.99 with at most 2 decimals.");
    // Here the picture is the tighter limit, 12 digits against the 13 the field stores. The range
    // is written with separators although n_12 itself shows none.
    EXPECT_EQ(
        picture("n_12").refusal(PictureFault::Negative, "Road Number", digitsOf(roster::MODNUMBER)),
        "The value typed for Road Number is negative.  Road Number accepts a whole number "
        "from 0 to 999,999,999,999.");
}

}  // namespace
}  // namespace velmora::data
