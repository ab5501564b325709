// Procedures on their threads and the call protocol between them: what a procedure finds at
// entry, what its caller gets back, per-thread words and files, the thread limit, and calls
// that wait without holding up other windows.

#include "runtime/procedure.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>
#include <optional>

#include "data/expression.h"
#include "data/file_opening.h"
#include "runtime/call_protocol.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_registry.h"
#include "runtime/procedure_thread.h"
#include "runtime/runtime_test_support.h"

namespace velmora::runtime::testing {
namespace {

// Only the initializer matters: it registers the environment before main runs, since GoogleTest
// must know its global environments before the tests start.
[[maybe_unused]] AppEnvironment* const environment = registerAppEnvironment();

// Leaves nothing running between tests. The thread count is checked after closing, so a test that
// leaves a procedure thread behind fails itself instead of disturbing the next one.
class Procedures : public ::testing::Test {
  protected:
    void TearDown() override {
        closeEverything();
        EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0);
        // The first thread is there for the whole run, so words that a test writes on it would
        // otherwise still be set when the next test starts.
        ProcedureThread::first().CallRequest = 0;
        ProcedureThread::first().CallResponse = 0;
        ProcedureThread::first().NavigationRequest = 0;
    }
};

// A frame-like window with a document area, so that the test windows open as documents.
class DocumentArea {
  public:
    DocumentArea() {
        frame_.setCentralWidget(area_ = new QMdiArea);
        frame_.resize(900, 700);
        frame_.show();
        Procedure::setDocumentArea(area_);
    }
    // The windows must go while the area still exists and is still the one set. The frame, and the
    // area it owns as its central widget, are destroyed only after this body has run, so the
    // pointer handed to Procedure is taken back in time.
    ~DocumentArea() {
        closeEverything();
        Procedure::setDocumentArea(nullptr);
    }
    QMdiArea* area() const { return area_; }
    // Gives null when no document is active, so a test can compare the result with a window
    // directly.
    Procedure* active() const {
        return area_->activeSubWindow() ? Procedure::owning(area_->activeSubWindow()) : nullptr;
    }

  private:
    QMainWindow frame_;
    QMdiArea* area_ = nullptr;
};

// A call made by `caller` with its outcome kept.
struct Outcome {
    // Stays empty until the caller is resumed. That keeps a caller that never continued apart from
    // one that was answered with ResponseCancelled.
    std::optional<CallResult> result;
    int threadAtReturn = 0;
};

std::shared_ptr<Outcome> callFrom(TestWindow* caller, std::unique_ptr<Procedure> callee,
                                  int32_t request) {
    // Shared with the callback because the answer usually comes long after this function has
    // returned, and may never come. The test can look at the outcome in either case.
    auto outcome = std::make_shared<Outcome>();
    caller->call(std::move(callee), request, [outcome](CallResult result) {
        outcome->result = result;
        // Read inside the callback, since this is the moment when the caller's own thread has to
        // be the current one. After the event the test is back on the first thread.
        outcome->threadAtReturn = ProcedureThread::current().number();
    });
    return outcome;
}

TEST_F(Procedures, StartedOnANewThreadFindsItsWordsZeroWhateverTheStarterHas) {
    // Three values other than 0 on the starter's thread, so that a new thread which merely copied
    // its starter's words would show up in the checks below.
    ProcedureThread::first().CallRequest = RequestChange;
    ProcedureThread::first().CallResponse = ResponseCompleted;
    ProcedureThread::first().NavigationRequest = 2008;

    TestWindow* window = startWindow("Browseroadname");
    ASSERT_NE(window, nullptr);
    const auto log = window->log();
    EXPECT_EQ(log->localRequest, 0);
    EXPECT_EQ(log->wordsAtEntry[0], 0);
    EXPECT_EQ(log->wordsAtEntry[1], 0);
    EXPECT_EQ(log->wordsAtEntry[2], 0);
    // Together these two checks say that the entry steps ran on a thread other than the first, and
    // that it is the very thread the window reports as its own.
    EXPECT_NE(log->threadAtEntry, ProcedureThread::kFirstThreadNumber);
    EXPECT_EQ(log->threadAtEntry, window->thread().number());
    // The starter's words are its own business and stay as they were.
    EXPECT_EQ(ProcedureThread::first().CallRequest, RequestChange);
}

TEST_F(Procedures, ACalleeTakesTheRequestClearsTheWordsAndAnswersOnItsCallersThread) {
    TestWindow* browse = startWindow("Browseroadname");
    ASSERT_NE(browse, nullptr);
    settle();
    auto form = std::make_unique<TestWindow>("Updateroadname");
    form->responseAtEnd = ResponseCompleted;
    form->navigationAtEnd = ToolbarNextRecord;
    // The log and the plain pointer are taken before the form is moved into the call. The log is
    // shared, so it can still be read once the form itself is gone.
    const auto formLog = form->log();
    TestWindow* formWindow = form.get();
    // Set to 0 so that the navigation in the result can only have come from the form.
    browse->thread().NavigationRequest = 0;
    const auto outcome = callFrom(browse, std::move(form), RequestChange);

    // No settle() comes before these checks: the call takes its callee through the entry steps
    // before it returns, and from then on the browse is waiting with the form in front of it on
    // the same thread.
    EXPECT_EQ(formLog->localRequest, RequestChange);
    EXPECT_EQ(formLog->wordsAtEntry[0], 0) << "CallRequest is cleared at entry";
    EXPECT_EQ(formLog->wordsAtEntry[1], 0) << "CallResponse is cleared at entry";
    EXPECT_EQ(formLog->threadAtEntry, browse->thread().number());
    EXPECT_EQ(&formWindow->thread(), &browse->thread());
    EXPECT_TRUE(browse->isWaiting());
    EXPECT_EQ(browse->thread().front(), formWindow);

    settle();
    // The request is only posted, so the form ends and the browse resumes during the settle() that
    // follows, not inside this call.
    formWindow->postCloseRequest();
    settle();
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->response, ResponseCompleted);
    EXPECT_EQ(outcome->result->navigation, ToolbarNextRecord);
    EXPECT_EQ(browse->thread().CallResponse, ResponseCompleted);
    EXPECT_EQ(outcome->threadAtReturn, browse->thread().number());
    EXPECT_FALSE(browse->isWaiting());
    EXPECT_EQ(browse->thread().front(), browse);
}

