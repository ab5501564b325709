// The whole program, started on an empty data directory and left through File, Exit, or ended
// by SIGTERM.

#include "app/program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "data/file_opening.h"
#include "reports/page_image_folder.h"
#include "runtime/procedure_thread.h"
#include "runtime/runtime_test_support.h"
#include "support/temp_dir.h"

namespace velmora::app::testing {

using namespace runtime;
using namespace runtime::testing;
namespace {

// Runs the whole program inside the test process with runProgram(), which returns once the frame
// has closed. Each test therefore queues a timer first: its callback acts as the user while the
// frame is open and notes in locals what is checked after the return. The SIGTERM case needs a
// process of its own, so one test starts this same executable again, filtered to the test that
// opens a preview. The two halves talk through environment variables and a file that holds the
// path of the pages.
[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

TEST(Program, StartsSilentlyOnAnEmptyDirectoryAndExitWritesTheFramePosition) {
    const std::filesystem::path rruser =
        std::filesystem::path(AppEnvironment::dataDirectory()) / "RRUSER.vdb";
    // The start has to make RRUSER itself, so this test needs a data directory in which nothing
    // has made the file yet.
    ASSERT_FALSE(std::filesystem::exists(rruser));
    removeSettings();

    // Any message box would be a fault here: it is noted and answered so the run goes on.
    const AnsweredBoxes answered;
    const std::vector<std::string>& boxes = answered.texts();

    bool frameSeen = false;
    bool userFileThere = false;
    QTimer::singleShot(0, [&] {
        Main* frame = Main::instance();
        frameSeen = frame != nullptr;
        // Looked at before Exit is triggered, so a file written during the close would not pass
        // for one made at the opening.
        userFileThere = std::filesystem::exists(rruser);
        if (frame) {
            frame->menuAction(QStringLiteral("E&xit"))->trigger();
        }
    });
    EXPECT_EQ(runProgram(), 0);

    EXPECT_TRUE(frameSeen);
    EXPECT_TRUE(userFileThere) << "RRUSER is made while the frame opens";
    // gtest evaluates the streamed part when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0) << "the splash has gone too";
    const QString settings = settingsText();
    EXPECT_TRUE(settings.contains("[Main]")) << settings.toStdString();
    // Maximize is compared with its value; the position and size are looked up by key alone, as
    // their numbers depend on the screen.
    for (const char* key : {"Maximize=No", "XPosit=", "YPosit=", "Width=", "Height="}) {
        EXPECT_TRUE(settings.contains(QLatin1String(key))) << key << "\n" << settings.toStdString();
    }
    // The frame's size in its dialog units: at least the designed 517 by 288.
    const auto saved = [&settings](const char* key) {
        // Takes the digits after the key: "Width=517" gives 517. A missing key captures nothing,
        // which toInt() turns into 0, and the size checks below fail.
        const QRegularExpression line(QStringLiteral("%1=(\\d+)").arg(QLatin1String(key)));
        return line.match(settings).captured(1).toInt();
    };
    EXPECT_GE(saved("Width"), 517);
    EXPECT_GE(saved("Height"), 288);
}

TEST(Program, StartedFromTheDesktopMenuWorksInTheUserFolderAndSaysSo) {
    const test::TempDir home;
    // Set before the start, because the user folder is worked out from HOME while the program
    // starts.
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    const std::filesystem::path folder = std::filesystem::path(home.path()) / "Velmora";

    QString zoneText;
    QString zoneTip;
    QTimer::singleShot(0, [&] {
        if (Main* frame = Main::instance()) {
            // Copied out here, since the labels go with the frame before runProgram() returns.
            zoneText = frame->statusZone(Main::kDataFolderZone)->text();
            zoneTip = frame->statusZone(Main::kDataFolderZone)->toolTip();
            frame->menuAction(QStringLiteral("E&xit"))->trigger();
        }
    });
    EXPECT_EQ(runProgram({"velmora", "--user-folder"}), 0);

    EXPECT_TRUE(std::filesystem::exists(folder / "RRUSER.vdb")) << "made, and worked in";
    EXPECT_EQ(zoneText, "~/Velmora");
    EXPECT_EQ(zoneTip.toStdString(), std::filesystem::canonical(folder).string());
}

// The half of the next test that runs in a program of its own: a report in its preview when
// SIGTERM comes.  It tells where the pages are in the file named by
// VELMORA_TERMINATED_PAGES.
TEST(Program, TerminatedInThePreview) {
    const QString told = qEnvironmentVariable("VELMORA_TERMINATED_PAGES");
    // In an ordinary run the variable is unset, and the test must skip: it would otherwise send
    // SIGTERM to the process running the other tests.
    if (told.isEmpty()) {
        GTEST_SKIP() << "run by SigtermEndsTheProgramAsACloseDoesAndLeavesNoPages";
    }
    {
        // The block closes the roster before the program opens it. Forty models on one railroad
        // give the report something to print.
        data::DataFile roster(data::FileId::Roster);
        ASSERT_EQ(roster.create(), 0);
        ASSERT_EQ(roster.open(), 0);
        for (int i = 1; i <= 40; ++i) {
            roster.record().clear();
            roster.record().setText(data::roster::RECORDNUMBER, std::to_string(i));
            roster.record().setText(data::roster::MODROAD, "ATSF");
            ASSERT_EQ(roster.add(), 0);
        }
        roster.close();
    }
    // The report comes up at no fixed moment, so the windows are looked over every 50 ms. Message
    // boxes on the way are answered with OK, or the run would stand still at them.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                box->done(QMessageBox::Ok);
            }
        }
        const QString pages = reports::PageImageFolder::instance().path();
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Report Preview")) {
                // Stopped first, so that a later tick can't write the file or send the signal
                // again while the program closes.
                watch.stop();
                QFile file(told);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QFile::encodeName(pages));
                // Closing flushes the path to disk before the signal, whatever the shutdown does
                // afterwards.
                file.close();
                ::kill(::getpid(), SIGTERM);
                return;
            }
        }
    });
    watch.start(50);
    QTimer::singleShot(0, [] {
        Main::instance()->menuAction(QStringLiteral("Complete Roster by RailRoad Name"))->trigger();
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(Main::instance(), nullptr) << "closed as Exit closes it";
}

TEST(Program, SigtermEndsTheProgramAsACloseDoesAndLeavesNoPages) {
    const test::TempDir runtimeFolder;
    const test::TempDir told;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A runtime folder of the child's own lets the parent recognise the page folder by its path.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(runtimeFolder.path()));
    environment.insert(QStringLiteral("VELMORA_TERMINATED_PAGES"),
                       QString::fromStdString(told.file("pages")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=Program.TerminatedInThePreview")});
    ASSERT_TRUE(program.waitForFinished(120000));
    // A process killed by the signal counts as CrashExit; a normal exit shows that SIGTERM was
    // handled and the program ran to its end.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
    QFile file(QString::fromStdString(told.file("pages")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the preview never came";
    const QString pages = QFile::decodeName(file.readAll());
    // The slash keeps a sibling such as /tmp/ab from passing as a folder inside /tmp/a.
    EXPECT_TRUE(pages.startsWith(QString::fromStdString(runtimeFolder.path()) + '/'))
        << pages.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pages)) << "the page folder is left behind";
}

}  // namespace
}  // namespace velmora::app::testing
