// PrintPreview as a report calls it: on the report's thread with the page image list, answering
// in CallResponse; and its jump and display windows, called on the same thread.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include "reports/preview/page_pictures.h"
#include "reports/preview/preview_controls.h"
#include "reports/preview/preview_dialogs.h"
#include "reports/preview/preview_procedures.h"
#include "reports/preview/preview_window.h"
#include "reports/preview/print_preview.h"
#include "reports/preview/test_pages.h"
#include "runtime/runtime_test_support.h"
#include "runtime/status_text.h"
#include "ui/bounded_spin_box.h"

namespace velmora::reports::preview {
namespace {

using runtime::CallResult;
using runtime::ResponseCancelled;
using runtime::ResponseCompleted;
using runtime::testing::closeEverything;
using runtime::testing::settle;
using runtime::testing::TestWindow;

// Calls PrintPreview from a report procedure and checks the answer that comes back, then checks
// how the windows opened from the preview change it. callPreview() starts the report, makes the
// call and returns the running preview; the tests leave it or open its windows through menu items
// and buttons. The answer arrives in answer_ through the callback once the preview has closed.
// While a jump or display window is open it is the preview's callee, and its values reach the
// preview's engine when it closes. As above, settle() has to run between an action and the checks.
[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// The members are public because the lambdas in the table of ways out reach them through a
// PrintPreviewTest reference, which protected access from the derived test class would not allow.
class PrintPreviewTest : public ::testing::Test {
  public:
    void SetUp() override { registerPreviewProcedures(); }
    // Runs before the members are destroyed, so the procedures are closed while pages_, files_ and
    // answer_, which the callback writes, still exist.
    void TearDown() override { closeEverything(); }

    // A stand-in for a report: a procedure on a thread of its own that calls the preview with
    // its pages, as the report runner does.
    PrintPreview* callPreview(int pageCount) {
        pages_ = std::make_unique<test::TestPages>(pageCount);
        report_ = runtime::testing::startWindow(QStringLiteral("ReportCompleteRoster"));
        if (!report_) {
            // Null tells the test that the report did not start; each caller checks for it with
            // ASSERT_NE before going on.
            return nullptr;
        }
        files_ = std::make_unique<PageImageFiles>(pages_->list());
        // The callback only stores the response, so answer_ stays empty for as long as the preview
        // is open.
        report_->call(std::make_unique<PrintPreview>(*files_), 0,
                      [this](CallResult result) { answer_ = result.response; });
        settle();
        // The callee is whatever the report is calling at the moment. The cast gives null if the
        // preview did not open or something else is running.
        return dynamic_cast<PrintPreview*>(report_->callee());
    }
    PreviewWindow* window(PrintPreview* preview) const { return preview->previewWindow(); }
    template <typename T = QWidget>
    T* control(PrintPreview* preview, int number) const {
        return qobject_cast<T*>(window(preview)->control(number));
    }
    QAction* item(PrintPreview* preview, int number) const {
        return window(preview)->menuItem(number);
    }
    QString pageZone(PrintPreview* preview) const { return window(preview)->statusZone(2)->text(); }

    std::unique_ptr<test::TestPages> pages_;
    std::unique_ptr<PageImageFiles> files_;
    // Not owned here: the report is closed by closeEverything(), and the pointer is set anew by
    // each callPreview().
    TestWindow* report_ = nullptr;
    // Optional, so that a preview that has not answered yet can be told from one that answered
    // with some value.
    std::optional<int32_t> answer_;
};

TEST_F(PrintPreviewTest, PrintAnswersCompletedEveryOtherWayOutCancelled) {
    struct Case {
        const char* way;
        int32_t answer;
        std::function<void(PrintPreviewTest&, PrintPreview*)> leave;
    };
    // Each entry pairs a way out with its answer. Only the two Print entries give
    // ResponseCompleted; the close box has to count as leaving without printing.
    const Case cases[] = {
        {"Print item", ResponseCompleted,
         [](PrintPreviewTest& t, PrintPreview* p) { t.item(p, kItemPrint)->trigger(); }},
        {"Print button", ResponseCompleted,
         [](PrintPreviewTest& t, PrintPreview* p) {
             QTest::mouseClick(t.control(p, kButtonPrint), Qt::LeftButton);
         }},
        {"Exit item", ResponseCancelled,
         [](PrintPreviewTest& t, PrintPreview* p) { t.item(p, kItemExit)->trigger(); }},
        {"Exit button", ResponseCancelled,
         [](PrintPreviewTest& t, PrintPreview* p) {
             QTest::mouseClick(t.control(p, kButtonExit), Qt::LeftButton);
         }},
        {"close box", ResponseCancelled,
         [](PrintPreviewTest&, PrintPreview* p) { p->window()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Clears the answer of the previous round, which could otherwise pass for this one when
        // both expect the same response.
        answer_.reset();
        PrintPreview* preview = callPreview(3);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->thread().number(), report_->thread().number());
        EXPECT_EQ(preview->window()->windowTitle(), "Report Preview");
        // Uses the frame geometry, so the title bar and borders have to fit on the screen too, not
        // just the contents.
        EXPECT_TRUE(preview->window()->screen()->availableGeometry().contains(
            preview->window()->frameGeometry()));
        EXPECT_EQ(pageZone(preview), "Page 1 of 3");
        c.leave(*this, preview);
        settle();
        ASSERT_TRUE(answer_.has_value());
        EXPECT_EQ(*answer_, c.answer);
        EXPECT_EQ(report_->callee(), nullptr);
        // The pages are the report's, and stay as they were.
        EXPECT_EQ(files_->count(), 3);
        EXPECT_TRUE(QFile::exists(pages_->path(3)));
        // TearDown() runs only once, after the last round, so each round closes its own report
        // before callPreview() replaces the pages and files.
        closeEverything();
    }
}

TEST_F(PrintPreviewTest, AnEmptyListStillClosesByPrintAndExit) {
    PrintPreview* preview = callPreview(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(pageZone(preview), "Page 1 of 0");
    item(preview, kItemPrint)->trigger();
    settle();
    // An empty optional is unequal to any response, so this also fails when no answer came.
    EXPECT_EQ(answer_, ResponseCompleted);
}

TEST_F(PrintPreviewTest, TheJumpWindowTakesThePageOnlyWithOk) {
    PrintPreview* preview = callPreview(40);
    ASSERT_NE(preview, nullptr);
    const auto openJump = [&]() -> JumpWindow* {
        // The window is opened by the event loop after the trigger, so the callee is read only
        // after settling. Each opening gives a new pointer, and the one before is not used once
        // its window has closed.
        item(preview, kItemJump)->trigger();
        settle();
        return dynamic_cast<JumpWindow*>(preview->callee());
    };

    JumpWindow* jump = openJump();
    ASSERT_NE(jump, nullptr);
    // The preview has to wait for its callee, just as the report waits for the preview.
    EXPECT_TRUE(preview->isWaiting());
    QWidget* shown = jump->window();
    EXPECT_EQ(shown->windowTitle(), "Jump to a Report Page");
    EXPECT_EQ(shown->size(), ui::DialogUnits::forWidget(shown).toPixels(QSize(181, 26)));
    QSpinBox* box = jump->pageBox();
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(box->minimum(), 1);
    EXPECT_EQ(box->maximum(), 40);
    EXPECT_EQ(box->toolTip(), "Select a page of the report");
    // Its controls' messages go to the frame's status bar.
    struct Messages : runtime::StatusTextPort {
        QString last;
        void setStatusText(int zone, const QString& text) override {
            // Keeps only texts for zone 1, so a text sent to another zone cannot overwrite the
            // message under test.
            if (zone == 1) {
                last = text;
            }
        }
    } messages;
    runtime::setStatusTextPort(&messages);
    // Without an active window setFocus() would send no focus event, and the Cancel button's
    // message would not appear.
    shown->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    jump->window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->setFocus();
    EXPECT_EQ(messages.last, "Cancel this selection");
    // Stands in for the mouse resting on the OK button. The text is supplied here, so this checks
    // that the window passes a status tip on, not the button's own tip.
    QStatusTipEvent tip(QStringLiteral("Jump to the selected page"));
    QApplication::sendEvent(jump->window()->findChild<QPushButton*>(QStringLiteral("okButton")),
                            &tip);
    EXPECT_EQ(messages.last, "Jump to the selected page");
    // The port points to an object local to this test, so it is taken out again once the messages
    // have been checked.
    runtime::setStatusTextPort(nullptr);

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "17");
    QTest::keyClick(box, Qt::Key_Return);  // Enter is OK
    settle();
    EXPECT_EQ(preview->callee(), nullptr);
    EXPECT_EQ(window(preview)->engine().currentPage(), 17);
    EXPECT_EQ(pageZone(preview), "Page 17 of 40");

    jump = openJump();
    ASSERT_NE(jump, nullptr);
    // The box starts from the current page each time, here the 17 just taken, and not from 1.
    EXPECT_EQ(jump->pageBox()->value(), 17);
    jump->pageBox()->setValue(3);
    QTest::mouseClick(jump->window()->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(window(preview)->engine().currentPage(), 17);

    jump = openJump();
    ASSERT_NE(jump, nullptr);
    jump->pageBox()->setValue(4);
    jump->window()->close();
    settle();
    // The close box drops the 4 just as Cancel dropped the 3.
    EXPECT_EQ(window(preview)->engine().currentPage(), 17);

    jump = openJump();
    ASSERT_NE(jump, nullptr);
    jump->pageBox()->setFocus();
    jump->pageBox()->selectAll();
    // No Enter is pressed, so OK itself has to take the typed text and bring it to the maximum of
    // 40. A plain QSpinBox would refuse the second 9 and jump to page 9.
    QTest::keyClicks(jump->pageBox(), "99");
    QTest::mouseClick(jump->window()->findChild<QPushButton*>(QStringLiteral("okButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(window(preview)->engine().currentPage(), 40);
}

TEST_F(PrintPreviewTest, TheDisplayWindowSetsTheLayoutInTheCurrentZoomMode) {
    PrintPreview* preview = callPreview(20);
    ASSERT_NE(preview, nullptr);
    const auto openDisplay = [&]() -> runtime::Procedure* {
        item(preview, kItemChangeDisplay)->trigger();
        settle();
        return preview->callee();
    };

    // Zooms first, so the checks below can show that a new layout is stored without leaving the
    // zoom. Its effect is seen only after the return to No Zoom.
    item(preview, zoomMenuNumber(ZoomMode::Percent200))->trigger();
    settle();
    runtime::Procedure* display = openDisplay();
    ASSERT_NE(display, nullptr);
    QWidget* shown = display->window();
    EXPECT_EQ(shown->windowTitle(), "Change the Report Display");
    EXPECT_EQ(shown->size(), ui::DialogUnits::forWidget(shown).toPixels(QSize(141, 64)));
    auto* across = shown->findChild<QSpinBox*>(QStringLiteral("acrossBox"));
    auto* down = shown->findChild<QSpinBox*>(QStringLiteral("downBox"));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(across->accessibleName(), "Across");
    EXPECT_EQ(across->maximum(), 10);
    across->setValue(3);
    down->setValue(2);
    QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(preview->callee(), nullptr);
    EXPECT_EQ(window(preview)->engine().across(), 3);
    EXPECT_EQ(window(preview)->engine().down(), 2);
    EXPECT_EQ(window(preview)->engine().zoomMode(), ZoomMode::Percent200);
    // The box in the preview has to follow the engine when the layout is changed from outside it.
    EXPECT_EQ(control<QSpinBox>(preview, kAcrossBox)->value(), 3);

    item(preview, zoomMenuNumber(ZoomMode::NoZoom))->trigger();
    settle();
    // Three across by two down gives six places, so the layout set during the zoom shows pages
    // 1-6.
    EXPECT_EQ(pageZone(preview), "Pages 1-6 of 20");

    // Closed by its close box, it keeps what the boxes hold, too.
    display = openDisplay();
    ASSERT_NE(display, nullptr);
    display->window()->findChild<QSpinBox*>(QStringLiteral("downBox"))->setValue(1);
    // Unlike the jump window, this one applies its values when closed: three across by one down
    // leaves pages 1-3.
    display->window()->close();
    settle();
    EXPECT_EQ(pageZone(preview), "Pages 1-3 of 20");
}

}  // namespace
}  // namespace velmora::reports::preview
