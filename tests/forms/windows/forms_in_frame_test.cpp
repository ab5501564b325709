// The forms inside the application frame: document windows of its client area, its toolbar
// pressed, its status bar, and the frame closing while a form holds unsaved edits.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_frame.h"
#include "app/program.h"
#include "forms/forms_fixture.h"
#include "forms/windows/update_form.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_message_boxes.h"
#include "runtime/procedure_names.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using app::Main;
using app::registerAppProcedures;
using runtime::testing::settle;
using Strings = std::vector<std::string>;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// Runs `act` with the message box once one is open (polling, as a user would look).
void whenBoxOpens(std::function<void(QMessageBox*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start();
}

class FormsInFrame : public test::FormsTest {
  protected:
    void SetUp() override {
        test::FormsTest::SetUp();
        registerAppProcedures();
        Procedure::startOnFirstThread(std::make_unique<Main>());
        settle();
        frame_ = Main::instance();
        ASSERT_NE(frame_, nullptr);
        if (ProcedureThread* splash = ProcedureThreads::instance().find(frame_->splashThread()))
            splash->front()->closeDown();
        settle();
    }
    void TearDown() override {
        runtime::testing::closeEverything();
        test::FormsTest::TearDown();
    }

    // A browse of `file` with its record 1 in the buffer, calling `form` with `request`.
    void callFromBrowse(FileId file, std::unique_ptr<Procedure> form, int32_t request) {
        browse_ = runtime::testing::startWindow(QStringLiteral("Browse"),
                                                [file](auto& window) { window.files = {file}; });
        settle();
        DataFile& buffer = slotFor(file, browse_->thread().files()).file;
        buffer.watch();
        ASSERT_EQ(buffer.getByNumber(1), 0);
        form_ = static_cast<UpdateForm*>(form.get());
        browse_->call(std::move(form), request, [this](CallResult result) { result_ = result; });
        settle();
        ASSERT_TRUE(form_);
        frame_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form_->window()));
        settle();
    }

    test::Station station;
    Main* frame_ = nullptr;
    runtime::testing::TestWindow* browse_ = nullptr;
    QPointer<UpdateForm> form_;
    std::optional<CallResult> result_;
};

TEST_F(FormsInFrame, FormIsADocumentWindowNoSmallerThanDesigned) {
    station.addScale("HO");
    callFromBrowse(FileId::Scales, makeUpdatescales(), RequestChange);
    auto* document = qobject_cast<QMdiSubWindow*>(form_->window());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->mdiArea(), frame_->mdiArea());
    EXPECT_EQ(document->windowTitle(), "View/Change a Scale");
    const QSize designed = form_->content()->size();
    document->resize(10, 10);
    settle();
    EXPECT_EQ(form_->content()->size(), designed);
    EXPECT_EQ(frame_->statusZone(1)->text(), "View/update a model scale");
}

// A window designed without a minimum size still opens at its designed size, not squeezed to
// its title bar.
TEST_F(FormsInFrame, ADocumentWithoutAMinimumSizeOpensAtItsDesignedSize) {
    app::registerAllProcedures();
    const int number = Procedure::start(QLatin1String(names::PickInsCat));
    settle();
    ProcedureThread* thread = ProcedureThreads::instance().find(number);
    ASSERT_NE(thread, nullptr);
    Procedure* insurance = thread->front();
    auto* document = qobject_cast<QMdiSubWindow*>(insurance->window());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(insurance->content()->minimumSize(), QSize(0, 0));
    const ui::DialogUnits units = ui::DialogUnits::forWidget(insurance->content());
    EXPECT_EQ(insurance->content()->size(), units.toPixels(QSize(383, 210)));
}