// Four ways for a form to end without a response of its own, each from a new browse. A caller may
// therefore take any answer as a real one and never has to handle 0.
TEST_F(Procedures, ACalleeThatSetsNoResponseAnswersCancelledNeverZero) {
    // Either step may be left empty, and the loop then skips it. setUp runs before the form is
    // called, end after it has settled.
    struct Case {
        const char* how;
        std::function<void(TestWindow&)> setUp;
        std::function<void(TestWindow&)> end;
    };
    const Case cases[] = {
        {"closed by its window", {}, [](TestWindow& form) { form.postCloseRequest(); }},
        {"finished by itself", {}, [](TestWindow& form) { form.finish(); }},
        {"response set to 0",
         {},
         [](TestWindow& form) {
             // An explicit 0 counts as no response: the caller still gets ResponseCancelled.
             form.setLocalResponse(0);
             form.postCloseRequest();
         }},
        {"ended before any window", [](TestWindow& form) { form.endInPrepare = true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TestWindow* browse = startWindow("Browserrcat");
        ASSERT_NE(browse, nullptr);
        auto form = std::make_unique<TestWindow>("Updaterrcat");
        if (c.setUp)
            c.setUp(*form);
        TestWindow* formWindow = form.get();
        const auto outcome = callFrom(browse, std::move(form), RequestInsert);
        settle();
        // The form that ends in its prepare step is already over here and its pointer must not be
        // used again, which is why that case has no end step.
        if (c.end)
            c.end(*formWindow);
        settle();
        ASSERT_TRUE(outcome->result.has_value());
        EXPECT_EQ(outcome->result->response, ResponseCancelled);
        EXPECT_EQ(browse->thread().CallResponse, ResponseCancelled);
        // The word is 0 again for whatever the browse calls next.
        EXPECT_EQ(browse->thread().CallRequest, 0);
        // Each round closes its browse, so the next case begins without words or windows from this
        // one.
        browse->postCloseRequest();
        settle();
    }
}

TEST_F(Procedures, CallingSomethingThatIsNotThereAnswersCancelled) {
    TestWindow* browse = startWindow("Browsescales");
    ASSERT_NE(browse, nullptr);
    auto outcome = std::make_shared<Outcome>();
    browse->call(QStringLiteral("NoSuchProcedure"), RequestSelect,
                 [outcome](CallResult result) { outcome->result = result; });
    // With no callee to wait for, the browse must stay usable right after the call. The answer
    // itself is looked at only after settle(), so the test holds whether it comes at once or from
    // the event loop.
    EXPECT_FALSE(browse->isWaiting());
    settle();
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->response, ResponseCancelled);
}

TEST_F(Procedures, RegisteredProceduresAreCalledByName) {
    // The registry keeps a function that makes the procedure, not a procedure, so each call by
    // name can get a new form.
    ProcedureRegistry::instance().add(QStringLiteral("Updatescales"), [] {
        auto form = std::make_unique<TestWindow>("Updatescales");
        form->responseAtEnd = ResponseCompleted;
        return form;
    });
    TestWindow* browse = startWindow("Browsescales");
    ASSERT_NE(browse, nullptr);
    auto outcome = std::make_shared<Outcome>();
    browse->call(QStringLiteral("Updatescales"), RequestChange,
                 [outcome](CallResult result) { outcome->result = result; });
    ASSERT_TRUE(browse->isWaiting());
    // The form was made by the registry, so the test has no pointer of its own and asks the
    // waiting browse for it.
    Procedure* form = browse->callee();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->name(), "Updatescales");
    EXPECT_EQ(form->localRequest(), RequestChange);
    settle();
    form->postCloseRequest();
    settle();
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->response, ResponseCompleted);
    // The registry serves the whole process. Without this, later tests would find a procedure
    // under this name.
    ProcedureRegistry::instance().remove(QStringLiteral("Updatescales"));
}

