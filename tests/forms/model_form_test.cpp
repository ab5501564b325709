// The model form's engine without its window, over real data files: numbering new models and
// writing them in advance, "Record Added" and further models, leaving without saving, the
// notes in the change detection, and the four lookups.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/file_opening.h"
#include "data/message_boxes.h"
#include "forms/form_engine.h"
#include "forms/model_form_parameters.h"
#include "forms_fixture.h"
#include "runtime/call_protocol.h"
#include "runtime/toolbar_controls.h"

VELMORA_FORMS_STORE_DIRECTORY();

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using Strings = std::vector<std::string>;
using test::Station;

// Everything a station can read of the roster: record number, bytes and notes of each model.
using RosterImage = std::vector<std::tuple<int64_t, std::vector<uint8_t>, std::string>>;

// Walks the whole roster in physical order, so two images can be compared without regard to any
// key. next returns 0 for as long as it has read a record. The record number is part of the image,
// so a model removed and written again elsewhere would show as a difference too.
RosterImage imageOf(Station& station) {
    RosterImage image;
    DataFile& f = station.file(FileId::Roster);
    f.setPhysicalOrder();
    while (f.next() == 0) {
        // Every next reads into the same record buffer, so the bytes are copied into a vector of
        // their own before the loop goes on.
        const auto bytes = f.record().bytes();
        image.emplace_back(f.recordNumber(), std::vector<uint8_t>(bytes.begin(), bytes.end()),
                           f.record().memo());
    }
    return image;
}

// Reads through the station's own file, not the form's shared one, so a test can look at the
// stored numbers while a form is open without moving the form's position or buffer. Models written
// in advance are listed as well, since they are already in the roster.
std::vector<int> numbersOf(Station& station) {
    std::vector<int> numbers;
    DataFile& f = station.file(FileId::Roster);
    f.setOrder(roster::AUTONUMBER);
    while (f.next() == 0) numbers.push_back(int(f.record().decimal(roster::RECORDNUMBER).units()));
    return numbers;
}

// The captions come in the order the boxes were shown. Tests compare the whole list, so an
// unexpected extra box fails them as surely as a missing one.
std::vector<std::string> captions(const test::ScriptedMessageBoxes& boxes) {
    std::vector<std::string> out;
    for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
    return out;
}

// The number has no decimal places, so its units are the number itself: Decimal(7, 0) gives 7.
int numberIn(const Record& record) {
    return int(record.decimal(roster::RECORDNUMBER).units());
}

// One call of the model form as a roster browse makes it, with the four files open through
// their use counters.
class ModelFormTest : public test::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Each useFile here is paired with a releaseFile in TearDown; a file added to the list is
        // covered by both loops.
        for (FileId id : Files) useFile(sharedSlot(id));
    }
    void TearDown() override {
        // The engine was built on the shared roster file, so it has to go before that file is
        // released.
        engine_.reset();
        for (FileId id : Files) releaseFile(sharedSlot(id));
        FormsTest::TearDown();
    }

    // This is the instance the form works on. The station member reads the same data through a
    // separate one, which is how the tests tell what is stored from what is only in the form's
    // buffer.
    DataFile& rosterFile() { return sharedSlot(FileId::Roster).file; }
    Record& record() { return rosterFile().record(); }

    // An insert: the browse clears the position, the buffer and the notes, then may prime.
    FormEngine& insert(const std::string& primedRoad = "") {
        rosterFile().getByNumber(0);
        record().clear();
        // The priming has to follow the clear, which would otherwise wipe it.
        record().setString(roster::MODROAD, primedRoad);
        return begin(RequestInsert);
    }
    // A change or delete of the model with this record number, read with watch on.
    FormEngine& change(int64_t recordNumber, int32_t request = RequestChange) {
        // The watch is set first because it is meant for the read that follows. The argument is
        // the file's record number, not the model number; the tests pass 1 for the first model
        // added to an empty roster, where both are 1.
        rosterFile().watch();
        EXPECT_EQ(rosterFile().getByNumber(recordNumber), 0);
        return begin(request);
    }
    FormEngine& begin(int32_t request) {
        // A second call replaces the engine, so a test can open one form after another, but a
        // reference returned by an earlier call must not be used afterwards. The form writes its
        // answer to the toolbar's request back into navigation, and oldKeys outlives the engine.
        engine_.emplace(UpdaterosterParameters(), rosterFile(), oldKeys, navigation);
        engine_->enter(request);
        // False means that the form must not open a window, for instance when no number could be
        // given. The result is kept in a member so that insert and change can return the engine
        // itself.
        prepared = engine_->prepare();
        return *engine_;
    }

    // Two of the four lookups, MODROAD and PROROAD, share the Roadname file, so three lookup files
    // beside the roster are enough.
    static constexpr FileId Files[] = {FileId::Roadname, FileId::Roster, FileId::Rrcat,
                                       FileId::Scales};
    Station station;
    OldKeyValues oldKeys;
    int32_t navigation = 0;
    bool prepared = false;
    std::optional<FormEngine> engine_;
};