TEST_F(FormsInFrame, FrameToolbarButtonSavesAndMovesOn) {
    station.addRailroad("Union Pacific", "UP");
    callFromBrowse(FileId::Roadname, makeUpdateroadname(), RequestChange);
    auto* next = qobject_cast<QToolButton*>(frame_->toolbarControl(ToolbarNextRecord));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->toolTip(), "Save changes and go to next record");
    QLineEdit* name = form_->entry(roadname::ROADNAMES);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Union Pacific Railroad"));
    QTest::mouseClick(next, Qt::LeftButton);
    settle();
    ASSERT_TRUE(result_.has_value());
    EXPECT_EQ(result_->response, ResponseCompleted);
    EXPECT_EQ(result_->navigation, ToolbarNextRecord);
    EXPECT_EQ(station.values(FileId::Roadname, roadname::ROADNAMES),
              Strings{"Union Pacific Railroad"});
}

TEST_F(FormsInFrame, ClosingTheProgramWithUnsavedUserEditsCanBeCancelled) {
    // The frame made RRUSER with its one blank record; the collector fills it in.
    DataFile& user = station.file(FileId::Rruser);
    ASSERT_EQ(user.getByNumber(1), 0);
    user.record().setString(rruser::USERNAME, "J. Collector");
    user.record().setString(rruser::ADDRESS, "1 Main St");
    ASSERT_EQ(user.put(), 0);
    callFromBrowse(FileId::Rruser, makeUpdateuser(), RequestChange);
    QLineEdit* address = form_->entry(rruser::ADDRESS);
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, QStringLiteral("2 Elm St"));

    boxes.answer(ButtonCancel);
    frame_->frameWindow()->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Update Cancelled");
    EXPECT_EQ(Main::instance(), frame_) << "the frame stays open";
    EXPECT_TRUE(form_);

    boxes.answer(ButtonNo);
    frame_->frameWindow()->close();
    settle();
    EXPECT_FALSE(form_);
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_EQ(station.values(FileId::Rruser, rruser::ADDRESS), Strings{"1 Main St"});
}

TEST_F(FormsInFrame, NothingReachesAFormWhileItsBoxIsOpen) {
    station.addScale("HO");
    ProcedureMessageBoxes realBoxes;
    data::setMessageBoxes(&realBoxes);
    callFromBrowse(FileId::Scales, makeUpdatescales(), RequestChange);
    // Another station changes the scale meanwhile: saving shows "Record Was Not Updated".
    DataFile& other = station.file(FileId::Scales);
    ASSERT_EQ(other.getByNumber(1), 0);
    other.record().setString(scales::SCALE, "HOn3");
    ASSERT_EQ(other.put(), 0);
    QLineEdit* scale = form_->entry(scales::SCALE);
    scale->setFocus();
    scale->selectAll();
    QTest::keyClicks(scale, QStringLiteral("N"));

    QString caption;
    bool cancelEnabledDuringBox = true;
    whenBoxOpens([&](QMessageBox* box) {
        caption = box->windowTitle();
        cancelEnabledDuringBox = form_->cancelButton()->isEnabled();
        // The screen reader presses Cancel, the keyboard too, and the frame is asked to close.
        QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(form_->cancelButton());
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(cancel->actionInterface(), nullptr);
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(400);  // a pressed button clicks a moment later
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form_->cancelButton(), &escape);
        frame_->frameWindow()->close();
        QTest::qWait(50);
        box->buttons().constFirst()->click();
    });
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    settle();
    data::setMessageBoxes(&boxes);

    EXPECT_EQ(caption, "Record Was Not Updated");
    EXPECT_FALSE(cancelEnabledDuringBox) << "the window takes no input while its box is open";
    ASSERT_TRUE(form_) << "the form stays open with the other station's version";
    EXPECT_TRUE(form_->isRunning());
    EXPECT_EQ(Main::instance(), frame_) << "the frame did not close under the box";
    EXPECT_TRUE(form_->cancelButton()->isEnabled());
    EXPECT_EQ(form_->entry(scales::SCALE)->text(), "HOn3");
    EXPECT_FALSE(result_.has_value());

    // Once the box is answered the form works as before.
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(form_);
    ASSERT_TRUE(result_.has_value());
    EXPECT_EQ(result_->response, ResponseCancelled);
}

