// The whole program, started on an empty data directory and left through File, Exit.

#include "app/program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "runtime/procedure_thread.h"
#include "runtime/runtime_test_support.h"
#include "support/temp_dir.h"

namespace velmora::app::testing {

using namespace runtime;
using namespace runtime::testing;
namespace {

[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

TEST(Program, StartsSilentlyOnAnEmptyDirectoryAndExitWritesTheFramePosition) {
    const std::filesystem::path rruser =
        std::filesystem::path(AppEnvironment::dataDirectory()) / "RRUSER.vdb";
    ASSERT_FALSE(std::filesystem::exists(rruser));
    removeSettings();

    // Any message box would be a fault here: it is noted and answered so the run goes on.
    std::vector<std::string> boxes;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&boxes] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                boxes.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            }
        }
    });
    watchdog.start(50);

    bool frameSeen = false;
    bool userFileThere = false;
    QTimer::singleShot(0, [&] {
        Main* frame = Main::instance();
        frameSeen = frame != nullptr;
        userFileThere = std::filesystem::exists(rruser);
        if (frame) {
            frame->menuAction(QStringLiteral("E&xit"))->trigger();
        }
    });
    EXPECT_EQ(runProgram(), 0);

    EXPECT_TRUE(frameSeen);
    EXPECT_TRUE(userFileThere) << "RRUSER is made while the frame opens";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0) << "the splash has gone too";
    const QString settings = settingsText();
    EXPECT_TRUE(settings.contains("[Main]")) << settings.toStdString();
    for (const char* key : {"Maximize=No", "XPosit=", "YPosit=", "Width=", "Height="}) {
        EXPECT_TRUE(settings.contains(QLatin1String(key))) << key << "\n" << settings.toStdString();
    }
    // The frame's size in its dialog units: at least the designed 517 by 288.
    const auto saved = [&settings](const char* key) {
        const QRegularExpression line(QStringLiteral("%1=(\\d+)").arg(QLatin1String(key)));
        return line.match(settings).captured(1).toInt();
    };
    EXPECT_GE(saved("Width"), 517);
    EXPECT_GE(saved("Height"), 288);
}

TEST(Program, StartedFromTheDesktopMenuWorksInTheUserFolderAndSaysSo) {
    const test::TempDir home;
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    const std::filesystem::path folder = std::filesystem::path(home.path()) / "Velmora";

    QString zoneText;
    QString zoneTip;
    QTimer::singleShot(0, [&] {
        if (Main* frame = Main::instance()) {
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

}  // namespace
}  // namespace velmora::app::testing
