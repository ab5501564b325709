// Conditions over named fields: the browses' filters as they are written, text and number
// comparison as the stored texts compare, errors, and texts that must never crash it.

#include "data/expression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/record.h"

namespace velmora::data {
namespace {

constexpr char kRailroadFilter[] =
    "UPPER(ros:MODROAD) = UPPER(BRW1::Sort1:Reset:roa:rptmark) AND (roa:rptmark=ros:modroad)";
constexpr char kManufacturerFilter[] = "(ros:modmfgr>'')";

class ExpressionTest : public ::testing::Test {
  protected:
    ExpressionTest() {
        scope.addRecord(roster);
        scope.addRecord(roadname);
        scope.addVariable("BRW1::Sort1:Reset:roa:rptmark", resetMarks);
    }

    Expression compiled(std::string_view text) {
        std::string error;
        std::optional<Expression> expression = Expression::compile(text, scope, &error);
        EXPECT_TRUE(expression.has_value()) << text << ": " << error;
        return expression ? *expression : *Expression::compile("1", scope);
    }

    Record roster{FileId::Roster};
    Record roadname{FileId::Roadname};
    std::string resetMarks = "      ";
    NameScope scope;
};

TEST_F(ExpressionTest, TheRailroadFilterKeepsTheChosenRailroadsModelsOnly) {
    const Expression filter = compiled(kRailroadFilter);
    struct Case {
        const char* model;   // ROS:MODROAD
        const char* buffer;  // ROA:RPTMARK in the shared buffer
        const char* reset;   // the browse's reset variable
        bool kept;
    };
    const Case cases[] = {
        {"UP", "UP", "UP", true},
        {"UP", "UP", "up", true},    // the first term ignores case
        {"up", "UP", "UP", false},   // the second does not
        {"UP", "UP", "UP    ", true},  // trailing blanks never count
        {"UPX", "UP", "UP", false},
        {"", "", "", true},          // no railroad read yet: the models without marks
        {"SP", "", "", false},
        {"UP", "SP", "UP", false},   // the buffer moved on since the reset was taken
    };
    for (const Case& c : cases) {
        roster.setString(roster::MODROAD, c.model);
        roadname.setString(roadname::RPTMARK, c.buffer);
        resetMarks = c.reset;
        EXPECT_EQ(filter.holds(), c.kept) << c.model << "/" << c.buffer << "/" << c.reset;
    }
}

TEST_F(ExpressionTest, TheManufacturerFilterKeepsModelsWithAManufacturer) {
    const Expression filter = compiled(kManufacturerFilter);
    for (const auto& [maker, kept] : {std::pair{"Athearn", true}, {"", false}, {" x", true}}) {
        roster.setString(roster::MODMFGR, maker);
        EXPECT_EQ(filter.holds(), kept) << "\"" << maker << "\"";
    }
}

TEST_F(ExpressionTest, TextsAndNumbersCompareAsTheStoreHoldsThem) {
    roster.setString(roster::MODROAD, "Ab");
    roster.setDecimal(roster::COST, *Decimal::parse("12.50"));
    roster.setDecimal(roster::MODNUMBER, Decimal::fromInteger(0));
    roster.setMemo("first scratch");
    struct Case {
        const char* text;
        bool holds;
    };
    const Case cases[] = {
        {"ros:modroad = 'Ab'", true},
        {"ros:modroad = 'Ab   '", true},
        {"ros:modroad = 'ab'", false},          // case counts without UPPER
        {"UPPER(ros:modroad) = 'AB'", true},
        {"UPPER(ros:modroad) = UPPER('aB ')", true},
        {"ros:modroad < 'a'", true},            // 'A' (65) before 'a' (97): by character code
        {"ros:modroad > 'A'", true},            // the longer text after its prefix
        {"ros:modroad >= 'Ab'", true},
        {"ros:modroad <> 'Ab'", false},
        {"'' < ros:modroad", true},
        {"ros:modroad < 'Ab            x'", true},  // beyond the field's width, still padded
        {"ros:modroad = 'Ab            '", true},
        {"UPPER('ab            x') > UPPER(ros:modroad)", true},
        {"ros:cost = 12.5", true},
        {"ros:cost > 12.49 AND ros:cost < 12.51", true},
        {"ros:cost <= 12", false},
        {"ros:cost = '12.50'", true},           // a text compared with a number reads as one
        {"ros:modnumber", false},               // zero is false
        {"ros:cost", true},
        {"ros:NOTES > 'first'", true},          // the memo by its label
        {"NOT ros:modroad = 'Ab' OR ros:cost = 12.5", true},
        {"NOT (ros:modroad = 'Ab' OR ros:cost = 12.5)", false},
        {"ros:modroad = 'x' or ros:modroad = 'Ab' and ros:cost = 1", false},  // AND first
        {"'it''s' = 'it''s'", true},
        {"roS:ModRoad = 'Ab'", true},           // names in any case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compiled(c.text).holds(), c.holds) << c.text;
    }
}

TEST_F(ExpressionTest, ACompiledConditionReadsTheBuffersAsTheyAreNow) {
    const Expression filter = compiled("ros:category = 'Boxcar'");
    roster.setString(roster::CATEGORY, "Boxcar");
    EXPECT_TRUE(filter.holds());
    roster.setString(roster::CATEGORY, "Caboose");
    EXPECT_FALSE(filter.holds());
}

TEST_F(ExpressionTest, WhatDoesNotParseOrIsUnknownIsRefusedWithWhereAndWhy) {
    struct Case {
        const char* text;
        const char* says;
    };
    const std::string deep(200, '(');
    const Case cases[] = {
        {"", "ends too soon"},
        {"ros:modroad =", "ends too soon"},
        {"ros:nosuch = 'x'", "unknown name \"ros:nosuch\" at character 1"},
        {"sca:scale = 'HO'", "unknown name"},   // a file the procedure did not open
        {"(ros:modroad = 'x'", "\")\" missing"},
        {"ros:modroad = 'x", "closing quote"},
        {"LOWER(ros:modroad) = 'x'", "unknown function"},
        {"ros:modroad = 'x' 'y'", "unexpected"},
        {"ros:modroad == 'x'", "unexpected \"=\""},
        {"AND", "unexpected"},
        {"1.2.3 = 1", "not a number"},
        {deep.c_str(), "too deeply nested"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Expression::compile(c.text, scope, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

// Random and truncated texts: each either compiles and evaluates or is refused; none crashes.
TEST_F(ExpressionTest, RandomAndTruncatedTextsNeverCrashIt) {
    const std::vector<std::string> pieces = {
        "ros:MODROAD", "roa:rptmark", "BRW1::Sort1:Reset:roa:rptmark", "ros:cost", "ros:NOTES",
        "UPPER(", "(", ")", "'", "''", "'x'", " = ", "<>", "<", ">", "<=", ">=", " AND ", " OR ",
        "NOT ", "12", "-3.5", ".", "unknown", " ", ",", "\t", "\xe9", "\x00"};
    std::mt19937 random(20261221);
    std::vector<std::string> texts = {kRailroadFilter, kManufacturerFilter};
    for (const std::string& full : {std::string(kRailroadFilter), std::string(kManufacturerFilter)}) {
        for (size_t cut = 0; cut < full.size(); ++cut) {
            texts.push_back(full.substr(0, cut));
            texts.push_back(full.substr(cut));
        }
    }
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            if (random() % 8 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        texts.push_back(text);
    }
    int compiledCount = 0;
    for (const std::string& text : texts) {
        std::string error;
        if (const auto expression = Expression::compile(text, scope, &error)) {
            ++compiledCount;
            (void)expression->holds();
        } else {
            EXPECT_FALSE(error.empty()) << text;
        }
    }
    EXPECT_GT(compiledCount, 50) << "the generator reaches texts that compile";
}

}  // namespace
}  // namespace velmora::data