// Edit's Cut, Copy and Paste chosen with the keyboard act on the entry that had the focus, with
// its selection, as they do with the mouse.
TEST_F(FormsInFrame, EditCommandsFromTheKeyboardActOnTheFocusedEntry) {
    station.addRailroad("Union Pacific", "UP");
    callFromBrowse(FileId::Roadname, makeUpdateroadname(), RequestChange);
    QLineEdit* name = form_->entry(roadname::ROADNAMES);
    const auto choose = [&](char item) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), "&Edit");
        QTest::keyClick(menu, item);
        settle();
    };
    QApplication::clipboard()->clear();
    name->setFocus();
    name->setSelection(0, 5);
    choose('T');
    EXPECT_EQ(QApplication::clipboard()->text(), "Union");
    EXPECT_EQ(name->text(), " Pacific");
    EXPECT_EQ(QApplication::focusWidget(), name) << "the focus is back in the entry";

    name->setSelection(1, 7);
    choose('C');
    EXPECT_EQ(QApplication::clipboard()->text(), "Pacific");
    EXPECT_EQ(name->selectedText(), "Pacific") << "the selection outlives the menu";

    name->setCursorPosition(0);
    choose('P');
    EXPECT_EQ(name->text(), "Pacific Pacific");
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);
    settle();
}

// The railroad lookup that a blank "Railroad Reporting Marks" opens is left with Escape: the
// field keeps what was typed and the focus, and the lookup stays closed (a click on the form
// included) until the user leaves the field and enters it again.  So on the first new model of
// a call, and on every one after "Record Added" and Yes.
TEST_F(FormsInFrame, ACancelledLookupStaysClosedUntilTheFieldIsEnteredAgain) {
    station.addRailroad("Union Pacific", "UP");
    app::registerAllProcedures();
    ProcedureMessageBoxes realBoxes;
    data::setMessageBoxes(&realBoxes);
    browse_ = runtime::testing::startWindow(QStringLiteral("Browse"),
                                            [](auto& window) { window.files = {FileId::Roster}; });
    settle();
    DataFile& roster = slotFor(FileId::Roster, browse_->thread().files()).file;
    roster.getByNumber(0);
    roster.record().clear();
    std::unique_ptr<Procedure> form = makeUpdateroster();
    form_ = static_cast<UpdateForm*>(form.get());
    browse_->call(std::move(form), RequestInsert, [this](CallResult r) { result_ = r; });
    settle();
    ASSERT_TRUE(form_);
    const auto lookup = [this] { return form_ ? form_->callee() : nullptr; };
    const auto escapeLookup = [&] {
        Procedure* browse = lookup();
        ASSERT_NE(browse, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        QTest::qWait(50);
        settle();
    };
    QLineEdit* number = form_->entry(roster::MODNUMBER);
    QLineEdit* road = form_->entry(roster::MODROAD);
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        ASSERT_EQ(QApplication::focusWidget(), number);
        QTest::keyClicks(number, QString::number(100 + model));
        QTest::keyClick(number, Qt::Key_Tab);
        settle();
        ASSERT_NE(lookup(), nullptr) << "a blank railroad is not found: the lookup opens";
        EXPECT_EQ(lookup()->name(), "Browseroadname");
        escapeLookup();
        EXPECT_EQ(lookup(), nullptr) << "Escape closes the lookup, and it stays closed";
        EXPECT_EQ(QApplication::focusWidget(), road);
        EXPECT_EQ(road->text(), "");

        // A click on the form, and the frame given the keyboard again, ask nothing.
        QTest::mouseClick(form_->content(), Qt::LeftButton, {}, QPoint(4, 4));
        settle();
        frame_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browse_->window()));
        settle();
        EXPECT_EQ(lookup(), nullptr);

        // Leaving the field and coming back looks again.
        QTest::keyClick(road, Qt::Key_Backtab);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_NE(lookup(), nullptr) << "entered again, the field is looked up again";
        escapeLookup();
        EXPECT_EQ(lookup(), nullptr);

        QTest::keyClicks(road, QStringLiteral("XX"));
        whenBoxOpens([](QMessageBox* box) { box->defaultButton()->click(); });  // Yes: another
        QTest::keyClick(road, Qt::Key_Return);
        settle();
        QTest::qWait(50);
        // The window system gives the frame the keyboard back once the box has gone.
        QApplication::setActiveWindow(frame_->frameWindow());
        settle();
        ASSERT_TRUE(form_);
        EXPECT_EQ(lookup(), nullptr);
    }
    data::setMessageBoxes(&boxes);
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(station.values(FileId::Roster, roster::MODROAD), (Strings{"XX", "XX", "XX"}));
}