TEST_F(Procedures, ConditionsSeeTheFieldsOfTheFilesOpenedAndTheVariablesMadeKnown) {
    // Held by shared pointer and captured by the prepare step as well, so the string does not
    // depend on the test's own variable for its life.
    auto reset = std::make_shared<std::string>("UP");
    TestWindow* browse = startWindow("Browseroster", [reset](TestWindow& w) {
        w.files = {data::FileId::Roster, data::FileId::Rruser};
        w.onPrepare = [reset](TestWindow& self) {
            self.makeKnown("BRW1::Sort1:Reset:roa:rptmark", *reset);
        };
    });
    ASSERT_TRUE(browse);
    data::Record& user =
        data::slotFor(data::FileId::Rruser, browse->thread().files()).file.record();
    // Written only to the record buffer of this thread's RRUSER and never added to the file. The
    // condition on the user name can hold only if it reads that buffer.
    user.setString(data::rruser::USERNAME, "Henry");
    // The spelling differs on purpose: rru:username stands for USERNAME, and brw1::sort1 for the
    // BRW1::Sort1 made known above, so names must be found whatever their case. The two roster
    // fields were never filled and compare equal to an empty text.
    const char* known[] = {"ros:MODROAD = ''", "ROS:NOTES = ''", "rru:username = 'Henry'",
                           "brw1::sort1:reset:roa:rptmark = 'UP'"};
    for (const char* text : known) {
        const auto condition = data::Expression::compile(text, browse->names());
        ASSERT_TRUE(condition.has_value()) << text;
        EXPECT_TRUE(condition->holds()) << text << ": the buffers of this thread, as they are";
    }
    // ROADNAME is not among the files of this browse. The variable made known above ends in
    // roa:rptmark, but part of a name is no match, so the text must not compile.
    EXPECT_FALSE(data::Expression::compile("roa:rptmark = ''", browse->names()))
        << "a file the procedure did not open";

    browse->postCloseRequest();
    settle();
}

