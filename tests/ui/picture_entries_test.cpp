// The entries for number pictures and for the notes, as real widgets: what they show, what
// they take, and what they refuse.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <string>

#include "support/qt_application.h"
#include "ui/notes_entry.h"
#include "ui/number_entry.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

TEST(NumberEntry, ShowsThePictureAndAcceptsOnlyWhatItReads) {
    NumberEntry cost(*data::NumberPicture::parse("@n9.2"), 7);
    // The value is held as whole units with a count of decimals: 1234567 with 2 decimals is
    // 12,345.67, and reading() must give the same units back.
    cost.setValue(data::Decimal(1234567, 2));
    EXPECT_EQ(cost.text(), "12,345.67");
    EXPECT_TRUE(cost.hasAcceptableInput());
    EXPECT_EQ(cost.reading().value.units(), 1234567);

    struct Case {
        const char* typed;
        bool accepted;
    };
    // The refused numbers each break another rule: a second decimal point, letters, a sign, a
    // value above 99,999.99 and a third decimal.
    for (const Case& c :
         {Case{"12.5", true}, Case{"", true}, Case{"12.5.1", false}, Case{"ab", false},
          Case{"-1", false}, Case{"100000", false}, Case{"1.001", false}}) {
        cost.clear();
        QTest::keyClicks(&cost, c.typed);
        EXPECT_EQ(cost.text(), c.typed) << "what is typed stays, to be mended";
        EXPECT_EQ(cost.hasAcceptableInput(), c.accepted) << c.typed;
        // The two answers must agree: refusal() is empty exactly when the input is acceptable.
        EXPECT_EQ(cost.refusal("Cost").isEmpty(), c.accepted) << c.typed;
    }
    cost.setText("1.2.3");
    EXPECT_EQ(cost.refusal("Cost"),
              "The value typed for Cost has more than one decimal point.  Cost accepts a number "
              "from 0.00 to 99,999.99 with at most 2 decimals.");
}

// A number longer than its picture shows is neither shortened nor taken: it stays as typed,
// and the refusal says how many digits the field takes.
TEST(NumberEntry, KeepsTooLongANumberAsTypedAndSaysHowManyDigitsTheFieldTakes) {
    // The limit in the message comes from the picture and fieldDigits together. @n_12 allows 12
    // although the field has 13; @n9.2 with 7 digits leaves 7 - 2 = 5 before the point. With 0 for
    // fieldDigits, @n-15.2 still allows 11, which is 15 less the sign, the point and two decimals.
    struct Case {
        const char* picture;
        int fieldDigits;
        const char* typed;
        const char* says;
    };
    const Case cases[] = {
        {"@n_12", 13, "1234567890123", "Road Number has more than 12 digits."},
        {"@n_12", 13, "12345678901234567890", "Road Number has more than 12 digits."},
        {"@n6", 5, "123456", "Road Number has more than 5 digits."},
        {"@n9.2", 7, "123456.5", "Road Number has more than 5 digits before the decimal point."},
        {"@n10.2", 9, "12,345,678.25",
         "Road Number has more than 7 digits before the decimal "
         "point."},
        {"@n-15.2", 0, "-123456789012.5",
         "Road Number has more than 11 digits before the "
         "decimal point."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture + std::string(" ") + c.typed);
        NumberEntry entry(*data::NumberPicture::parse(c.picture), c.fieldDigits);
        QTest::keyClicks(&entry, c.typed);
        EXPECT_EQ(entry.text(), c.typed) << "nothing typed is cut";
        EXPECT_FALSE(entry.hasAcceptableInput());
        EXPECT_TRUE(entry.refusal("Road Number").contains(c.says))
            << entry.refusal("Road Number").toStdString();
        entry.clear();
        // insert() brings the whole text in one edit instead of key by key, and must not cut it
        // either.
        entry.insert(c.typed);  // pasted
        EXPECT_EQ(entry.text(), c.typed);
    }
}

TEST(NotesEntry, HoldsAtMostItsCharactersAsOneRunOfText) {
    NotesEntry notes(180);
    // The spies are never cleared, so the counts below add up over the whole test.
    QSignalSpy edited(&notes, &NotesEntry::notesEdited);
    QSignalSpy rejected(&notes, &NotesEntry::inputRejected);
    // The trailing blanks are dropped when the text is read back.
    notes.setNotes("Bought at the York show.   ");
    EXPECT_EQ(notes.notes(), "Bought at the York show.");
    EXPECT_EQ(edited.count(), 0) << "the program's own text is no edit";

    // Puts the typing after the existing text, wherever setNotes() left the cursor.
    notes.moveCursor(QTextCursor::End);
    QTest::keyClick(&notes, Qt::Key_Return);
    QTest::keyClicks(&notes, "Repainted");
    // The Return key reads back as a single space, since the notes are one run of text, and it is
    // not counted as rejected input.
    EXPECT_EQ(notes.notes(), "Bought at the York show. Repainted");
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_GT(edited.count(), 0);

    notes.setNotes(QString(180, QLatin1Char('x')));
    // The entry is full at 180 characters, so one more is refused with a signal and the text stays
    // as it was.
    QTest::keyClicks(&notes, "y");
    EXPECT_EQ(notes.notes(), QString(180, QLatin1Char('x')));
    EXPECT_EQ(rejected.count(), 1);

    notes.setNotes("");
    notes.insertPlainText(QString::fromUtf8("\u4e2d"));  // pasted; no place in the buffers
    EXPECT_EQ(notes.notes(), "");
    // One rejection from the full entry above and one for this character. It is refused for what
    // it is, as the entry has plenty of room.
    EXPECT_EQ(rejected.count(), 2);
}

}  // namespace
}  // namespace velmora::ui
