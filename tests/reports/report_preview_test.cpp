// A report handed to the real print preview: its pages shown there, printed from its "&Print"
// or left by "E&xit", and gone from the disk either way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "app/main_frame.h"
#include "app/program.h"
#include "reports/preview/preview_controls.h"
#include "reports/preview/preview_procedures.h"
#include "reports/preview/preview_window.h"
#include "reports/report_windows_fixture.h"

namespace velmora::reports::testing {
namespace {

class PreviewEnvironment : public runtime::testing::AppEnvironment {
  public:
    void SetUp() override {
        AppEnvironment::SetUp();
        registerReportProcedures();
        preview::registerPreviewProcedures();
    }
};

[[maybe_unused]] const auto* const environment = [] {
    auto* made = new PreviewEnvironment;
    runtime::testing::AppEnvironment::self() = made;
    ::testing::AddGlobalTestEnvironment(made);
    return made;
}();

preview::PreviewWindow* shownPreview() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        for (auto* window : widget->findChildren<preview::PreviewWindow*>()) {
            if (window->isVisible()) {
                return window;
            }
        }
        if (auto* window = qobject_cast<preview::PreviewWindow*>(widget);
            window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

void choose(QWidget* window, const QString& text) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
}

// Answers the next modal dialog of type `Dialog` once it is up, as a user would: `fill` sets
// its controls, then it is accepted.  `opened` tells whether it came up.
template <typename Dialog>
std::shared_ptr<bool> answerNextDialog(std::function<void(Dialog*)> fill) {
    auto opened = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, opened, fill] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        *opened = true;
        poll->stop();
        poll->deleteLater();
        fill(dialog);
        static_cast<QDialog*>(dialog)->accept();  // OK, with what the dialog checks on it
    });
    poll->start();
    return opened;
}

// Print Setup, answered with "Print to File (PDF)" into `pdf`; `offered` is the file it
// offered first.
std::shared_ptr<bool> answerPrintSetup(const QString& pdf, QString* offered = nullptr) {
    return answerNextDialog<QPrintDialog>([pdf, offered](QPrintDialog* dialog) {
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        if (offered) {
            *offered = file->text();
        }
        file->setText(pdf);
    });
}

// The file chooser's name typed in, as a user types it.
void typeFileName(QFileDialog* chooser, const QString& path) {
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
}

class ReportPreviewTest : public ReportWindowTest {
  protected:
    // The printer as a fresh start of the program has it where no printer is installed.
    void forgetPrinterSetup() {
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(QString());
        ASSERT_FALSE(ui::printerIsSetUp(printer()));
    }
    // Runs the complete roster up to its preview.
    StartedReport previewReport() {
        StartedReport report = start("ReportCompleteRoster");
        EXPECT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
        return report;
    }
    static bool everyPageExists(ReportPages& pages) {
        for (int page = 1; page <= pages.count(); ++page) {
            if (!pages.draw(page)) {
                return false;
            }
        }
        return true;
    }
};