// --- numbering ------------------------------------------------------------------------------

TEST_F(ModelFormTest, TheFirstModelIsNumberOneAndExistsFromTheOpeningWithThePrimedValues) {
    record().setMemo("stale notes of another model");
    FormEngine& form = insert("UP");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(form.title("Model information form"), "Add a Model Record");
    EXPECT_EQ(numberIn(record()), 1);
    EXPECT_EQ(form.numbering()->attempts(), 1);
    // Nothing has been saved yet, so a value read through the other instance proves that the model
    // was written while the form was being prepared.
    EXPECT_EQ(station.values(FileId::Roster, roster::MODROAD), Strings{"UP"});
    EXPECT_EQ(numbersOf(station), std::vector<int>{1});
    // Writing in advance does not count as adding: the position stays empty until a save succeeds.
    EXPECT_TRUE(form.LastAddedPosition().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ModelFormTest, NewNumbersFollowTheHighestAndTheNumberOfADeletedLastModelComesAgain) {
    for (int n : {1, 2, 3}) station.addModel({n, "UP", "BOXCAR", "HO"});
    station.addModel({7, "SP", "BOXCAR", "HO"});
    insert();
    // The highest number is 7, so the new one is 8; the gap from 4 to 6 is not filled.
    EXPECT_EQ(numberIn(record()), 8);
    engine_->onCancel();
    engine_->closingCheck();

    DataFile& other = station.file(FileId::Roster);
    // The number goes into the buffer as the key value, and get then finds model 7 through the
    // AUTONUMBER key.
    other.record().setDecimal(roster::RECORDNUMBER, Decimal(7, 0));
    ASSERT_EQ(other.get(roster::AUTONUMBER), 0);
    ASSERT_EQ(other.remove(), 0);
    insert();
    // The cancelled model 8 is gone and 7 has just been deleted, so the highest is 3 again and the
    // next number is 4.
    EXPECT_EQ(numberIn(record()), 4);
    EXPECT_EQ(numbersOf(station), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ModelFormTest, TwoStationsAddingAtTheSameMomentGetDifferentNumbers) {
    rosterFile().getByNumber(0);
    record().clear();
    // The engine is built by hand instead of through insert, because the hook below must be in
    // place after construction and before enter and prepare do the numbering.
    engine_.emplace(UpdaterosterParameters(), rosterFile(), oldKeys, navigation);
    // Between this station's read of the highest number and its add, another station adds
    // a model through its own form.
    int otherStation = -1;
    engine_->numbering()->setBeforeAdd([&otherStation, this] {
        // The hook runs before every add. Without this guard the second attempt would let the
        // other station add once more and collide again.
        if (otherStation >= 0)
            return;
        otherStation = test::inChild([] {
            Station other;
            test::ScriptedMessageBoxes answers;
            // This answers the "Record Added" question that save asks in the child.
            answers.answer(ButtonNo);  // no further model
            OldKeyValues keys;
            int32_t nav = 0;
            FormEngine form(UpdaterosterParameters(), other.file(FileId::Roster), keys, nav);
            other.file(FileId::Roster).record().clear();
            form.enter(RequestInsert);
            if (!form.prepare())
                return 99;
            const int number = numberIn(other.file(FileId::Roster).record());
            // Something has to be filled in, since an untouched new model is treated as cancelled
            // and would not be stored.
            other.file(FileId::Roster).record().setString(roster::MODMODEL, "GP9");
            form.save();
            // The child can hand back only one small integer, so it packs two results into it:
            // number 1 at the first attempt gives 1 * 10 + 1 = 11. 98 stands for a save that did
            // not complete and 99 for a form that could not be prepared.
            return form.response() == ResponseCompleted ? number * 10 + form.numbering()->attempts()
                                                        : 98;
        });
    });
    engine_->enter(RequestInsert);
    ASSERT_TRUE(engine_->prepare());

    EXPECT_EQ(otherStation, 11) << "the other station took number 1 at its first attempt";
    // The first attempt used number 1, which the other station had taken in the meantime; the
    // second read the highest number again and got 2.
    EXPECT_EQ(numberIn(record()), 2);
    EXPECT_EQ(engine_->numbering()->attempts(), 2) << "the collision cost this one an attempt";
    EXPECT_EQ(numbersOf(station), (std::vector<int>{1, 2}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ModelFormTest, ThreeFailedAddsAskToRetryAndCancelOpensNoWindow) {
    // The trigger makes the store refuse every insert, so each attempt fails whatever number it
    // uses.
    test::execOn(FileId::Roster,
                 "CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'no'); "
                 "END");
    boxes.answer(ButtonRetry);
    boxes.answer(ButtonCancel);
    FormEngine& form = insert();
    EXPECT_FALSE(prepared);
    EXPECT_EQ(form.response(), ResponseCancelled);
    // Three attempts, the box answered with Retry, three more, then the box answered with Cancel:
    // 2 * 3 = 6 attempts and two boxes.
    EXPECT_EQ(form.numbering()->attempts(), 6) << "a retry is a new series of three";
    EXPECT_EQ(captions(boxes), (Strings{"Auto Increment Error", "Auto Increment Error"}));
    // rfind with position 0 matches only at the start of the text, so this tests the fixed
    // beginning and leaves the store's own error wording open.
    EXPECT_EQ(boxes.shown()[0].text.rfind(
                  "Attempts to automatically number this record have failed.  Error: ", 0),
              0u);
    EXPECT_TRUE(numbersOf(station).empty());
}

// After 99999 the next number would be 100000, which the form refuses before any add. That is why
// attempts stays at 0 here, whereas a refused insert counts as an attempt.
TEST_F(ModelFormTest, NoNumberAfter99999IsRefusedWithoutWritingAnything) {
    station.addModel({99999, "UP", "BOXCAR", "HO"});
    const RosterImage before = imageOf(station);
    boxes.answer(ButtonRetry);  // nothing changed: the same answer again
    boxes.answer(ButtonCancel);
    FormEngine& form = insert();

    EXPECT_FALSE(prepared);
    EXPECT_EQ(form.response(), ResponseCancelled);
    EXPECT_EQ(form.numbering()->attempts(), 0) << "no add is tried with a number that cannot be";
    ASSERT_EQ(captions(boxes), (Strings{"Auto Increment Error", "Auto Increment Error"}));
    EXPECT_EQ(boxes.shown()[0].text,
              "Attempts to automatically number this record have failed.  Error: The roster has "
              "no free model number (94).");
    EXPECT_EQ(imageOf(station), before);
}

// --- saving new models ----------------------------------------------------------------------

TEST_F(ModelFormTest, CancelAndTheCloseBoxLeaveTheRosterAsItWas) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    station.addModel({2, "SP", "TANK CAR", "N"});
    const RosterImage before = imageOf(station);

    insert("UP");
    record().setString(roster::MODMODEL, "GP9");
    record().setMemo("bought at the show");
    // onCancel only asks for the window to be closed; closingCheck then runs as the window goes,
    // and the roster is compared after both.
    EXPECT_EQ(engine_->onCancel(), (FormReaction{.close = true}));
    EXPECT_EQ(engine_->closingCheck(), FormReaction{});
    EXPECT_EQ(engine_->response(), ResponseCancelled);
    EXPECT_EQ(imageOf(station), before);

    // The close box, after a lookup completed in its browse.
    insert();
    station.addRailroad("Union Pacific", "UP");
    engine_->onLookupButton(roster::MODROAD);
    // The test plays the browse here: the chosen railroad is whatever the shared Roadname record
    // holds when the lookup returns.
    sharedSlot(FileId::Roadname).file.record().setString(roadname::RPTMARK, "UP");
    engine_->onLookupReturned(roster::MODROAD, ResponseCompleted);
    // The close box does not pass through onCancel, so closingCheck alone must remove the model
    // written in advance. The lookup's completed answer must not make the form look saved.
    EXPECT_EQ(engine_->closingCheck(), FormReaction{});
    EXPECT_EQ(engine_->response(), ResponseCancelled);
    EXPECT_EQ(imageOf(station), before);
}

TEST_F(ModelFormTest, YesToRecordAddedStartsTheNextFromThePrimedValuesAndCancelReturnsTheFirst) {
    insert("UP");
    record().setString(roster::MODMODEL, "GP9");
    // Two decimal places, so this is 49.95.
    record().setDecimal(roster::COST, Decimal(4995, 2));
    record().setMemo("first");
    boxes.answer(ButtonYes);

    // With Yes the window stays open: the fields are shown again for the next model and the cursor
    // returns to the first one.
    EXPECT_EQ(engine_->save(), (FormReaction{.redisplay = true, .focusFirstField = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Added"});
    EXPECT_EQ(boxes.shown()[0].text,
              "This record has been added to the file. Do you want to add another record?");
    EXPECT_FALSE(engine_->LastAddedPosition().empty());
    // The next model: number 2, the primed railroad, nothing of the first one's values.
    EXPECT_EQ(numberIn(record()), 2);
    EXPECT_EQ(record().trimmed(roster::MODROAD), "UP");
    EXPECT_TRUE(record().isBlank(roster::MODMODEL));
    EXPECT_EQ(record().memoTrimmed(), "");
    EXPECT_EQ(numbersOf(station), (std::vector<int>{1, 2}));

    // The second model is edited before the cancel, so it is dropped although it holds typed
    // values, and not merely because it was untouched.
    record().setString(roster::MODMODEL, "SD40");
    engine_->onCancel();
    engine_->closingCheck();
    EXPECT_EQ(engine_->response(), ResponseCompleted) << "the first model was saved";
    // The form's buffer goes back from the dropped model 2 to the saved model 1, the one the
    // caller should find on return.
    EXPECT_EQ(numberIn(record()), 1);
    EXPECT_EQ(record().trimmed(roster::MODMODEL), "GP9");
    EXPECT_EQ(numbersOf(station), std::vector<int>{1});
    EXPECT_EQ(station.values(FileId::Roster, roster::MODMODEL), Strings{"GP9"});
    // Reading the values above left the only model in the station's buffer, so its notes can be
    // checked without another read.
    EXPECT_EQ(station.file(FileId::Roster).record().memoTrimmed(), "first");
}

// OK (or a toolbar save) on a new model left as it was numbered stores no empty model: it is
// as Cancel, also for the next model after "Record Added", when the first stays.
TEST_F(ModelFormTest, AnUntouchedNewModelIsNotSavedOkIsAsCancel) {
    struct Case {
        const char* name;
        bool firstSaved;  // a model saved and followed by another before
    };
    for (const Case& c : {Case{"first model", false}, Case{"after Record Added", true}}) {
        SCOPED_TRACE(c.name);
        // The loop shares one set of boxes, and the captions are compared as a whole list, so
        // those of the previous case have to go first.
        boxes.clear();
        insert("UP");  // primed by the browse, nothing typed
        if (c.firstSaved) {
            record().setString(roster::MODMODEL, "GP9");
            boxes.answer(ButtonYes);
            // Yes has already opened the next model, so the save below meets a second, untouched
            // one.
            engine_->save();
        }
        // A pending request is set to show that a save which ends as a cancel also drops it; the
        // browse must not move on as if a model had been stored.
        navigation = ToolbarNextRecord;
        EXPECT_EQ(engine_->save(), (FormReaction{.close = true}));
        EXPECT_EQ(navigation, 0);
        engine_->closingCheck();
        EXPECT_EQ(captions(boxes), c.firstSaved ? Strings{"Record Added"} : Strings{});
        EXPECT_EQ(engine_->response(), c.firstSaved ? ResponseCompleted : ResponseCancelled);
        EXPECT_EQ(station.values(FileId::Roster, roster::MODMODEL),
                  c.firstSaved ? Strings{"GP9"} : Strings{});
        station.file(FileId::Roster).empty();
    }
}

// A program killed with a new model's form open leaves its model written ahead; the next
// program that opens the roster removes it, and leaves a live program's alone.
TEST_F(ModelFormTest, AModelWrittenAheadByAKilledProgramGoesAtTheNextStart) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    insert();  // this program's own form stays open: its model must stay
    ASSERT_EQ(numberIn(record()), 2);
    // The pipe tells the parent when the child has written its model; without it the child could
    // be killed too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t killed = fork();
    if (killed == 0) {
        Station other;
        test::ScriptedMessageBoxes answers;
        OldKeyValues keys;
        int32_t nav = 0;
        FormEngine form(UpdaterosterParameters(), other.file(FileId::Roster), keys, nav);
        other.file(FileId::Roster).record().clear();
        form.enter(RequestInsert);
        char c = form.prepare() ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        // SIGKILL ends the process here without running destructors or closingCheck, which is
        // exactly how a model is left behind.
        pause();  // the form stays open until the program is killed
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    EXPECT_EQ(numbersOf(station), (std::vector<int>{1, 2, 3}));
    kill(killed, SIGKILL);
    // The child must have ended before the restart, or its model would still belong to a live
    // program.
    waitpid(killed, nullptr, 0);

    const int restarted = test::inChild([] {
        // A new Store on the same directory stands for a program starting up. Opening the roster
        // through it is what removes the abandoned model.
        Store later(Store::instance().directory());
        DataFile f(FileId::Roster, later);
        OpenDataFile(f);
        std::vector<int> numbers;
        f.setOrder(roster::AUTONUMBER);
        while (f.next() == 0) numbers.push_back(numberIn(f.record()));
        return numbers == std::vector<int>{1, 2} ? 0 : 1;
    });
    EXPECT_EQ(restarted, 0) << "the killed program's model 3 went, this program's 2 stayed";
    record().setString(roster::MODMODEL, "GP9");
    boxes.answer(ButtonNo);
    engine_->save();
    EXPECT_EQ(engine_->response(), ResponseCompleted);
    // Model 1 was added without a MODMODEL value, hence the empty string before GP9.
    EXPECT_EQ(station.values(FileId::Roster, roster::MODMODEL), (Strings{"", "GP9"}));
}

TEST_F(ModelFormTest, NoToRecordAddedCompletesAndKeepsTheToolbarsRequestForTheBrowse) {
    FormEngine& form = insert();
    form.takeOverToolbar();
    record().setString(roster::MODMODEL, "GP9");
    // The toolbar command is kept as the navigation request, and the form only asks to be
    // completed. The window would then run the save, which the test calls itself.
    EXPECT_EQ(form.onToolbarCommand(ToolbarNextRecord, -1), (FormReaction{.postCompleted = true}));
    boxes.answer(ButtonNo);
    EXPECT_EQ(form.save(), (FormReaction{.close = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Added"});
    EXPECT_EQ(form.response(), ResponseCompleted);
    // After No the request survives the save, so the browse can carry it out once the form has
    // closed.
    EXPECT_EQ(navigation, ToolbarNextRecord);
    EXPECT_EQ(form.closingCheck(), FormReaction{});
    EXPECT_EQ(station.values(FileId::Roster, roster::MODMODEL), Strings{"GP9"});
}

TEST_F(ModelFormTest, WhenNoFurtherNumberCanBeHadTheFormEndsWithTheModelJustSaved) {
    station.addModel({99998, "UP", "BOXCAR", "HO"});
    FormEngine& form = insert();
    // 99998 is in use, so this model takes the last number there is and a further one cannot be
    // numbered.
    ASSERT_EQ(numberIn(record()), 99999);
    record().setString(roster::MODMODEL, "GP9");
    navigation = ToolbarInsert;
    boxes.answer(ButtonYes);     // "Record Added": another
    boxes.answer(ButtonCancel);  // "Auto Increment Error"

    // The model is saved before the next one is numbered, so the failure to number ends the form
    // without undoing the save. Redisplay goes with close because the buffer has returned to the
    // saved model.
    EXPECT_EQ(form.save(), (FormReaction{.redisplay = true, .close = true}));
    EXPECT_EQ(captions(boxes), (Strings{"Record Added", "Auto Increment Error"}));
    EXPECT_EQ(form.response(), ResponseCompleted);
    EXPECT_EQ(navigation, 0) << "the browse must not ask for yet another model";
    EXPECT_EQ(numberIn(record()), 99999);
    EXPECT_EQ(record().trimmed(roster::MODMODEL), "GP9");
    form.closingCheck();
    EXPECT_EQ(numbersOf(station), (std::vector<int>{99998, 99999}));
}

TEST_F(ModelFormTest, SavingGoesToThePrewrittenModelAfterAnotherWindowReadTheSharedFile) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    FormEngine& form = insert();
    record().setString(roster::MODMODEL, "GP9");
    // A copy of the whole record keeps the edits while the shared buffer is used for another read.
    const Record edits = record();
    // A roster browse on another thread reads through the same instance meanwhile.
    rosterFile().setOrder(roster::STANDARD);
    ASSERT_EQ(rosterFile().next(), 0);
    // Only the buffer is put back; the file's position still points to model 1. A save that
    // trusted the current position would overwrite that model, so the form has to find its own
    // first.
    record() = edits;
    boxes.answer(ButtonNo);

    form.save();
    EXPECT_EQ(form.response(), ResponseCompleted);
    EXPECT_EQ(station.values(FileId::Roster, roster::MODMODEL), (Strings{"", "GP9"}));
    EXPECT_EQ(numbersOf(station), (std::vector<int>{1, 2}));
}

TEST_F(ModelFormTest, AFailedSaveStaysInTheFormWithoutTheNavigationRequest) {
    FormEngine& form = insert();
    // Another station removes the new model before it is saved.
    ASSERT_EQ(test::inChild([] {
                  Station other;
                  DataFile& f = other.file(FileId::Roster);
                  // The roster was empty before the form opened, so the first record in physical
                  // order is the model written in advance. The child returns 0 when it has been
                  // removed.
                  f.setPhysicalOrder();
                  return f.next() == 0 ? f.remove() : 1;
              }),
              0);
    navigation = ToolbarNextRecord;
    record().setString(roster::MODMODEL, "GP9");
    // No close is asked for: the user stays in the form with the typed values, and the toolbar's
    // request is dropped so that nothing moves on from an unsaved model.
    EXPECT_EQ(form.save(), (FormReaction{.focusFirstField = true}));
    EXPECT_EQ(captions(boxes), Strings{"Record Insert Error"});
    EXPECT_EQ(navigation, 0);
    EXPECT_EQ(form.response(), ResponseCancelled);
    // Cancelling must also work when the model written in advance no longer exists.
    form.onCancel();
    form.closingCheck();
    EXPECT_TRUE(numbersOf(station).empty());
}

// --- change -------------------------------------------------------------------------------

TEST_F(ModelFormTest, AChangeOfTheNotesAloneIsWritten) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    FormEngine& form = change(1);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(form.title("Model information form"), "View/Edit a Model Record");
    // No other field is touched, so the form can notice this change only by comparing the notes as
    // well as the record's fields.
    record().setMemo("repainted in 1998");
    EXPECT_EQ(form.save(), (FormReaction{.close = true}));
    EXPECT_EQ(form.response(), ResponseCompleted);
    // Called for its effect, not its result: it reads the model into the station's buffer, where
    // the next line looks at the notes.
    station.values(FileId::Roster, roster::MODROAD);
    EXPECT_EQ(station.file(FileId::Roster).record().memoTrimmed(), "repainted in 1998");
    EXPECT_EQ(form.closingCheck(), FormReaction{});
    // closingCheck removes an unsaved new model, but a changed one must stay.
    EXPECT_EQ(numbersOf(station), std::vector<int>{1});
}

TEST_F(ModelFormTest, RecallServesEveryFieldButTheNumberAndTheNotes) {
    station.addModel({1, "UP", "BOXCAR", "HO", "SP", 4014});
    FormEngine& form = change(1);
    record().setString(roster::PROROAD, "WP");
    form.save();
    // This is a new engine on the same oldKeys, so the value saved by the first form reaches the
    // second one through them.
    FormEngine& again = change(1);
    // The field was read back as WP, so it is blanked first; otherwise the recall would have
    // nothing visible to do.
    record().setString(roster::PROROAD, "");
    again.recall(roster::PROROAD);
    EXPECT_EQ(record().trimmed(roster::PROROAD), "WP");
    // The stored number is 1. Had the recall served this field, the 5 would have been replaced.
    record().setDecimal(roster::RECORDNUMBER, Decimal(5, 0));
    again.recall(roster::RECORDNUMBER);
    EXPECT_EQ(numberIn(record()), 5);
}

// --- lookups ------------------------------------------------------------------------------

TEST_F(ModelFormTest, EnteringALookupFieldCallsItsBrowseOnlyWhenTheValueIsNotFound) {
    station.addRailroad("Union Pacific", "UP");
    station.addCategory("BOXCAR");
    station.addScale("HO");
    FormEngine& form = insert();
    struct Case {
        int field;
        const char* typed;
        const char* browse;  // empty: found, no browse
    };
    const Case cases[] = {
        {roster::MODROAD, "", "Browseroadname"},  // a new model's blank field
        {roster::MODROAD, "up", ""},              // found whatever the case
        {roster::MODROAD, "XYZ", "Browseroadname"},
        {roster::CATEGORY, "BOXCAR", ""},
        {roster::CATEGORY, "FLATCAR", "Browserrcat"},
        {roster::MODSCALE, "HO", ""},
        {roster::MODSCALE, "O", "Browsescales"},
        {roster::PROROAD, "UP", ""},
        {roster::PROROAD, "", "Browseroadname"},
        {roster::MODMODEL, "", ""},  // not a lookup field
    };
    for (const Case& c : cases) {
        // The value goes straight into the form's buffer, as if typed, and the check on entering
        // the field looks it up there.
        record().setString(c.field, c.typed);
        EXPECT_EQ(form.onLookupFieldEntered(c.field), c.browse) << c.field << " " << c.typed;
    }
}

TEST_F(ModelFormTest, ALookupTakesTheChosenValueAndACancelledOneLeavesTheFieldAsTyped) {
    station.addRailroad("Union Pacific", "UP");
    station.addRailroad("Western Pacific", "WP");
    FormEngine& form = insert();
    DataFile& railroads = sharedSlot(FileId::Roadname).file;

    record().setString(roster::MODROAD, "WX");
    ASSERT_EQ(form.onLookupFieldEntered(roster::MODROAD), "Browseroadname");
    EXPECT_EQ(railroads.record().trimmed(roadname::RPTMARK), "WX")
        << "the browse opens positioned on the typed value";
    // Moving the highlight changes the shared Roadname record even if nothing is selected, so the
    // form may take the value only on a completed answer.
    railroads.record().setString(roadname::RPTMARK, "WP");  // highlighted, then Exit
    EXPECT_EQ(form.onLookupReturned(roster::MODROAD, ResponseCancelled),
              (FormReaction{.redisplay = true}));
    EXPECT_EQ(record().trimmed(roster::MODROAD), "WX");

    // The button calls the browse even for a value that exists.
    record().setString(roster::PROROAD, "UP");
    EXPECT_EQ(form.onLookupButton(roster::PROROAD), "Browseroadname");
    EXPECT_EQ(railroads.record().trimmed(roadname::RPTMARK), "UP");
    railroads.record().setString(roadname::RPTMARK, "WP");  // selected
    // Completed copies RPTMARK from the shared record into the field, so the typed UP becomes WP.
    form.onLookupReturned(roster::PROROAD, ResponseCompleted);
    EXPECT_EQ(record().trimmed(roster::PROROAD), "WP");
    EXPECT_EQ(form.response(), ResponseCancelled) << "a lookup's answer is not the form's";
}

}  // namespace
}  // namespace velmora::forms