TEST_F(Procedures, EachThreadHasItsOwnWordsItemsAndUserFile) {
    // A type known only to this test: local() keeps one object of a type for each thread, and its
    // value starts at 0.
    struct Counter {
        int value = 0;
    };
    // Both windows have the same name and the same files, so whatever differs between them below
    // comes from their threads alone.
    TestWindow* first = startWindow("viewUser", [](TestWindow& w) {
        w.files = {data::FileId::Rruser, data::FileId::Roadname};
    });
    TestWindow* second = startWindow("viewUser", [](TestWindow& w) {
        w.files = {data::FileId::Rruser, data::FileId::Roadname};
    });
    ASSERT_TRUE(first && second);
    first->thread().NavigationRequest = 2004;
    first->thread().local<Counter>().value = 7;
    EXPECT_EQ(second->thread().NavigationRequest, 0);
    EXPECT_EQ(second->thread().local<Counter>().value, 0);
    EXPECT_EQ(first->thread().local<Counter>().value, 7);

    // Looked up through each thread's own files. The same file id leads to two slots, each with
    // one user, while ROADNAME below has a single slot for both threads.
    data::FileSlot& firstUser = data::slotFor(data::FileId::Rruser, first->thread().files());
    data::FileSlot& secondUser = data::slotFor(data::FileId::Rruser, second->thread().files());
    EXPECT_NE(&firstUser, &secondUser) << "RRUSER is a file of each thread";
    EXPECT_EQ(firstUser.users, 1);
    EXPECT_EQ(secondUser.users, 1);
    EXPECT_TRUE(firstUser.file.isOpen());
    data::FileSlot& roadname = data::sharedSlot(data::FileId::Roadname);
    EXPECT_EQ(roadname.users, 2) << "ROADNAME is shared: opened once, used twice";

    first->postCloseRequest();
    settle();
    // The shared slot counts its users down from 2 to 1 to 0, and the file is closed only by the
    // last one. Closing it with the first window would take it away from the second.
    EXPECT_EQ(roadname.users, 1);
    EXPECT_TRUE(roadname.file.isOpen());
    EXPECT_EQ(secondUser.users, 1);
    second->postCloseRequest();
    settle();
    EXPECT_EQ(roadname.users, 0);
    EXPECT_FALSE(roadname.file.isOpen());
}

// Fills every place, tries one more, then frees one place and starts again: 63 running, 62 after
// one finishes, and 63 once more.
TEST_F(Procedures, AtMostSixtyThreeThreadsAndTheSixtyFourthStartIsIgnored) {
    std::vector<TestWindow*> windows;
    for (int i = 0; i < ProcedureThreads::kMaxStarted; ++i) {
        TestWindow* window = startWindow("Browseroadname", [](TestWindow& w) {
            w.withWindow = false;  // windowless: they keep running until closed down
        });
        ASSERT_NE(window, nullptr) << "thread " << i + 1;
        windows.push_back(window);
    }
    // Written as a number, so that a change of kMaxStarted is noticed here and not just followed
    // by the loop above.
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 63);
    bool madeSixtyFourth = false;
    {
        auto extra = std::make_unique<TestWindow>("Browseroadname");
        extra->withWindow = false;
        extra->onPrepare = [&madeSixtyFourth](TestWindow&) { madeSixtyFourth = true; };
        // A refused start returns 0 where a real one returns the thread's number. The flag set in
        // the prepare step shows that the procedure was not even entered.
        EXPECT_EQ(Procedure::start(std::move(extra)), 0);
    }
    EXPECT_FALSE(madeSixtyFourth) << "a procedure that gets no thread never runs";
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 63);

    windows.front()->finish();
    settle();
    TestWindow* again = startWindow("Browseroadname");
    EXPECT_NE(again, nullptr) << "a thread that ended makes room for another";
}

TEST_F(Procedures, ThreadNumbersAreNeverGivenOutTwice) {
    TestWindow* first = startWindow("About");
    ASSERT_NE(first, nullptr);
    // Kept as a plain number because the thread is gone after settle(). A number that is still
    // held somewhere can then find nothing, but never a later thread.
    const int number = first->thread().number();
    first->postCloseRequest();
    settle();
    EXPECT_EQ(ProcedureThreads::instance().find(number), nullptr);
    TestWindow* second = startWindow("About");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->thread().number(), number);
}