// A fresh start with no printer chosen, Print Setup first, printing after a failed print, and
// two reports one after the other: every print that has somewhere to go comes out whole, and
// one that fails leaves the preview open with its pages.
TEST_F(ReportPreviewTest, PrintingWorksWhateverCameBefore) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    constexpr size_t kPages = 3;
    enum class Before { NoSetup, SetupFirst, FailedPrint, AnotherReport };
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        {"no setup", Before::NoSetup},
        {"setup first", Before::SetupFirst},
        {"after a failure", Before::FailedPrint},
        {"two reports one after the other", Before::AnotherReport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QString pdf = pdfPath(std::string("printed ") + c.name);
        switch (c.before) {
            case Before::NoSetup: {
                forgetPrinterSetup();
                const StartedReport report = previewReport();
                QString offered;
                const std::shared_ptr<bool> setup = answerPrintSetup(pdf, &offered);
                choose(shownPreview(), QStringLiteral("&Print"));
                EXPECT_TRUE(waitForEnd(report));
                EXPECT_TRUE(*setup) << "printing with no printer chosen opens Print Setup";
                // A file of the user's own, not one in the data folder other stations share.
                EXPECT_EQ(offered, ui::suggestedPdfPath("Complete Roster by Model RailRoad Name"));
                EXPECT_FALSE(
                    offered.startsWith(QString::fromStdString(ReportsEnvironment::dataFolder())));
                break;
            }
            case Before::SetupFirst: {
                forgetPrinterSetup();
                printToPdf(printer(), pdf);
                const StartedReport report = previewReport();
                choose(shownPreview(), QStringLiteral("&Print"));
                EXPECT_TRUE(waitForEnd(report));
                break;
            }
            case Before::FailedPrint: {
                printToPdf(printer(), out.filePath(QStringLiteral("no such folder/x.pdf")));
                const StartedReport report = previewReport();
                choose(shownPreview(), QStringLiteral("&Print"));
                settle();
                EXPECT_EQ(boxes.shown().size(), 1u);
                EXPECT_FALSE(*report.ended);
                EXPECT_NE(shownPreview(), nullptr) << "the preview stays open";
                if (shownPreview()) {
                    EXPECT_EQ(shownPreview()->engine().pageCount(), static_cast<int>(kPages));
                }
                EXPECT_TRUE(everyPageExists(report.procedure->run()->pages()));
                EXPECT_NE(printer().printerState(), QPrinter::Active);
                // Set up again, as from the frame's Print Setup, and print once more.
                printToPdf(printer(), pdf);
                EXPECT_EQ(printer().outputFileName(), pdf);
                if (shownPreview()) {
                    choose(shownPreview(), QStringLiteral("&Print"));
                }
                EXPECT_TRUE(waitForEnd(report));
                break;
            }
            case Before::AnotherReport: {
                const QString first = pdfPath("printed first of two");
                printToPdf(printer(), first);
                const StartedReport one = previewReport();
                choose(shownPreview(), QStringLiteral("&Print"));
                EXPECT_TRUE(waitForEnd(one));
                EXPECT_EQ(pdfPages(first).size(), kPages);
                printToPdf(printer(), pdf);
                const StartedReport two = previewReport();
                choose(shownPreview(), QStringLiteral("&Print"));
                EXPECT_TRUE(waitForEnd(two));
                break;
            }
        }
        const std::vector<std::string> printed = pdfPages(pdf);
        EXPECT_NE(printer().printerState(), QPrinter::Active);
        if (c.before != Before::FailedPrint) {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
        }
        EXPECT_EQ(printed.size(), kPages);
        if (printed.size() == kPages) {
            EXPECT_THAT(printed[0], ::testing::ContainsRegex("Page +1\\b"));
            EXPECT_THAT(printed[2], ::testing::ContainsRegex("Page +3\\b"));
        }
    }
}

TEST_F(ReportPreviewTest, PagesShownInThePreviewArePrintedFromIt) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    const QString pdf = pdfPath("previewed");
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    ASSERT_EQ(shownPreview()->engine().pageCount(), 3);
    choose(shownPreview(), QStringLiteral("&Print"));
    EXPECT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    EXPECT_EQ(pdfPages(pdf).size(), 3u);
}

TEST_F(ReportPreviewTest, LeavingThePreviewPrintsNothingAndDiscardsThePages) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 20); });
    const QString pdf = pdfPath("left");
    printToPdf(printer(), pdf);
    const StartedReport report = start("ReportInsuranceSummary");
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    ASSERT_EQ(shownPreview()->engine().pageCount(), 1);
    choose(shownPreview(), QStringLiteral("E&xit"));
    EXPECT_TRUE(waitForEnd(report));
    EXPECT_EQ(*report.response, runtime::ResponseCompleted);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportPreviewTest, TheFrameClosingOverThePreviewLeavesNoPageBehind) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    const StartedReport report = start("ReportCompleteRoster");
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    ASSERT_EQ(shownPreview()->engine().pageCount(), 3);
    closeEverything();
    EXPECT_TRUE(*report.ended);
    EXPECT_EQ(shownPreview(), nullptr);
}

