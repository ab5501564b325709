// The update form engine without its windows, over real data files and scripted answers.

#include "forms/form_engine.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/message_boxes.h"
#include "forms/lookup_form_parameters.h"
#include "forms_fixture.h"
#include "runtime/call_protocol.h"
#include "runtime/toolbar_controls.h"

// Drives the form engine through whole calls, from entry to save, cancel or close, and compares
// what a window and a browse would see: the FormReaction returned, the response, the navigation
// variable and the message boxes. A FormCall opens the file, fills the buffer and runs the
// engine's entry and preparation; the test then edits the buffer and calls the engine's handlers
// in the window's place. Stored results are read back through Station, a separate connection, so
// they show what was really written. Answers to message boxes have to be queued before the call
// that raises them.
VELMORA_FORMS_STORE_DIRECTORY();

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using Strings = std::vector<std::string>;
using test::Station;

// Another station rewrites the first railroad's name.
void renameFirstRailroadElsewhere(const std::string& name) {
    // The write runs in a forked child with its own Station, so the parent's file instance and its
    // watch learn nothing of it. The child can report only through its exit code: 1 when there is
    // no record, otherwise the result of put, so 0 means the new name is stored.
    ASSERT_EQ(test::inChild([name] {
                  Station other;
                  DataFile& f = other.file(FileId::Roadname);
                  // Physical order makes next() deliver the record that was added first, wherever
                  // its name or marks would sort.
                  f.setPhysicalOrder();
                  if (f.next() != 0)
                      return 1;
                  f.record().setString(roadname::ROADNAMES, name);
                  return f.put();
              }),
              0);
}

// Reduces the boxes to their captions in the order shown, so one comparison checks number, order
// and kind of the messages.
std::vector<std::string> captions(const test::ScriptedMessageBoxes& boxes) {
    std::vector<std::string> out;
    for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
    return out;
}

// One call of a form as its browse makes it: the file opened through its use counter, the
// record in the buffer (read with watch on for a change or delete, cleared for an insert).
class FormCall {
  public:
    // oldKeys and navigation are the fixture's own objects, passed on by reference: a request the
    // engine leaves in navigation outlives this call, and a value the test puts there is seen by
    // the engine.
    FormCall(const FormParameters& parameters, int32_t request, ThreadFiles& threadFiles,
             OldKeyValues& oldKeys, int32_t& navigation)
        : slot_(slotFor(parameters.file, threadFiles)),
          engine_(parameters, slot_.file, oldKeys, navigation) {
        useFile(slot_);
        request_ = request;
    }
    // Balances the constructor's useFile. The fixture's TearDown expects a use count of 0 on the
    // shared lookup slots, so a FormCall must be gone before the test body ends; the local
    // unique_ptr sees to that.
    ~FormCall() { releaseFile(slot_); }

    // For a shared file such as Roadname this is the instance other windows use too, so its buffer
    // can change without this form's doing.
    DataFile& file() { return slot_.file; }
    Record& record() { return slot_.file.record(); }
    FormEngine& engine() { return engine_; }

    // Reads the record with this record number, with watch on, or clears the buffer for an
    // insert; then the engine's entry and preparation.
    bool begin(int64_t recordNumber = 1) {
        // The result of reading record number 0 is ignored; clear then blanks whatever the buffer
        // held, so an insert starts from empty fields.
        if (request_ == RequestInsert) {
            file().getByNumber(0);
            record().clear();
        } else {
            // Watch has to be on before the read. A record read under watch is what lets a later
            // save notice that another station has changed it.
            file().watch();
            // EXPECT rather than ASSERT, because the fatal form returns without a value and so
            // cannot be used in a function that returns bool.
            EXPECT_EQ(file().getByNumber(recordNumber), 0);
        }
        // The order is fixed: the request is entered first, then prepared. For a delete on a
        // lookup form, prepare runs the confirmation and the deletion itself and returns false, as
        // no window is to open; a change or an insert gives true.
        engine_.enter(request_);
        return engine_.prepare();
    }

  private:
    // Must stay declared ahead of engine_: members are initialized in declaration order, and the
    // engine is built from slot_.file.
    FileSlot& slot_;
    FormEngine engine_;
    int32_t request_;
};