// Two browses, each with its form open, must be able to finish in either order: neither waits
// inside the other's event handling.
TEST_F(Procedures, TwoBrowsesWithFormsCloseInAnyOrder) {
    DocumentArea area;
    // One pass for each order. An order in which one browse waited inside the other's event
    // handling could pass one way round and hang or fail in the other.
    for (bool firstFormFirst : {true, false}) {
        SCOPED_TRACE(firstFormFirst ? "first form closes first" : "second form closes first");
        TestWindow* browse1 = startWindow("Browseroadname");
        TestWindow* browse2 = startWindow("Browserrcat");
        ASSERT_TRUE(browse1 && browse2);
        settle();
        auto form1 = std::make_unique<TestWindow>("Updateroadname");
        // Only the first form completes; the second keeps its default and must answer cancelled.
        // In either order, mixed-up answers would show.
        form1->responseAtEnd = ResponseCompleted;
        auto form2 = std::make_unique<TestWindow>("Updaterrcat");
        TestWindow* f1 = form1.get();
        TestWindow* f2 = form2.get();
        const auto outcome1 = callFrom(browse1, std::move(form1), RequestChange);
        const auto outcome2 = callFrom(browse2, std::move(form2), RequestInsert);
        settle();
        ASSERT_TRUE(browse1->isWaiting() && browse2->isWaiting());

        TestWindow* closesFirst = firstFormFirst ? f1 : f2;
        TestWindow* closesSecond = firstFormFirst ? f2 : f1;
        const auto& resultFirst = firstFormFirst ? outcome1 : outcome2;
        const auto& resultSecond = firstFormFirst ? outcome2 : outcome1;
        closesFirst->postCloseRequest();
        settle();
        // Checked while the other form is still open: the answer must reach its own caller without
        // the other thread having to finish first.
        EXPECT_TRUE(resultFirst->result.has_value()) << "its browse resumed at once";
        EXPECT_FALSE(resultSecond->result.has_value()) << "the other browse still waits";
        closesSecond->postCloseRequest();
        settle();
        ASSERT_TRUE(outcome1->result && outcome2->result);
        EXPECT_EQ(outcome1->result->response, ResponseCompleted);
        EXPECT_EQ(outcome2->result->response, ResponseCancelled);
        EXPECT_EQ(outcome1->threadAtReturn, browse1->thread().number());
        EXPECT_EQ(outcome2->threadAtReturn, browse2->thread().number());
        browse1->postCloseRequest();
        browse2->postCloseRequest();
        settle();
    }
}

TEST_F(Procedures, AWaitingWindowIgnoresInputAndSendsTheUserToItsCallee) {
    DocumentArea area;
    TestWindow* browse = startWindow("Browseroadname");
    TestWindow* other = startWindow("Browsescales");
    ASSERT_TRUE(browse && other);
    settle();
    auto form = std::make_unique<TestWindow>("Updateroadname");
    TestWindow* formWindow = form.get();
    callFrom(browse, std::move(form), RequestChange);
    settle();
    EXPECT_EQ(area.active(), formWindow);

    // A click on the waiting browse's button does nothing there and brings the form forward.
    area.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->window()));
    settle();
    EXPECT_EQ(area.active(), other);
    // Sent straight to the browse's button although another document is active, as when a user
    // clicks a window that lies behind.
    QTest::mouseClick(browse->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(browse->log()->buttonPresses, 0);
    EXPECT_EQ(area.active(), formWindow);

    // Activating the waiting browse by other means brings the form forward too.
    area.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browse->window()));
    settle();
    EXPECT_EQ(area.active(), formWindow);

    // Windows of other threads go on working meanwhile, with their own baton.
    QTest::mouseClick(other->button(), Qt::LeftButton);
    // The click is delivered inside mouseClick, so no settle() is needed before the count is read.
    EXPECT_EQ(other->log()->buttonPresses, 1);
    EXPECT_EQ(other->log()->threadAtButton, other->thread().number());

    // Its own close box waits for the form as well.
    browse->window()->close();
    settle();
    // The close is not carried out while the form is open, so the browse is still there to receive
    // the form's answer.
    EXPECT_TRUE(browse->isRunning());

    formWindow->postCloseRequest();
    settle();
    EXPECT_EQ(area.active(), browse) << "the user comes back to the browse";
    QTest::mouseClick(browse->button(), Qt::LeftButton);
    // Exactly one press: the click made while the browse was waiting was dropped, not kept and
    // delivered later.
    EXPECT_EQ(browse->log()->buttonPresses, 1);
    EXPECT_EQ(browse->log()->threadAtButton, browse->thread().number());
}

