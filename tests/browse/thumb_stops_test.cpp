// The thumb stops' arithmetic: alphabets, prefixes, the four digits in base n + 1 and the
// stops between, and where a key value puts the thumb.

#include "browse/thumb_stops.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora::browse;

namespace {

std::string padded(std::string s, size_t length) {
    s.resize(length, ' ');
    return s;
}

struct GeneratorCase {
    const char* name;
    const char* first;
    const char* last;
    int keyLength;
    const char* prefix;
    int64_t low;
    int64_t high;
    int64_t step;
};

class StopGeneratorCases : public ::testing::TestWithParam<GeneratorCase> {};

}  // namespace

TEST_P(StopGeneratorCases, SetsUpPrefixNumbersAndStep) {
    const GeneratorCase& c = GetParam();
    StopGenerator g;
    g.setUp(c.first, c.last, c.keyLength, StopLetters, true);
    EXPECT_EQ(g.alphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(g.prefix(), c.prefix);
    EXPECT_EQ(g.lowNumber(), c.low);
    EXPECT_EQ(g.highNumber(), c.high);
    EXPECT_EQ(g.step(), c.step);
}

// Letters count 1 (A) to 26 (Z) in base 27; a blank followed by a letter counts 27.
INSTANTIATE_TEST_SUITE_P(
    Keys, StopGeneratorCases,
    ::testing::Values(
        // Four letters against two, first letters differ: no prefix, the high number counts
        // the two letters and two zero places.
        GeneratorCase{"FourAgainstTwo", "ABCD", "XY", 6, "", ((1 * 27 + 2) * 27 + 3) * 27 + 4,
                      (24 * 27 + 25) * 27 * 27, (490617 - 21226) / 99},
        GeneratorCase{"EqualKeys", "BN", "BN", 6, "BN    ", 0, 0, 0},
        GeneratorCase{"SharedThree", "BOXCAR", "BOXTOP", 30, "BOX", ((3 * 27 + 1) * 27 + 18) * 27,
                      ((20 * 27 + 15) * 27 + 16) * 27,
                      (((20 * 27 + 15) * 27 + 16) * 27 - ((3 * 27 + 1) * 27 + 18) * 27) / 99},
        // The prefix goes by exact case; the digits are compared in upper case.
        GeneratorCase{"CaseBreaksThePrefix", "abc", "ABD", 6, "", ((1 * 27 + 2) * 27 + 3) * 27,
                      ((1 * 27 + 2) * 27 + 4) * 27, 0},
        GeneratorCase{"BlankInsideTheDigits", "A B", "Z", 6, "", ((1 * 27 + 27) * 27 + 2) * 27,
                      26 * 27 * 27 * 27, (26 * 27 * 27 * 27 - ((1 * 27 + 27) * 27 + 2) * 27) / 99},
        // Characters outside the alphabet count 0.
        GeneratorCase{"DigitsAreNotLetters", "R001", "R300", 6, "R", 0, 0, 0},
        // Keys are cut to the key length before anything else.
        GeneratorCase{"CutToTheKey", "ABCDEFGH", "ABCDEFXY", 6, "ABCDEF", 0, 0, 0},
        // A last key before the first (as case can make it) gives a step toward zero.
        GeneratorCase{"Descending", "Z", "A", 6, "", 26 * 27 * 27 * 27, 1 * 27 * 27 * 27,
                      -((25 * 27 * 27 * 27) / 99)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbStops, RunEvenlyFromTheFirstKeyToTheLast) {
    const ThumbStops stops = makeThumbStops("ABCD", "XY", 6);
    EXPECT_EQ(stops[0], "ABCD  ");
    EXPECT_EQ(stops[99], "XY    ");
    // 21226 + 4741 = 25967 = 1.27^3 + 8.27^2 + 16.27 + 20: A H P T.
    EXPECT_EQ(stops[1], "AHPT  ");
    // 21226 + 98 * 4741 = 485844 = 24.27^3 + 18.27^2 + 12.27 + 6: X R L F.
    EXPECT_EQ(stops[98], "XRLF  ");
    // 21226 + 49 * 4741 = 253535 = 12.27^3 + 23.27^2 + 21.27 + 5: L W U E.
    EXPECT_EQ(stops[49], "LWUE  ");
}

TEST(ThumbStops, EqualKeysMakeEveryStopThatKey) {
    for (const std::string& stop : makeThumbStops("BN", "BN", 6)) {
        EXPECT_EQ(stop, "BN    ");
    }
}

TEST(ThumbStops, SharedCharactersLeadEveryStopAndOnlyTheNextFourVary) {
    const ThumbStops stops = makeThumbStops("BOXCAR", "BOXTOP", 30);
    for (const std::string& stop : stops) {
        ASSERT_EQ(stop.size(), 30u);
        EXPECT_EQ(stop.substr(0, 3), "BOX");
        EXPECT_EQ(stop.substr(7), std::string(23, ' ')) << stop;
    }
    EXPECT_EQ(stops[0], padded("BOXCAR", 30));
    EXPECT_EQ(stops[99], padded("BOXTOP", 30));
}

TEST(ThumbStops, ADigitOfZeroIsTheFirstCharacter) {
    StopGenerator g;
    // After the prefix "0": low number 0, high number (3.27 + 18).27^2 = 99 * 729, so stop k
    // is 729 * (k - 1): digits 0, k - 1, 0, 0.
    g.setUp("0", "0CR", 6, StopLetters, true);
    ASSERT_EQ(g.prefix(), "0");
    ASSERT_EQ(g.lowNumber(), 0);
    ASSERT_EQ(g.step(), 729);
    EXPECT_EQ(g.next(), "0    ") << "the low digits";
    EXPECT_EQ(g.next(), "0AAAA") << "digits 0 1 0 0: 0 and 1 both show as A";
    EXPECT_EQ(g.next(), "0ABAA");
}

TEST(ThumbStops, AlphabetsFollowTheirClasses) {
    StopGenerator g;
    g.setUp("", "", 6, StopLetters | StopLowerCase);
    EXPECT_EQ(g.alphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    g.setUp("", "", 6, StopDigits | StopPunctuation);
    EXPECT_EQ(g.alphabet(), std::string(" !\"#$%&'()*+,-./0123456789:;=?@[\\]^_`|~") + '\xA3');
    g.setUp("", "", 6, StopDigits | StopPunctuation | StopLetters | StopLowerCase, true);
    EXPECT_EQ(g.alphabet().size(), 26u) << "letters only replaces the classes";
    // Lower case kept as typed when the alphabet has it.
    g.setUp("ab", "cd", 6, StopLetters | StopLowerCase);
    EXPECT_EQ(g.lowDigits(), "ab  ");
}

struct ThumbCase {
    const char* value;
    int thumb;
};

class ThumbFromStops : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbFromStops, IsTheFirstStopAtOrAfterTheValue) {
    const ThumbStops stops = makeThumbStops("ABCD", "XY", 6);
    EXPECT_EQ(thumbFromStops(stops, GetParam().value), GetParam().thumb) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, ThumbFromStops,
                         ::testing::Values(ThumbCase{"", 0}, ThumbCase{"ABCD", 0},
                                           ThumbCase{"abcd", 0}, ThumbCase{"ABCE", 2},
                                           ThumbCase{"AHPT", 2}, ThumbCase{"AHPU", 3},
                                           ThumbCase{"XRLF", 99}, ThumbCase{"XRLG", 100},
                                           ThumbCase{"XY", 100}, ThumbCase{"XYA", 101},
                                           ThumbCase{"ZZ", 101}));

TEST(ThumbStops, BlankStopsPutEveryValueBeyondTheLast) {
    const ThumbStops stops = blankThumbStops(6);
    EXPECT_EQ(thumbFromStops(stops, "A"), 101);
    EXPECT_EQ(thumbFromStops(stops, ""), 0);
}