// Holds what outlives a single form call, so a test can make several calls in turn against the
// same old keys, thread files and navigation request. GoogleTest builds a new object for each
// test, so only the static counter carries over.
class FormEngineTest : public test::FormsTest {
  protected:
    // The parameters of a form that has not been called yet in this run.
    const FormParameters& fresh(const FormParameters& form) {
        // The running number makes the procedure name new: a form called Demo would become Demo1,
        // and Demo2 the next time. Without it, values remembered from an earlier test in the same
        // process could turn up in recall.
        names_.push_back(std::string(form.procedure) + std::to_string(++counter_));
        // Appending to a deque does not move its existing elements, so the returned reference
        // stays valid when fresh is called again. With a vector, a second call could leave the
        // first form's parameters dangling.
        FormParameters& copy = parameters_.emplace_back(form);
        copy.procedure = names_.back();
        return copy;
    }
    std::unique_ptr<FormCall> call(const FormParameters& parameters, int32_t request) {
        return std::make_unique<FormCall>(parameters, request, threadFiles, oldKeys, navigation);
    }

    // Constructed before SetUp removes the old data files. That works because Station opens a file
    // on its first use, not in its constructor.
    Station station;
    ThreadFiles threadFiles;
    OldKeyValues oldKeys;
    // The toolbar request left for the caller; 0 means there is none.
    int32_t navigation = 0;
    // Static because a per-object counter would restart at 0 with each test and hand out the same
    // names again.
    static inline int counter_ = 0;
    std::deque<std::string> names_;
    std::deque<FormParameters> parameters_;
};

// --- change -------------------------------------------------------------------------------

TEST_F(FormEngineTest, OkOnAnUnchangedRecordWritesNothingAndCompletes) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    // The designed title passed in is replaced by one that names the action, here a change.
    EXPECT_EQ(form->engine().title("Railroad Name information form"), "View/Change a Railroad");
    // A write would now meet the other station's change.
    renameFirstRailroadElsewhere("Union Pacific System");

    // OK by itself saves nothing. It asks the window to run its entries through acceptance first,
    // and saving is a separate later step.
    EXPECT_EQ(form->engine().onOk(), (FormReaction{.startAcceptAll = true}));
    // A write would have found the renamed record, shown a box and kept the form open. Closing
    // without a box proves that the unchanged buffer was not written at all.
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    EXPECT_EQ(form->engine().response(), ResponseCompleted);
    EXPECT_EQ(navigation, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FormEngineTest, ToolbarNavigationOnAnUnchangedRecordIsCancelledWithTheRequest) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    EXPECT_EQ(form->engine().onToolbarCommand(ToolbarNextRecord, -1), FormReaction{})
        << "the toolbar is not the form's before the window has opened";
    form->engine().takeOverToolbar();
    // The same command is accepted now. It only notes the request in navigation and asks for
    // completion to be posted; nothing is saved yet.
    EXPECT_EQ(form->engine().onToolbarCommand(ToolbarNextRecord, -1),
              (FormReaction{.postCompleted = true}));
    EXPECT_EQ(navigation, ToolbarNextRecord);
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    // An unchanged record left through the toolbar counts as cancelled, while the same record left
    // through OK counts as completed. The response therefore depends on how the save was started,
    // and the request to move on survives either way.
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(navigation, ToolbarNextRecord);
}

TEST_F(FormEngineTest, ChangedRecordLeftByTheToolbarIsWrittenAndCompleted) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    form->engine().takeOverToolbar();
    form->record().setString(roadname::ROADNAMES, "Union Pacific Railroad");
    form->engine().onToolbarCommand(ToolbarLastPage, -1);
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    // With a real edit in the buffer the toolbar route ends as completed, unlike the unchanged
    // record in the test before.
    EXPECT_EQ(form->engine().response(), ResponseCompleted);
    EXPECT_EQ(navigation, ToolbarLastPage);
    EXPECT_EQ(station.values(FileId::Roadname, roadname::ROADNAMES),
              (Strings{"Union Pacific Railroad"}));
}

