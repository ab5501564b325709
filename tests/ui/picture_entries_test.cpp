// The entries for number pictures and for the notes, as real widgets: what they show, what
// they take, and what they refuse.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "support/qt_application.h"
#include "ui/notes_entry.h"
#include "ui/number_entry.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

TEST(NumberEntry, ShowsThePictureAndAcceptsOnlyWhatItReads) {
    NumberEntry cost(*data::NumberPicture::parse("@n9.2"), 7);
    cost.setValue(data::Decimal(1234567, 2));
    EXPECT_EQ(cost.text(), "12,345.67");
    EXPECT_TRUE(cost.hasAcceptableInput());
    EXPECT_EQ(cost.reading().value.units(), 1234567);

    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case& c :
         {Case{"12.5", true}, Case{"", true}, Case{"12.5.1", false}, Case{"ab", false},
          Case{"-1", false}, Case{"100000", false}, Case{"1.001", false}}) {
        cost.clear();
        QTest::keyClicks(&cost, c.typed);
        EXPECT_EQ(cost.text(), c.typed) << "what is typed stays, to be mended";
        EXPECT_EQ(cost.hasAcceptableInput(), c.accepted) << c.typed;
        EXPECT_EQ(cost.refusal("Cost").isEmpty(), c.accepted) << c.typed;
    }
    cost.setText("1.2.3");
    EXPECT_EQ(cost.refusal("Cost"),
              "The value typed for Cost has more than one decimal point.  Cost accepts a number "
              "from 0.00 to 99,999.99 with at most 2 decimals.");
}

TEST(NotesEntry, HoldsAtMostItsCharactersAsOneRunOfText) {
    NotesEntry notes(180);
    QSignalSpy edited(&notes, &NotesEntry::notesEdited);
    QSignalSpy rejected(&notes, &NotesEntry::inputRejected);
    notes.setNotes("Bought at the York show.   ");
    EXPECT_EQ(notes.notes(), "Bought at the York show.");
    EXPECT_EQ(edited.count(), 0) << "the program's own text is no edit";

    notes.moveCursor(QTextCursor::End);
    QTest::keyClick(&notes, Qt::Key_Return);
    QTest::keyClicks(&notes, "Repainted");
    EXPECT_EQ(notes.notes(), "Bought at the York show. Repainted");
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_GT(edited.count(), 0);

    notes.setNotes(QString(180, QLatin1Char('x')));
    QTest::keyClicks(&notes, "y");
    EXPECT_EQ(notes.notes(), QString(180, QLatin1Char('x')));
    EXPECT_EQ(rejected.count(), 1);

    notes.setNotes("");
    notes.insertPlainText(QString::fromUtf8("\u4e2d"));  // pasted; no place in the buffers
    EXPECT_EQ(notes.notes(), "");
    EXPECT_EQ(rejected.count(), 2);
}

}  // namespace
}  // namespace velmora::ui
