// The check every way in runs on a value before it goes into a field.

#include "data/field_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora::data;

namespace {

// A refusal comes back as a text and acceptance as an empty one. Only a telling part of a refusal
// is compared, so the wording around it may change.
TEST(FieldValues, OnlyWhatAFormCanShowAndSaveUnchangedGoesIn) {
    const FileDef& roster = fileDef(FileId::Roster);
    struct Case {
        int field;
        std::string value;
        std::string says;  // part of the refusal; empty: accepted
    };
    // The costs sit close to the limits: 99999.99 has five digits before the point and two after
    // and goes in, while 123456 has six before it and 1.234 three after.
    const Case cases[] = {
        {roster::MODMFGR, "Athearn", ""},
        {roster::MODMFGR, "Märklin €", ""},
        {roster::MODROAD, "U\x1bP", "control character"},
        {roster::MODROAD, "UP\x7f", "control character"},
        {roster::MODMFGR, "A\tB", "control character"},
        {roster::MODMFGR, "A\nB", "control character"},
        {roster::MODMFGR, "A\xc2\x9d", "control character"},  // U+009D, byte 0x9D
        {roster::MODMFGR, "Ελληνικά", "cannot be stored"},
        {roster::MODROAD, "UPRR123", "too long"},
        {roster::COST, "99999.99", ""},
        {roster::COST, "", ""},
        {roster::COST, "-99999.99", "negative"},
        {roster::COST, "-0.01", "negative"},
        {roster::CURRENTVALUE, "-1", "negative"},
        {roster::COST, "1.234", "more than 2 decimals"},
        {roster::COST, "123456", "too many digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string problem = fieldValueProblem(roster.fields[c.field], c.value);
        // Acceptance needs a comparison of its own: find("") succeeds in every text, so a good
        // value wrongly refused would pass the other branch.
        if (c.says.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

}  // namespace