TEST_F(FormEngineTest, CancelForgetsTheNavigationRequestAndCloses) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    // Set directly, as if a toolbar command had come first, to show that cancel clears it. A
    // request left standing would still tell the caller to move.
    navigation = ToolbarNextPage;
    EXPECT_EQ(form->engine().onCancel(), (FormReaction{.close = true}));
    EXPECT_EQ(navigation, 0);
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(form->engine().closingCheck(), FormReaction{}) << "a lookup form never asks";
}

// A failed save asks whether to try again; each answer has its own effect.
struct RetryCase {
    // The test queues an OK for the error box ahead of each of these.
    std::vector<int> answers;  // to "Record Update Error", in turn
    FormReaction reaction;
    // The value expected after save: the request is kept when the form closes and reset to 0 when
    // it stays open.
    int32_t navigation;
    // Each failed try shows two boxes, so three attempts make six captions.
    int attempts;
};

// Joins the form fixture with the parameter interface, so the test body runs once for each
// RetryCase.
class FormEngineRetry : public FormEngineTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(FormEngineRetry, AnswersToTheRetryQuestion) {
    const RetryCase& c = GetParam();
    station.addScale("HO");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    // The scale itself could be written; it is the cascade that fails. Changing HO to S must also
    // rewrite model 1, and this trigger aborts that update, which fails the save as a whole.
    test::execOn(
        FileId::Roster,
        "CREATE TRIGGER refuse BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto form = call(UpdatescalesParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    // Needed before the toolbar command below, which has no effect until the form has taken the
    // toolbar over.
    form->engine().takeOverToolbar();
    form->record().setString(scales::SCALE, "S");
    form->engine().onToolbarCommand(ToolbarNextRecord, -1);
    // Answers are consumed in the order the boxes appear: first the error, then the question. For
    // Yes, Yes, No the queue is OK, Yes, OK, Yes, OK, No.
    for (int answer : c.answers) {
        boxes.answer(ButtonOk);  // the reason, "Update Operation Error"
        boxes.answer(answer);
    }

    // All the retries happen inside this one call: Yes repeats the write, No gives up and closes,
    // and Cancel returns to the form.
    EXPECT_EQ(form->engine().save(), c.reaction);
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(navigation, c.navigation);
    Strings expected;
    for (int i = 0; i < c.attempts; ++i) {
        expected.push_back("Update Operation Error");
        expected.push_back("Record Update Error");
    }
    EXPECT_EQ(captions(boxes), expected);
    EXPECT_EQ(boxes.shown().back().text,
              "An error was experienced changing this record.  Do you want to try to save "
              "again?");
    // However many tries were made, the lookup value is still HO, so no half-finished attempt was
    // left behind.
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"HO"}));
}

// The two lists that end in No close the form and keep the request to move. Cancel keeps the user
// in the form, shows the record again and drops the request.
INSTANTIATE_TEST_SUITE_P(
    Answers, FormEngineRetry,
    ::testing::Values(RetryCase{{ButtonNo}, {.close = true}, ToolbarNextRecord, 1},
                      RetryCase{{ButtonCancel}, {.redisplay = true, .focusFirstField = true}, 0, 1},
                      RetryCase{
                          {ButtonYes, ButtonYes, ButtonNo}, {.close = true}, ToolbarNextRecord, 3}),
    [](const auto& info) {
        // Parameter names must be unique within the suite. These come out as 1AnswersThenClose,
        // 1AnswersThenStay and 3AnswersThenClose.
        return std::to_string(info.param.answers.size()) + "Answers" +
               (info.param.reaction.close ? "ThenClose" : "ThenStay");
    });