TEST_F(Procedures, ADialogInFrontOfAWaitingWindowStillTakesInput) {
    // A message box is parented to the active window, which may be the frame while the frame
    // waits (Backup/Restore): it must still be answerable.
    DocumentArea area;
    // Opened as a window of its own instead of a document in the area, as the frame is.
    TestWindow* browse = startWindow("Browseroadname", [](TestWindow& w) { w.topLevel = true; });
    ASSERT_NE(browse, nullptr);
    callFrom(browse, std::make_unique<TestWindow>("Updateroadname"), RequestChange);
    settle();
    ASSERT_TRUE(browse->isWaiting());
    // Declared after the area, so it is destroyed first. It is a child of the browse's content,
    // and if the browse went first, Qt would delete this dialog although it lives on the stack.
    QDialog dialog(browse->content());
    auto* answer = new QPushButton(QStringLiteral("OK"), &dialog);
    int answered = 0;
    QObject::connect(answer, &QPushButton::clicked, [&answered] { ++answered; });
    dialog.show();
    QTest::mouseClick(answer, Qt::LeftButton);
    EXPECT_EQ(answered, 1);
    // The dialog hangs below the browse's content in Qt's tree, yet its button belongs to no
    // procedure, while the browse's own button still leads to the browse.
    EXPECT_EQ(Procedure::owning(answer), nullptr);
    EXPECT_EQ(Procedure::owning(browse->button()), browse);
}

// A chain of three on one thread: the browse calls the form, and the form calls the lookup.
// Closing down the browse has to end them all.
TEST_F(Procedures, ClosingDownAWaitingCallerClosesItsCalleesFirstAndNeverResumesIt) {
    DocumentArea area;
    TestWindow* browse = startWindow("Browseroster");
    ASSERT_NE(browse, nullptr);
    auto form = std::make_unique<TestWindow>("Updateroster");
    TestWindow* formWindow = form.get();
    const auto formLog = form->log();
    const auto outcome = callFrom(browse, std::move(form), RequestChange);
    auto lookup = std::make_unique<TestWindow>("Browseroadname");
    const auto lookupLog = lookup->log();
    const auto lookupOutcome = callFrom(formWindow, std::move(lookup), RequestSelect);
    settle();
    ASSERT_EQ(browse->thread().procedures().size(), 3u);

    // True means that every callee agreed to close. No outcome may be filled afterwards, since a
    // callback would run in a caller that is itself being closed.
    EXPECT_TRUE(browse->closeDown());
    settle();
    EXPECT_TRUE(lookupLog->ended);
    EXPECT_TRUE(formLog->ended);
    EXPECT_FALSE(outcome->result.has_value()) << "a closed caller never continues";
    EXPECT_FALSE(lookupOutcome->result.has_value());
    EXPECT_EQ(ProcedureThreads::instance().startedCount(), 0);
}

TEST_F(Procedures, ACallerThatFinishesWhileWaitingLeavesItsCalleeToEndTheThread) {
    DocumentArea area;
    TestWindow* browse = startWindow("Browseroadname");
    ASSERT_NE(browse, nullptr);
    auto form = std::make_unique<TestWindow>("Updateroadname");
    TestWindow* formWindow = form.get();
    const auto outcome = callFrom(browse, std::move(form), RequestChange);
    settle();
    // The number is taken now because the browse, through which the thread is reached, may no
    // longer be there after finish() and settle().
    const int thread = browse->thread().number();
    browse->finish();
    settle();
    ASSERT_TRUE(formWindow->isRunning()) << "the form and its record are not thrown away";
    EXPECT_NE(ProcedureThreads::instance().find(thread), nullptr);
    // The form is now the last procedure on the thread, so its end also ends the thread. Its
    // caller is gone, so the answer goes nowhere and the outcome stays empty.
    formWindow->postCloseRequest();
    settle();
    EXPECT_FALSE(outcome->result.has_value());
    EXPECT_EQ(ProcedureThreads::instance().find(thread), nullptr);
}

TEST_F(Procedures, ACalleeThatRefusesToCloseKeepsItsCallerOpen) {
    DocumentArea area;
    TestWindow* browse = startWindow("Browseroadname");
    ASSERT_NE(browse, nullptr);
    auto form = std::make_unique<TestWindow>("Updateroadname");
    form->keepOpen = true;
    TestWindow* formWindow = form.get();
    const auto outcome = callFrom(browse, std::move(form), RequestChange);
    settle();
    // One refusal stops the whole closing: the browse neither ends nor stops waiting, and the
    // form's work is kept.
    EXPECT_FALSE(browse->closeDown());
    settle();
    EXPECT_TRUE(formWindow->isRunning());
    EXPECT_TRUE(browse->isRunning());
    EXPECT_TRUE(browse->isWaiting());
    formWindow->keepOpen = false;
    // The refused attempt must leave no trace: once the form agrees to close, the browse gets its
    // answer in the usual way.
    formWindow->postCloseRequest();
    settle();
    EXPECT_TRUE(outcome->result.has_value());
}