// "Save as PDF..." writes the pages on US Letter, the sheet the reports are laid out on, even
// with the printer set up for A4, and the preview stays open to print or save again.
TEST_F(ReportPreviewTest, SavedAsPdfOnTheSheetTheReportWasLaidOutFor) {
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    printToPdf(printer(), pdfPath("not printed"));
    printer().setPageSize(QPageSize(QPageSize::A4));
    const StartedReport report = previewReport();
    QAction* save = shownPreview()->menuItem(preview::kItemSaveAsPdf);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "&Save as PDF...");
    EXPECT_TRUE(save->isEnabled());

    const QString pdf = out.filePath(QStringLiteral("saved.pdf"));
    const std::shared_ptr<bool> chosen =
        answerNextDialog<QFileDialog>([pdf](QFileDialog* chooser) { typeFileName(chooser, pdf); });
    save->trigger();
    settle();
    EXPECT_TRUE(*chosen);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
    EXPECT_FALSE(*report.ended);
    ASSERT_NE(shownPreview(), nullptr);
    const std::vector<std::string> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_THAT(pages[0], ::testing::ContainsRegex("Page +1\\b"));
    EXPECT_THAT(pdfInfo(pdf), ::testing::HasSubstr("612 x 792 pts (letter)"));
    EXPECT_FALSE(QFile::exists(pdfPath("not printed")));

    // A file that cannot be written is said so, and the preview stays.
    answerNextDialog<QFileDialog>(
        [](QFileDialog* chooser) { typeFileName(chooser, QStringLiteral("/proc/saved.pdf")); });
    save->trigger();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Save Error");
    EXPECT_NE(shownPreview(), nullptr);
    choose(shownPreview(), QStringLiteral("E&xit"));
    ASSERT_TRUE(waitForEnd(report));
}

// The preview is a window the frame owns, as a dialog is: the window system keeps it in front
// of the frame.  The Window menu lists it, and choosing its report again brings it forward
// instead of piling a second run up behind it.
TEST_F(ReportPreviewTest, PreviewStaysWithTheFrameAndIsFoundAgainFromItsMenus) {
    app::registerAppProcedures();
    runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
    settle();
    app::Main* frame = app::Main::instance();
    ASSERT_NE(frame, nullptr);
    writeRoster([](data::DataFile& roster) { addNumberedModels(roster, 40); });
    QAction* item = frame->menuAction(QStringLiteral("Complete Roster by RailRoad Name"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }));
    QWidget* preview = shownPreview()->window();
    EXPECT_EQ(preview->parentWidget(), frame->frameWindow());
    EXPECT_EQ(preview->windowType(), Qt::Dialog);
    EXPECT_FALSE(preview->isModal()) << "the frame stays usable";
    EXPECT_TRUE(preview->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));

    QMenu* windows = frame->menuAction(QStringLiteral("&Window"))->menu();
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    QAction* listed = nullptr;
    for (QAction* entry : windows->actions()) {
        if (entry->text().contains(QStringLiteral("Report Preview"))) {
            listed = entry;
        }
    }
    ASSERT_NE(listed, nullptr) << "the preview is in the Window menu";
    EXPECT_EQ(listed->text(), "&1 Report Preview - Complete Roster by Model RailRoad Name");

    const int threads = runtime::ProcedureThreads::instance().startedCount();
    frame->frameWindow()->activateWindow();
    item->trigger();
    settle();
    EXPECT_EQ(runtime::ProcedureThreads::instance().startedCount(), threads)
        << "no second run of the report";
    int previews = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        previews += widget->isVisible() && qobject_cast<preview::PreviewWindow*>(widget);
    }
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(preview->isActiveWindow()) << "brought forward";
    frame->frameWindow()->activateWindow();
    settle();
    listed->trigger();
    settle();
    EXPECT_TRUE(preview->isActiveWindow()) << "brought forward from the Window menu";

    // The jump window's messages stand in the frame's status bar while it is open, no longer,
    // also over a document window the user works in.
    ASSERT_NE(runtime::testing::startWindow(QStringLiteral("Browseroadname")), nullptr);
    settle();
    ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
    QLabel* zone = frame->statusZone(1);
    for (const char* leave : {"cancelButton", "okButton"}) {
        SCOPED_TRACE(leave);
        choose(shownPreview(), QStringLiteral("&Jump to a page"));
        settle();
        QPointer<QWidget> jump;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == "Jump to a Report Page") {
                jump = widget;
            }
        }
        ASSERT_NE(jump, nullptr);
        jump->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(jump));
        auto* button = jump->findChild<QPushButton*>(QLatin1String(leave));
        button->setFocus();
        settle();
        EXPECT_EQ(zone->text(), button->statusTip());
        EXPECT_FALSE(zone->text().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(!jump || !jump->isVisible());
        EXPECT_EQ(zone->text(), QString()) << "the message went with its window";
    }
    choose(shownPreview(), QStringLiteral("E&xit"));
    settle();
}

}  // namespace
}  // namespace velmora::reports::testing