TEST_F(FormEngineTest, AfterAnotherStationsChangeTheRecallBringsBackTheUsersValues) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(fresh(UpdateroadnameParameters()), RequestChange);
    ASSERT_TRUE(form->begin());
    // Has to come after begin: only a change made once the form has read the record is a conflict.
    renameFirstRailroadElsewhere("Union Pacific System");
    form->record().setString(roadname::ROADNAMES, "My Union Pacific");
    form->record().setString(roadname::RPTMARK, "MYUP");
    navigation = ToolbarNextRecord;

    // The save is refused, the buffer takes the other station's version, and the user's typed
    // values move into the history that recall reads from.
    EXPECT_EQ(form->engine().save(), (FormReaction{.redisplay = true, .focusFirstField = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Was Not Updated"});
    EXPECT_EQ(navigation, 0);
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(form->record().trimmed(roadname::ROADNAMES), "Union Pacific System");

    // Recall brings back one field at a time. The marks return to MYUP while the name keeps the
    // other station's text, so the user chooses what to reapply.
    EXPECT_EQ(form->engine().recall(roadname::RPTMARK), (FormReaction{.redisplay = true}));
    EXPECT_EQ(form->record().trimmed(roadname::RPTMARK), "MYUP");
    EXPECT_EQ(form->record().trimmed(roadname::ROADNAMES), "Union Pacific System");
    form->engine().recall(-1);  // focus on no entry: nothing taken
    EXPECT_EQ(form->record().trimmed(roadname::ROADNAMES), "Union Pacific System");
    form->engine().recall(roadname::ROADNAMES);
    EXPECT_EQ(form->record().trimmed(roadname::ROADNAMES), "My Union Pacific");

    // This second save goes through because the other station's version was itself read under
    // watch, and nobody has changed the record since.
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    EXPECT_EQ(form->engine().response(), ResponseCompleted);
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), (Strings{"MYUP"}));
}

TEST_F(FormEngineTest, HistoryIsBlankOnTheFirstCallAndKeptForTheNext) {
    station.addCategory("BOXCAR");
    // Both calls below use this one parameter set. Calling fresh again would give a new procedure
    // name and so an empty history.
    const FormParameters& parameters = fresh(UpdaterrcatParameters());
    {
        // The inner block destroys the first FormCall before the second is made, so what the
        // second recalls cannot have been kept in the engine object.
        auto form = call(parameters, RequestChange);
        ASSERT_TRUE(form->begin());
        // Nothing has been remembered yet, so recall blanks the field although the record read
        // from the file holds BOXCAR.
        form->engine().recall(rrcat::CATEGORY);
        EXPECT_TRUE(form->record().isBlank(rrcat::CATEGORY));
        form->record().setString(rrcat::CATEGORY, "BOX CAR");
        form->engine().save();
    }
    auto again = call(parameters, RequestChange);
    ASSERT_TRUE(again->begin());
    EXPECT_EQ(again->record().trimmed(rrcat::CATEGORY), "BOX CAR");
    // Blanked first so that the value seen after recall must come from the history and not from
    // the record just read.
    again->record().setString(rrcat::CATEGORY, "");
    again->engine().recall(rrcat::CATEGORY);
    EXPECT_EQ(again->record().trimmed(rrcat::CATEGORY), "BOX CAR");
}