TEST_F(Procedures, EntryAndExitStepsRestoreAndSaveThePositionUnderTheName) {
    DocumentArea area;
    // A position saved earlier under this name would otherwise decide where the window opens.
    removeSettings();
    TestWindow* window = startWindow("Browserrcat");
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_TRUE(window->windowOpened());
    EXPECT_EQ(window->log()->openedEvents, 1);
    EXPECT_TRUE(window->entry()->hasFocus()) << "the first control has the focus";
    // 60 by 39 pixels are 40 by 24 dialog units of "MS Sans Serif" 8.
    window->window()->move(60, 39);
    // The position is written on the way out, so the settings are read only after the window has
    // ended.
    window->postCloseRequest();
    settle();
    EXPECT_TRUE(settingsText().contains("[Browserrcat]")) << settingsText().toStdString();
    // Dialog units are a quarter of the font's base width and an eighth of its base height. With a
    // base of 6 by 13 pixels, 60 * 4 / 6 is 40 and 39 * 8 / 13 is 24.
    EXPECT_TRUE(settingsText().contains("XPosit=40")) << settingsText().toStdString();
    EXPECT_TRUE(settingsText().contains("YPosit=24")) << settingsText().toStdString();

    TestWindow* again = startWindow("Browserrcat");
    ASSERT_NE(again, nullptr);
    settle();
    // Both values convert without a remainder, so the way back is exact: 40 * 6 / 4 is 60 and 24 *
    // 13 / 8 is 39.
    EXPECT_EQ(again->window()->pos(), QPoint(60, 39));
}

TEST_F(Procedures, AWindowHearsItOpenedBeforeItHearsItGainedTheFocus) {
    DocumentArea area;
    TestWindow* first = startWindow("Browseroadname");
    ASSERT_NE(first, nullptr);
    settle();
    // An ASSERT, because the lines below index the first two events.
    ASSERT_GE(first->log()->events.size(), 2u);
    EXPECT_EQ(first->log()->events[0], "opened");
    EXPECT_EQ(first->log()->events[1], "gained");
    TestWindow* second = startWindow("Browsescales");
    settle();
    // Counted only after the second window has taken the focus. Coming forward again must then add
    // a single "gained" and no further "opened".
    const size_t before = first->log()->events.size();
    first->bringForward();
    settle();
    ASSERT_EQ(first->log()->events.size(), before + 1);
    EXPECT_EQ(first->log()->events.back(), "gained");
    EXPECT_EQ(second->log()->openedEvents, 1);
}

TEST_F(Procedures, ARightClickThatStartedAProcedureIsForgotten) {
    DocumentArea area;
    TestWindow* starter = startWindow("Browseroster");
    ASSERT_NE(starter, nullptr);
    settle();
    QTest::mouseClick(starter->button(), Qt::RightButton);
    EXPECT_TRUE(lastInputWasRightClick());
    auto lookup = std::make_unique<TestWindow>("Browsescales");
    callFrom(starter, std::move(lookup), RequestSelect);
    // Checked without settle(): the call itself clears the mark, so the procedure just started
    // does not take the click that led to it for one of its own.
    EXPECT_FALSE(lastInputWasRightClick());
}

TEST_F(Procedures, TheBatonFollowsTheWindowThatGetsTheEvent) {
    DocumentArea area;
    TestWindow* first = startWindow("Browseroadname");
    TestWindow* second = startWindow("Browsescales");
    ASSERT_TRUE(first && second);
    settle();
    // The window started last is clicked first, so a current thread that merely stayed with the
    // latest start would not pass both checks.
    QTest::mouseClick(second->button(), Qt::LeftButton);
    EXPECT_EQ(second->log()->threadAtButton, second->thread().number());
    QTest::mouseClick(first->button(), Qt::LeftButton);
    EXPECT_EQ(first->log()->threadAtButton, first->thread().number());
    EXPECT_TRUE(ProcedureThread::current().isFirst()) << "handed back after the event";
}

}  // namespace
}  // namespace velmora::runtime::testing
