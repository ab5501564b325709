// Which roster field a column fills, guessed from its header, and amounts of money read in the
// file's own convention.

#include "exchange/import_mapping.h"

#include <gtest/gtest.h>

#include "data/dictionary.h"
#include "exchange/money_text.h"

using namespace velmora::exchange;
using namespace velmora::data::roster;

namespace {

// Checks the import's plain functions from tables of input and expected result, without windows or
// files. targetNamed() judges one header by itself and may find nothing, while guessMapping()
// takes a whole header row and answers with one target for each column, so it must also settle
// columns that compete for the same field. plainMoney() turns an amount as written into digits
// with a decimal point, or into no value when the text is not an amount.
TEST(ImportMappingTest, GuessesTheFieldOfEveryCommonSpelling) {
    // Capitals, a closing colon or full stop and underscores make no difference, and the
    // dictionary's own names work with or without their prefix. The whole header decides, not its
    // first known word: "Road" is the road but "Road Number" the number, "Type" is the model but
    // "Car Type" the category, and "Prototype" moves a name to the prototype's field.
    const std::pair<const char*, ImportTarget> cases[] = {
        {"Road", ImportTarget::ofField(MODROAD)},
        {"RAILROAD", ImportTarget::ofField(MODROAD)},
        {"Reporting Marks", ImportTarget::ofField(MODROAD)},
        {"marks", ImportTarget::ofField(MODROAD)},
        {"Number", ImportTarget::ofField(MODNUMBER)},
        {"Road Number:", ImportTarget::ofField(MODNUMBER)},
        {"car_number", ImportTarget::ofField(MODNUMBER)},
        {"Scale", ImportTarget::ofField(MODSCALE)},
        {"Gauge", ImportTarget::ofField(MODSCALE)},
        {"Manufacturer", ImportTarget::ofField(MODMFGR)},
        {"Mfg.", ImportTarget::ofField(MODMFGR)},
        {"Maker", ImportTarget::ofField(MODMFGR)},
        {"brand", ImportTarget::ofField(MODMFGR)},
        {"Model", ImportTarget::ofField(MODMODEL)},
        {"Description", ImportTarget::ofField(MODMODEL)},
        {"Type", ImportTarget::ofField(MODMODEL)},
        {"Category", ImportTarget::ofField(CATEGORY)},
        {"Car Type", ImportTarget::ofField(CATEGORY)},
        {"Kind", ImportTarget::ofField(CATEGORY)},
        {"Cost", ImportTarget::ofField(COST)},
        {"Price", ImportTarget::ofField(COST)},
        {"Paid", ImportTarget::ofField(COST)},
        {"Value", ImportTarget::ofField(CURRENTVALUE)},
        {"Current Value", ImportTarget::ofField(CURRENTVALUE)},
        {"Worth", ImportTarget::ofField(CURRENTVALUE)},
        {"Location", ImportTarget::ofField(LOCATION)},
        {"Status", ImportTarget::ofField(LOCATION)},
        {"Box", ImportTarget::ofField(LOCATION)},
        {"Storage", ImportTarget::ofField(LOCATION)},
        {"Notes", ImportTarget::notes()},
        {"Comment", ImportTarget::notes()},
        {"Remarks", ImportTarget::notes()},
        {"Paint", ImportTarget::ofField(MODPAINT)},
        {"Color", ImportTarget::ofField(MODPAINT)},
        {"Livery", ImportTarget::ofField(MODPAINT)},
        {"Paint/Color", ImportTarget::ofField(MODPAINT)},
        {"Material", ImportTarget::ofField(MODMATERIAL)},
        {"Prototype Manufacturer", ImportTarget::ofField(PROMFGR)},
        {"Prototype Model", ImportTarget::ofField(PROMODEL)},
        {"Prototype Road", ImportTarget::ofField(PROROAD)},
        {"Prototype Road Number", ImportTarget::ofField(PRONUMBER)},
        {"Railroad Name", ImportTarget::railroadName()},
        {"Record Number", ImportTarget::ofField(RECORDNUMBER)},
        {"ros:modmaterial", ImportTarget::ofField(MODMATERIAL)},
        {"PROMFGR", ImportTarget::ofField(PROMFGR)},
        {"ROS:NOTES", ImportTarget::notes()},
    };
    for (const auto& [header, target] : cases) {
        auto found = targetNamed(header);
        // ASSERT stops here because reading an empty optional below would be undefined.
        ASSERT_TRUE(found.has_value()) << header;
        EXPECT_EQ(*found, target) << header;
    }
    // Empty and blank headers count as unknown, just like words that name no roster field.
    for (const char* unknown : {"Length", "Kernel", "HP", "", "  "})
        EXPECT_FALSE(targetNamed(unknown).has_value()) << unknown;
}

TEST(ImportMappingTest, TakesEachGuessOnceFromTheLeft) {
    // An operations program's engine export: "Model" and "Type" both name the model.
    const std::vector<std::string> header = {"Number", "Road", "Model", "Length",
                                             "Value",  "HP",   "Type",  "Comment"};
    // Eight columns in, eight targets out, in the same order. "Model" in the third column takes
    // the model field, so "Type" in the seventh is left out although alone it would get that
    // field. "Length" and "HP" are left out because they name nothing.
    const std::vector<ImportTarget> expected = {ImportTarget::ofField(MODNUMBER),
                                                ImportTarget::ofField(MODROAD),
                                                ImportTarget::ofField(MODMODEL),
                                                ImportTarget::leaveOut(),
                                                ImportTarget::ofField(CURRENTVALUE),
                                                ImportTarget::leaveOut(),
                                                ImportTarget::leaveOut(),
                                                ImportTarget::notes()};
    EXPECT_EQ(guessMapping(header), expected);
}

TEST(ImportMappingTest, TheExportHeaderMapsBackToEveryFieldOnce) {
    std::vector<std::string> header;
    // Titles are written out and guessed back. If two titles led to the same field, the second
    // would be left out and the comparison would fail, so equality also proves that no field is
    // taken twice.
    for (const ImportTarget& t : exportColumns()) header.push_back(targetTitle(t));
    EXPECT_EQ(guessMapping(header), exportColumns());
    EXPECT_EQ(exportColumns().size(), 17u) << "16 fields and the notes";
}

TEST(MoneyTextTest, ReadsAmountsInTheFilesOwnConvention) {
    struct Case {
        const char* text;
        // The file's convention matters only where the text itself leaves doubt. "1,234" is 1234
        // or 1.234 depending on it, but "12,5" is 12.5 either way, since one digit cannot be a
        // group of thousands.
        bool decimalComma;
        // No value means the text is refused. An empty amount is not refused but read as "0".
        std::optional<std::string> plain;
    };
    // A separator that repeats can only group thousands, so "1.234.567" is 1234567, while "1,23,4"
    // is refused because its groups are not three digits long. Some literals are split in two
    // because a hex escape swallows every hex digit after it: the 234 or the 7 would otherwise
    // become part of the escape.
    const Case cases[] = {
        {"$1,234.50", false, "1234.50"},
        {"1.234,50 \xE2\x82\xAC", true, "1234.50"},
        {"1.234,50 \xE2\x82\xAC", false, "1234.50"},  // both separators: the last is decimal
        {"1,234", false, "1234"},
        {"1,234", true, "1.234"},  // refused later: three decimals
        {"1.234", false, "1.234"},
        {"1.234", true, "1234"},
        {"12,5", false, "12.5"},
        {"12.5", true, "12.5"},
        {"1.234.567", false, "1234567"},
        {"1\xC2\xA0"
         "234,50",
         true, "1234.50"},
        {"\xC2\xA3"
         "7",
         false, "7"},
        {"-3.10", false, "-3.10"},
        {"", false, "0"},
        {".50", false, "0.50"},
        {"12 dollars", false, std::nullopt},
        {"1,23,4", false, std::nullopt},
        {"1.2.3,4,5", false, std::nullopt},
    };
    // EXPECT lets the remaining cases run after a failure, and the message adds the convention
    // because the same text appears under both.
    for (const Case& c : cases)
        EXPECT_EQ(plainMoney(c.text, c.decimalComma), c.plain) << c.text << " " << c.decimalComma;
}

}  // namespace