TEST_F(FormEngineTest, SaveGoesToTheFormsOwnRecordAfterAnotherWindowReadTheSharedFile) {
    station.addRailroad("Union Pacific", "UP");
    station.addRailroad("Southern Pacific", "SP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin(1));
    // Another browse of railroads highlights the second one, through the same instance.
    DataFile& shared = sharedSlot(FileId::Roadname).file;
    // This moves the shared buffer and the current position to record 2. If save simply wrote
    // where the file now stands, UPRR would land on Southern Pacific.
    shared.watch();
    ASSERT_EQ(shared.getByNumber(2), 0);
    // The buffer now holds the second railroad's values, so both fields are set again to what the
    // first form's window would show.
    form->record().setString(roadname::ROADNAMES, "Union Pacific");
    form->record().setString(roadname::RPTMARK, "UPRR");

    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    // Physical order: the first railroad has the new marks and the second still has SP.
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), (Strings{"UPRR", "SP"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FormEngineTest, OwnRecordChangedElsewhereWhileTheSharedFileMovedIsNotOverwritten) {
    station.addRailroad("Union Pacific", "UP");
    station.addRailroad("Southern Pacific", "SP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin(1));
    ASSERT_EQ(sharedSlot(FileId::Roadname).file.getByNumber(2), 0);
    // The form's own record changes while the shared file stands on another one, so the conflict
    // cannot be seen from the file's current record.
    renameFirstRailroadElsewhere("Union Pacific System");
    form->record().setString(roadname::ROADNAMES, "Union Pacific");
    form->record().setString(roadname::RPTMARK, "UPRR");

    // Save has to compare with what the form read in begin. If it took the record as found on its
    // way back as the starting point, it would overwrite the other station's name.
    EXPECT_EQ(form->engine().save(), (FormReaction{.redisplay = true, .focusFirstField = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Was Not Updated"});
    EXPECT_EQ(form->record().trimmed(roadname::ROADNAMES), "Union Pacific System");
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), (Strings{"UP", "SP"}));
}

// --- insert -------------------------------------------------------------------------------

TEST_F(FormEngineTest, InsertAddsTheRecordAndKeepsTheNavigationRequest) {
    auto form = call(UpdatescalesParameters(), RequestInsert);
    ASSERT_TRUE(form->begin());
    EXPECT_EQ(form->engine().title("Scale information form"), "Add a New Scale");
    form->engine().takeOverToolbar();
    form->record().setString(scales::SCALE, "HO");
    EXPECT_EQ(form->engine().onToolbarCommand(ToolbarNextRecord, -1),
              (FormReaction{.postCompleted = true}));
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    EXPECT_EQ(form->engine().response(), ResponseCompleted);
    // Unlike the failed insert further down, a successful one leaves the request in place so that
    // the caller can act on it.
    EXPECT_EQ(navigation, ToolbarNextRecord);
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"HO"}));
}

TEST_F(FormEngineTest, EmptyFieldsAreSavedButNotABlankKey) {
    auto form = call(UpdateroadnameParameters(), RequestInsert);
    ASSERT_TRUE(form->begin());
    // The list finds a railroad by its marks: without them it could never be shown again.
    navigation = ToolbarNextRecord;
    // The form stays open with the focus on the missing field, and nothing is redisplayed, so the
    // typed values remain.
    EXPECT_EQ(form->engine().save(), (FormReaction{.focusField = roadname::RPTMARK}));
    EXPECT_EQ(captions(boxes), Strings{"Entry Required"});
    EXPECT_EQ(boxes.shown()[0].text,
              "The Reporting Marks field is needed.  Enter a value before saving this record.");
    EXPECT_EQ(navigation, 0);
    EXPECT_TRUE(station.values(FileId::Roadname, roadname::RPTMARK).empty());
    // A blank name is the user's business.
    form->record().setString(roadname::RPTMARK, "UP");
    // The same call can be saved again once the key is filled in; the earlier refusal leaves no
    // trace.
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    // This expects one record whose name is empty, which is not the same as an empty list.
    EXPECT_EQ(station.values(FileId::Roadname, roadname::ROADNAMES), (Strings{""}));
}

TEST_F(FormEngineTest, FailedInsertStaysInTheFormWithoutNavigation) {
    // Creates the scales file. The trigger below is installed through a connection that opens
    // existing files only, so the table must be there already.
    station.addScale("N");
    test::execOn(
        FileId::Scales,
        "CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto form = call(UpdatescalesParameters(), RequestInsert);
    ASSERT_TRUE(form->begin());
    form->record().setString(scales::SCALE, "HO");
    navigation = ToolbarInsert;
    // No redisplay here, unlike a failed change: the user's entries are left in the buffer. There
    // is no retry question either, just the one error box.
    EXPECT_EQ(form->engine().save(), (FormReaction{.focusFirstField = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Insert Error"});
    EXPECT_EQ(navigation, 0);
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"N"}));
}

// --- delete -------------------------------------------------------------------------------

TEST_F(FormEngineTest, DeleteDeclinedAtTheConfirmationDeletesNothing) {
    station.addScale("HO");
    auto form = call(UpdatescalesParameters(), RequestDelete);
    // Queued before begin because the confirmation comes up inside prepare.
    boxes.answer(ButtonCancel);
    // False means that no window opens; the response alone tells the caller how the delete ended.
    EXPECT_FALSE(form->begin());
    EXPECT_EQ(captions(boxes), Strings{"Confirm Delete"});
    EXPECT_EQ(boxes.shown()[0].text,
              "You've selected to delete the highlighted record.  Press OK to confirm deletion "
              "of this record.");
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"HO"}));
}

TEST_F(FormEngineTest, ConfirmedDeleteOfAnUnusedValueCompletes) {
    station.addScale("HO");
    auto form = call(UpdatescalesParameters(), RequestDelete);
    // No second box follows the confirmation, since no model uses HO.
    boxes.answer(ButtonOk);
    EXPECT_FALSE(form->begin());
    EXPECT_EQ(form->engine().response(), ResponseCompleted);
    EXPECT_TRUE(station.values(FileId::Scales, scales::SCALE).empty());
}