// With no place of its own saved, the frame opens large enough that the roster browses and
// the model form, each where it opens, fit in its client area whole (OK and Cancel included),
// and no larger than the screen.
TEST_F(FormsInFrame, TheFrameOpensLargeEnoughForItsLargestWindows) {
    app::registerAllProcedures();
    QMdiArea* area = frame_->mdiArea();
    const QRect room = area->viewport()->rect();
    const QRect screen = frame_->frameWindow()->screen()->availableGeometry();
    EXPECT_LE(frame_->frameWindow()->width(), screen.width());
    EXPECT_LE(frame_->frameWindow()->height(), screen.height());
    for (const char* name : {names::Browseroster, names::PickInsCat, names::browsestandad}) {
        const int number = Procedure::start(QLatin1String(name));
        settle();
        ProcedureThread* thread = ProcedureThreads::instance().find(number);
        ASSERT_NE(thread, nullptr) << name;
        Procedure* browse = thread->front();
        EXPECT_TRUE(room.contains(browse->window()->geometry()))
            << name << " ends at " << browse->window()->geometry().right() << ","
            << browse->window()->geometry().bottom() << " of " << room.right() << ","
            << room.bottom();
        if (std::string(name) != names::browsestandad) {
            browse->closeDown();  // each opens alone, where the area puts a first window
            settle();
            continue;
        }
        // The model form, opened for a new model from the entire roster.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        settle();
        Procedure* form = browse->callee();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(room.contains(form->window()->geometry()))
            << "the model form ends at " << form->window()->geometry().right() << ","
            << form->window()->geometry().bottom() << " of " << room.right() << ","
            << room.bottom();
        browse->closeDown();
        settle();
    }
}

// Where a label draws its one line of text, down the window.
int textLine(const QLabel* label) {
    const int text = label->fontMetrics().height();
    const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
    const int top = v == Qt::AlignTop      ? 0
                    : v == Qt::AlignBottom ? label->height() - text
                                           : (label->height() - text) / 2;
    return label->mapTo(label->window(), QPoint(0, top + text / 2)).y();
}

// Maximised, a form's prompts stay on the lines of their entries.
TEST_F(FormsInFrame, PromptsStayOnTheirEntriesLinesWhenTheFormGrows) {
    station.addRailroad("Union Pacific", "UP");
    frame_->frameWindow()->resize(1100, 900);
    settle();
    callFromBrowse(FileId::Roadname, makeUpdateroadname(), RequestChange);
    auto* document = qobject_cast<QMdiSubWindow*>(form_->window());
    ASSERT_NE(document, nullptr);
    document->showMaximized();
    settle();
    ASSERT_GT(form_->content()->height(), 300);
    int prompts = 0;
    for (QLabel* label : form_->content()->findChildren<QLabel*>()) {
        auto* entry = qobject_cast<QLineEdit*>(label->buddy());
        if (!entry)
            continue;
        ++prompts;
        SCOPED_TRACE(label->text().toStdString());
        const QRect line(entry->mapTo(entry->window(), QPoint(0, 0)), entry->size());
        EXPECT_GE(textLine(label), line.top());
        EXPECT_LE(textLine(label), line.bottom());
    }
    EXPECT_EQ(prompts, 2);
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);
    settle();
}

}  // namespace
}  // namespace velmora::forms
