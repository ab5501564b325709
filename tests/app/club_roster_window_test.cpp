// "Open Club Roster": its controls, the recent rosters it keeps in the settings file, what it
// refuses, and the program process it asks to start (through a starter the test puts in place
// of the real one).

#include "app/club_roster_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/club_rosters.h"
#include "runtime/runtime_test_support.h"
#include "support/scripted_message_boxes.h"
#include "ui/window_positions.h"

namespace velmora::app::testing {

using namespace runtime::testing;

namespace {

[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

class OpenClubRoster : public ::testing::Test {
  protected:
    void SetUp() override {
        setProgramStarter([this](const QStringList& arguments) {
            started.push_back(arguments);
            return true;
        });
    }
    void TearDown() override {
        closeEverything();
        setProgramStarter({});
        QFile::remove(ui::settingsFilePath(QLatin1String(ui::kSettingsFileName)));
    }

    runtime::Procedure* open() {
        auto window = std::make_unique<OpenClubRosterWindow>();
        runtime::Procedure* procedure = window.get();
        EXPECT_NE(runtime::Procedure::start(std::move(window)), 0);
        settle();
        return procedure;
    }
    template <typename T>
    T* control(runtime::Procedure* procedure, const char* name) {
        T* found = procedure->content()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void enter(runtime::Procedure* procedure, const QString& server, const QString& schema) {
        control<QLineEdit>(procedure, "serverEntry")->setText(server);
        control<QLineEdit>(procedure, "schemaEntry")->setText(schema);
    }
    void pressOpen(runtime::Procedure* procedure) {
        QTest::mouseClick(control<QPushButton>(procedure, "openButton"), Qt::LeftButton);
        settle();
    }
    static QString settingsText() {
        QFile file(ui::settingsFilePath(QLatin1String(ui::kSettingsFileName)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::ScriptedMessageBoxes boxes;
    std::vector<QStringList> started;
};

TEST_F(OpenClubRoster, TheWindowHasItsNamedControlsAndTheDefaultSchema) {
    runtime::Procedure* window = open();
    EXPECT_EQ(window->content()->accessibleName(), QStringLiteral("Open Club Roster"));
    const struct {
        const char* name;
        const char* spoken;
    } controls[] = {{"serverEntry", "Server"},
                    {"schemaEntry", "Schema"},
                    {"recentList", "Recent club rosters"},
                    {"openButton", "Open"},
                    {"cancelButton", "Cancel"}};
    for (const auto& c : controls) {
        QWidget* widget = control<QWidget>(window, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->accessibleName(), QLatin1String(c.spoken)) << c.name;
        EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0) << c.name;
    }
    EXPECT_EQ(control<QLineEdit>(window, "schemaEntry")->text(), QStringLiteral("velmora"));
    QTest::keyClick(control<QLineEdit>(window, "serverEntry"), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window->isRunning()) << "Esc closes the window";
    EXPECT_TRUE(started.empty());
}

TEST_F(OpenClubRoster, EnterOpensAGoodServerAndRemembersItFirst) {
    rememberClubRoster({QStringLiteral("host=old-pc dbname=club"), QStringLiteral("velmora")});
    runtime::Procedure* window = open();
    enter(window, QStringLiteral("  postgresql://club-pc/velmora "), QStringLiteral("museum_2"));
    QTest::keyClick(control<QLineEdit>(window, "schemaEntry"), Qt::Key_Return);
    settle();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0],
              (QStringList{"--server", "postgresql://club-pc/velmora", "--schema", "museum_2"}));
    EXPECT_FALSE(window->isRunning());
    const std::vector<ClubRoster> expected = {
        {QStringLiteral("postgresql://club-pc/velmora"), QStringLiteral("museum_2")},
        {QStringLiteral("host=old-pc dbname=club"), QStringLiteral("velmora")}};
    EXPECT_EQ(recentClubRosters(), expected);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OpenClubRoster, ARecentRosterChosenFillsTheEntriesAndEnterOnItOpensIt) {
    rememberClubRoster(
        {QStringLiteral("host=/run/postgresql dbname=club"), QStringLiteral("north")});
    rememberClubRoster({QStringLiteral("postgresql://south-pc/club"), QStringLiteral("velmora")});
    runtime::Procedure* window = open();
    auto* list = control<QListWidget>(window, "recentList");
    ASSERT_EQ(list->count(), 2);
    list->setFocus();
    list->setCurrentRow(1);
    EXPECT_EQ(control<QLineEdit>(window, "serverEntry")->text(),
              QStringLiteral("host=/run/postgresql dbname=club"));
    EXPECT_EQ(control<QLineEdit>(window, "schemaEntry")->text(), QStringLiteral("north"));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0],
              (QStringList{"--server", "host=/run/postgresql dbname=club", "--schema", "north"}));
    EXPECT_EQ(recentClubRosters().front().schema, QStringLiteral("north"));
    EXPECT_EQ(recentClubRosters().size(), 2u) << "chosen again, not added twice";
}

TEST_F(OpenClubRoster, APasswordOrABadSchemaIsRefusedAndNothingIsStoredOrStarted) {
    const struct {
        const char* server;
        const char* schema;
        const char* told;
    } cases[] = {
        {"host=club-pc dbname=velmora password=secret", "velmora", "~/.pgpass"},
        {"host=club-pc PASSWORD = 'secret'", "velmora", "~/.pgpass"},
        {"postgresql://member:secret@club-pc/velmora", "velmora", "~/.pgpass"},
        {"postgresql://club-pc/velmora?user=member&password=secret", "velmora", "~/.pgpass"},
        {"host=club-pc", "Velmora", "schema name \"Velmora\""},
        {"host=club-pc", "x; drop schema velmora", "cannot be used"},
        {"host=club-pc", "9lives", "cannot be used"},
        {"", "velmora", "Name the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + std::string(" / ") + c.schema);
        boxes.clear();
        runtime::Procedure* window = open();
        enter(window, QLatin1String(c.server), QLatin1String(c.schema));
        pressOpen(window);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].text.find(c.told), std::string::npos) << boxes.shown()[0].text;
        EXPECT_TRUE(window->isRunning()) << "the window stays to be put right";
        window->postCloseRequest();
        settle();
    }
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(recentClubRosters().empty());
    EXPECT_FALSE(settingsText().contains(QStringLiteral("secret")));
    // A member's name alone in a URI is no password.
    EXPECT_TRUE(clubRosterRefusal({QStringLiteral("postgresql://member@club-pc/velmora"),
                                   QStringLiteral("velmora")})
                    .isEmpty());
}

TEST_F(OpenClubRoster, TheRecentListKeepsEightWithoutDuplicatesMostRecentFirst) {
    for (int n = 1; n <= 10; ++n) {
        rememberClubRoster({QStringLiteral("host=pc%1").arg(n), QStringLiteral("velmora")});
    }
    rememberClubRoster({QStringLiteral("host=pc5"), QStringLiteral("velmora")});
    // The same server with another schema is another roster.
    rememberClubRoster({QStringLiteral("host=pc5"), QStringLiteral("annex")});
    std::vector<QString> servers;
    for (const ClubRoster& roster : recentClubRosters()) {
        servers.push_back(roster.server + QLatin1Char('/') + roster.schema);
    }
    const std::vector<QString> expected = {
        "host=pc5/annex",   "host=pc5/velmora", "host=pc10/velmora", "host=pc9/velmora",
        "host=pc8/velmora", "host=pc7/velmora", "host=pc6/velmora",  "host=pc4/velmora"};
    EXPECT_EQ(servers, expected);
}

TEST_F(OpenClubRoster, AProgramThatDoesNotStartIsToldAndNotRemembered) {
    setProgramStarter([](const QStringList&) { return false; });
    runtime::Procedure* window = open();
    enter(window, QStringLiteral("host=club-pc"), QStringLiteral("velmora"));
    pressOpen(window);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(window->isRunning());
    EXPECT_TRUE(recentClubRosters().empty());
}

}  // namespace
}  // namespace velmora::app::testing