TEST_F(FormEngineTest, RefusedDeleteIsAskedAboutAndRefusedAgainOnYes) {
    station.addScale("HO");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    auto form = call(UpdatescalesParameters(), RequestDelete);
    // Each refusal is acknowledged with OK; Yes tries again, No gives up.
    for (int answer : {ButtonOk, ButtonOk, ButtonYes, ButtonOk, ButtonNo}) boxes.answer(answer);
    // The five answers match the five captions: OK confirms, OK acknowledges the refusal, Yes
    // tries again, OK acknowledges the second refusal and No ends it. The confirmation is not
    // repeated for the second try.
    EXPECT_FALSE(form->begin());
    EXPECT_EQ(captions(boxes), (Strings{"Confirm Delete", "Referential Integrity Delete Error",
                                        "Record Update Error", "Referential Integrity Delete Error",
                                        "Record Update Error"}));
    // Index 2 is the first retry question; its wording says deleting where a failed change says
    // changing.
    EXPECT_EQ(boxes.shown()[2].text,
              "An error was experienced deleting this record.  Do you want to try to save "
              "again?");
    EXPECT_EQ(form->engine().response(), ResponseCancelled);
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"HO"}));
}

// --- the toolbar --------------------------------------------------------------------------

struct Expected {
    int control;
    bool enabled;
    std::string toolTip;
};

// Checks the complete toolbar: a control in the list must be enabled with the given tip, and one
// missing from it must be disabled with an empty tip. Callers therefore list only what is enabled.
void expectToolbar(const std::vector<ToolbarSetting>& settings,
                   const std::vector<Expected>& enabled) {
    ASSERT_EQ(settings.size(), 13u);
    for (const ToolbarSetting& s : settings) {
        auto it = std::find_if(enabled.begin(), enabled.end(),
                               [&](const Expected& e) { return e.control == s.control; });
        // Adds the control's number to a failure message, as the same two checks run for each
        // setting.
        SCOPED_TRACE(s.control);
        EXPECT_EQ(s.enabled, it != enabled.end());
        EXPECT_EQ(std::string(s.toolTip), it != enabled.end() ? it->toolTip : "");
    }
}

TEST_F(FormEngineTest, InsertFormTakesOverTheToolbarForSaveAndAddAnother) {
    auto form = call(UpdateroadnameParameters(), RequestInsert);
    ASSERT_TRUE(form->begin());
    // Four of the thirteen controls are enabled. Next record and insert carry the same tip, as
    // either one saves and goes on to another new record.
    expectToolbar(form->engine().takeOverToolbar(),
                  {{ToolbarHistory, true, ""},
                   {ToolbarHelp, true, ""},
                   {ToolbarNextRecord, true, "Save record and add another"},
                   {ToolbarInsert, true, "Save record and add another"}});
}

