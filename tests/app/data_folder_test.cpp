// Which folder the program works on, from its command line.

#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace velmora::app {
namespace {

class ProgramFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previousHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home_.path()));
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(work_.path()));
    }
    void TearDown() override {
        QDir::setCurrent(previousDir_);
        qputenv("HOME", previousHome_);
    }

    QString work() const { return QDir(QString::fromStdString(work_.path())).canonicalPath(); }
    QString home() const { return QDir(QString::fromStdString(home_.path())).canonicalPath(); }

    test::TempDir home_;
    test::TempDir work_;
    QByteArray previousHome_;
    QString previousDir_;
};

TEST_F(ProgramFolder, TheFolderComesFromTheCommandLineAndIsMadeWhenMissing) {
    struct Case {
        QStringList arguments;
        QString expected;  // relative to the working folder; "~" for the home folder
    };
    const Case cases[] = {
        {{}, "."},
        {{"--dir", "club/shared"}, "club/shared"},
        {{"--dir=club"}, "club"},
        {{"--dir", "../" + QFileInfo(work()).fileName() + "/./x//"}, "x"},
        {{"--user-folder"}, "~/Velmora"},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = chooseDataFolder(QStringList{"velmora"} + c.arguments);
        const QString expected = c.expected.startsWith('~')
                                     ? home() + c.expected.mid(1)
                                     : QDir::cleanPath(work() + '/' + c.expected);
        EXPECT_EQ(choice.error, "") << c.arguments.join(' ').toStdString();
        EXPECT_EQ(choice.folder, expected) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
    }
}

TEST_F(ProgramFolder, WhatCannotBeAFolderIsToldAndNothingIsChosen) {
    QFile plain(work() + "/roster.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList refused[] = {
        {"--dir", "roster.txt"},          // a file, not a folder
        {"--dir", "roster.txt/below"},    // cannot be made
        {"--dir"},                        // no folder named
        {"--dir", "a", "--user-folder"},  // two folders
        {"--folder", "a"},                // no such option
        {"club"},                         // stray argument
    };
    for (const QStringList& arguments : refused) {
        const DataFolderChoice choice = chooseDataFolder(QStringList{"velmora"} + arguments);
        EXPECT_NE(choice.error, "") << arguments.join(' ').toStdString();
        EXPECT_EQ(choice.folder, "") << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home() + "/Velmora")) << "a refused line makes nothing";
}

// A club's roster on a server: the connection and schema are taken as given, no folder is
// made, and a folder named beside it, or a schema without a server, is refused.
TEST_F(ProgramFolder, AServerIsTakenInsteadOfAFolderAndNeverBesideOne) {
    const DataFolderChoice club = chooseDataFolder(
        {"velmora", "--server", "host=club-pc dbname=velmora", "--schema", "club"});
    EXPECT_EQ(club.error, "");
    EXPECT_EQ(club.server, "host=club-pc dbname=velmora");
    EXPECT_EQ(club.schema, "club");
    EXPECT_EQ(club.folder, QDir::currentPath()) << "the export file goes where it always went";
    EXPECT_EQ(chooseDataFolder({"velmora", "--server", "service=club"}).schema, "velmora");
    const QStringList refused[] = {
        {"--server", "service=club", "--dir", "a"},
        {"--server", "service=club", "--user-folder"},
        {"--server", ""},
        {"--schema", "club"},
    };
    for (const QStringList& arguments : refused) {
        const DataFolderChoice choice = chooseDataFolder(QStringList{"velmora"} + arguments);
        EXPECT_NE(choice.error, "") << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(work() + "/a")) << "a refused line makes nothing";
}

TEST_F(ProgramFolder, OnlyAskingForHelpGetsIt) {
    for (const char* asking : {"--help", "-h"}) {
        const std::optional<QString> help = commandLineHelp({"velmora", asking});
        ASSERT_TRUE(help.has_value()) << asking;
        EXPECT_TRUE(help->contains("--user-folder")) << help->toStdString();
    }
    EXPECT_FALSE(commandLineHelp({"velmora"}).has_value());
    EXPECT_FALSE(commandLineHelp({"velmora", "--dir", "x"}).has_value());
    EXPECT_FALSE(QFileInfo::exists(work() + "/x")) << "asking about help makes nothing";
}

}  // namespace
}  // namespace velmora::app
