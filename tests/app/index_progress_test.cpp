// The word index of an older roster, made as the program opens it, shows its progress in a
// window like a report's, whose Cancel stops the making and leaves the roster without it until
// its next open.

#include "app/index_progress.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/store.h"
#include "data/word_search.h"
#include "runtime/runtime_test_support.h"

namespace velmora::app {
namespace {

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

void execSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(IndexProgressWindow, ShowsTheMakingOfTheIndexAndItsCancelStopsIt) {
    const std::string dir = runtime::testing::AppEnvironment::dataDirectory();
    // Tests and programs share the build's bin folder.
    const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string command =
        bin + "/velmora-data --dir '" + dir + "' sample --models 300 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    execSql(dir + "/ROSTER.vdb",
            "DROP TRIGGER x_words_ai; DROP TRIGGER x_words_ad; DROP TRIGGER x_words_au;"
            "DROP TABLE x_words; DROP VIEW x_words_text");

    const IndexProgress progress(/*quietMs=*/0);
    data::DataFile roster(data::FileId::Roster);
    // The window, once shown, is cancelled by the user: by its Cancel, or by its close box.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        std::vector<int> shown;
        QTimer::singleShot(0, [&] {
            QWidget* window = progress.window();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isModal());
            EXPECT_EQ(window->windowTitle(), "Making the Word Index...");
            shown.push_back(window->findChild<QProgressBar*>("progressBar")->value());
            if (closeBox)
                window->close();
            else
                QTest::mouseClick(window->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        ASSERT_EQ(roster.open(), data::NoError) << data::lastError().text;
        EXPECT_EQ(shown, std::vector<int>{0});
        EXPECT_EQ(progress.window(), nullptr);
        std::vector<int64_t> numbers;
        std::string problem;
        EXPECT_EQ(data::findWords(roster, "kato", &numbers, &problem), data::BadKeyErr);
        roster.close();
    }

    // Let run, it makes the index and the window goes.
    ASSERT_EQ(roster.open(), data::NoError) << data::lastError().text;
    EXPECT_EQ(progress.window(), nullptr);
    std::vector<int64_t> numbers;
    std::string problem;
    EXPECT_EQ(data::findWords(roster, "kato", &numbers, &problem), data::NoError);
    EXPECT_FALSE(numbers.empty());
    roster.close();
}

}  // namespace
}  // namespace velmora::app