TEST_F(FormEngineTest, ChangeFormTakesOverTheToolbarForSaveAndMove) {
    station.addRailroad("Union Pacific", "UP");
    auto form = call(UpdateroadnameParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    // Nine controls are enabled here: a change can save and move in six directions, or go on to a
    // new record.
    expectToolbar(form->engine().takeOverToolbar(),
                  {{ToolbarHistory, true, ""},
                   {ToolbarHelp, true, ""},
                   {ToolbarLastPage, true, "Save changes and go to last record"},
                   {ToolbarFirstPage, true, "Save changes and go to first record"},
                   {ToolbarNextPage, true, "Save changes and page down to record"},
                   {ToolbarPriorPage, true, "Save changes and page up to record"},
                   {ToolbarNextRecord, true, "Save changes and go to next record"},
                   {ToolbarPriorRecord, true, "Save changes and go to previous record"},
                   {ToolbarInsert, true, "Save this record and add a new one"}});
}

// --- the user form ------------------------------------------------------------------------

class UserFormEngine : public FormEngineTest {
  protected:
    void SetUp() override {
        FormEngineTest::SetUp();
        // Added after the base SetUp, which clears the store. As the first record it is the one
        // begin reads by default.
        station.add(FileId::Rruser, {"J. Collector", "1 Main St", "Springfield"});
    }
};

TEST_F(UserFormEngine, RefusesInsertAndDeleteOnceItsWindowIsOpen) {
    struct Case {
        int32_t request;
        std::string text;
    };
    for (const Case& c :
         {Case{RequestInsert,
               "This procedure was called to insert a record, however inserts are not allowed "
               "for this procedure.  Press OK to return to the calling procedure"},
          Case{RequestDelete,
               "This procedure was called to delete a record, however deletions are not allowed "
               "for this procedure.  Press OK to return to the calling procedure"}}) {
        // The boxes belong to the fixture, so without this the second round would still count the
        // first round's message.
        boxes.clear();
        auto form = call(UpdateuserParameters(), c.request);
        EXPECT_TRUE(form->begin()) << "the window opens first";
        EXPECT_TRUE(boxes.shown().empty());
        // This form refuses in a step of its own after prepare, where a lookup form would already
        // have confirmed and carried out a delete.
        EXPECT_FALSE(form->engine().acceptRequest());
        ASSERT_EQ(captions(boxes), Strings{"Invalid Request"});
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(form->engine().response(), ResponseCancelled);
    }
    // One unchanged record after both rounds: nothing was inserted and nothing deleted.
    EXPECT_EQ(station.values(FileId::Rruser, rruser::USERNAME), Strings{"J. Collector"});
}

TEST_F(UserFormEngine, KeepsItsDesignedTitleAndLeavesHelpDisabled) {
    auto form = call(UpdateuserParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    EXPECT_TRUE(form->engine().acceptRequest());
    // The title comes back as passed in, where the lookup forms replace it with one for the
    // action.
    EXPECT_EQ(form->engine().title("User information form"), "User information form");
    for (const ToolbarSetting& s : form->engine().takeOverToolbar()) {
        if (s.control == ToolbarHelp) {
            EXPECT_FALSE(s.enabled);
        }
    }
}

struct CloseCase {
    int answer;
    // What the window is told to do; an empty reaction lets the close go ahead.
    FormReaction reaction;
};

class UserFormClosing : public UserFormEngine, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(UserFormClosing, UnsavedEditsAreAskedAbout) {
    auto form = call(UpdateuserParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    EXPECT_EQ(form->engine().closingCheck(), FormReaction{}) << "unchanged: no question";
    EXPECT_TRUE(boxes.shown().empty());

    form->record().setString(rruser::ADDRESS, "2 Elm St");
    boxes.answer(GetParam().answer);
    // Yes does not save here. It keeps the window open and asks for OK to be pressed, so the edit
    // goes through the ordinary save; the address checked below is still the old one for all three
    // answers.
    EXPECT_EQ(form->engine().closingCheck(), GetParam().reaction);
    ASSERT_EQ(captions(boxes), Strings{"Update Cancelled"});
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to save the changes to this record?");
    EXPECT_EQ(boxes.shown()[0].defaultButton, ButtonNo);
    EXPECT_EQ(station.values(FileId::Rruser, rruser::ADDRESS), Strings{"1 Main St"});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UserFormClosing,
    ::testing::Values(CloseCase{ButtonYes, {.keepOpen = true, .pressOk = true}},
                      CloseCase{ButtonCancel, {.keepOpen = true, .focusFirstField = true}},
                      CloseCase{ButtonNo, {}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. The first character of the Yes
        // and No labels is dropped, while the Cancel label is used whole.
        return std::string(buttonLabel(info.param.answer))
            .substr(info.param.answer == ButtonCancel ? 0 : 1);
    });

TEST_F(UserFormEngine, SavedChangeIsWrittenAndTheCloseIsThenGranted) {
    auto form = call(UpdateuserParameters(), RequestChange);
    ASSERT_TRUE(form->begin());
    form->record().setString(rruser::ADDRESS, "2 Elm St");
    EXPECT_EQ(form->engine().save(), (FormReaction{.close = true}));
    // After a successful save the buffer no longer counts as edited, so closing raises no question
    // although the address differs from the one first read.
    EXPECT_EQ(form->engine().closingCheck(), FormReaction{});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(station.values(FileId::Rruser, rruser::ADDRESS), Strings{"2 Elm St"});
}

}  // namespace
}  // namespace velmora::forms
