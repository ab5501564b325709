// The export table as a data file of its thread: opened when a window starts, beside other
// programs, made empty when missing, and the program ended when it cannot be opened at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/file_opening.h"
#include "exchange/roster_export.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using namespace velmora::exchange;
using velmora::test::TempDir;

namespace {

class ExportFileOpeningTest : public ::testing::Test {
  protected:
    TempDir dir;
    ExportFileSlot slot{dir.path()};
    velmora::test::ScriptedMessageBoxes boxes;

    std::string bytes() {
        std::ifstream in(dir.file(ExportFileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(ExportFileOpeningTest, MissingTableIsMadeEmptyWithoutAWord) {
    DBaseFile& table = exportTable(slot);
    EXPECT_EQ(table.path(), dir.file(ExportFileName));
    useFile(slot);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(slot.users, 1);
    EXPECT_EQ(bytes().size(), 354u);
    EXPECT_TRUE(boxes.shown().empty());

    useFile(slot);  // a second window of the same thread
    releaseFile(slot);
    EXPECT_TRUE(table.isOpen()) << "still in use";
    releaseFile(slot);
    EXPECT_FALSE(table.isOpen());
    releaseFile(slot);  // one too many must not go below zero
    EXPECT_EQ(slot.users, 0);
}

TEST_F(ExportFileOpeningTest, TableAnotherProgramHoldsStillOpensAndKeepsItsContent) {
    DBaseFile other(fileDef(FileId::Export), dir.file(ExportFileName));
    ASSERT_EQ(other.create(), 0);
    ASSERT_EQ(other.open(), 0);
    Record record(FileId::Export);
    record.setText(exportrec::MODROAD, "UP");
    ASSERT_EQ(other.add(record), 0);
    ASSERT_EQ(other.flush(), 0);
    const std::string before = bytes();

    exportTable(slot);
    useFile(slot);  // opening a window must not end the program over a table in use
    EXPECT_TRUE(exportTable(slot).isOpen());
    EXPECT_TRUE(boxes.shown().empty());
    releaseFile(slot);
    other.close();
    EXPECT_EQ(bytes(), before);
}

TEST_F(ExportFileOpeningTest, TableThatCannotBeOpenedEndsTheProgram) {
    std::filesystem::create_directory(dir.file(ExportFileName));
    exportTable(slot);
    boxes.setEcho(true);
    EXPECT_EXIT(useFile(slot), ::testing::ExitedWithCode(1), "Halt: Disk Error");
}
