// Texts the same but for case, by the program's one rule and by the store's case-insensitive
// keys: the two agree over every case that tells folding rules apart.

#include "data/nocase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/dictionary.h"
#include "data/errors.h"
#include "data/store.h"
#include "support/temp_dir.h"

namespace velmora::data {
namespace {

struct Case {
    const char* stored;
    const char* sought;
    bool same;
};

// RRCAT holds text up to 30 characters, keyed without regard to case.
const Case kCases[] = {
    {"Boxcar", "BOXCAR", true},
    {"boxcar", "BoXcAr", true},
    {"Boxcar", "boxcar   ", true},  // blanks at the end do not count
    {"Box car", "BOX CAR", true},
    {"Box_car", "BOX_CAR", true},
    {"A[1]", "a[1]", true},
    {"Boxcar", " Boxcar", false},  // leading blanks do
    {"Boxcar", "Boxcars", false},
    {"Box_car", "Box car", false},
    {"[", "{", false},  // the brackets on either side of the letters stay themselves
    {"@", "`", false},  // and so do the signs just before A and a
    {"\xC9t\xE9", "\xE9T\xC9", false},  // letters beyond A to Z are not folded: Été, éTÉ
    {"\xC9t\xE9", "\xC9T\xE9", true},
};

TEST(NoCase, AgreesWithTheStoresCaseInsensitiveKey) {
    test::TempDir dir;
    Store store(dir.path());
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.sought);
        EXPECT_EQ(equalNoCase(c.stored, c.sought), c.same);
        EXPECT_EQ(equalNoCase(c.sought, c.stored), c.same);

        DataFile categories(FileId::Rrcat, store);
        if (categories.open() == FileNotFoundErr) {
            ASSERT_EQ(categories.create(), NoError);
            ASSERT_EQ(categories.open(), NoError);
        }
        ASSERT_EQ(categories.empty(), NoError);
        categories.record().setString(rrcat::CATEGORY, c.stored);
        ASSERT_EQ(categories.add(), NoError);
        categories.record().clear();
        categories.record().setString(rrcat::CATEGORY, c.sought);
        EXPECT_EQ(categories.get(rrcat::RRCATEGORY) == NoError, c.same) << "the store's key lookup";
        categories.close();
    }
}

TEST(NoCase, UpperCasesOnlyTheLettersAToZ) {
    EXPECT_EQ(upperCaseAscii("Box_car [1] \xE9t\xE9 z"), "BOX_CAR [1] \xE9T\xE9 Z");
    EXPECT_EQ(upperAscii('`'), '`');
    EXPECT_EQ(upperAscii('{'), '{');
}

}  // namespace
}  // namespace velmora::data
