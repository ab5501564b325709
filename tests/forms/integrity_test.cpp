// Referential integrity over real data files: cascades, refused deletes, records changed by
// another station and locks held by one.

#include "forms/integrity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/store_photos.h"
#include "data/warnings.h"
#include "forms_fixture.h"
#include "support/lock_holder.h"

// Checks what a change or delete of a lookup record does to the models that refer to it: a new key
// value is carried into them, a value in use cannot be deleted, and a failure leaves both files as
// they were. openForForm brings the shared file instance into the state a form works from; a test
// then edits the buffer, calls IntegrityUpdate or IntegrityDelete and reads the outcome through
// Station's separate connection. Triggers, a lock holder and forked children supply the failures.
// Triggers go in after the seeding, since they act on tables that must already exist.
VELMORA_FORMS_STORE_DIRECTORY();

namespace velmora::forms {
namespace {

using namespace data;
using Strings = std::vector<std::string>;
using test::Model;
using test::Station;

// Makes every rewrite of the given model (or of any model, for 0) fail.
void refuseModelWrites(int recordNumber) {
    // A PostgreSQL trigger has to call a function, so one is created in the test's own schema
    // first. RAISE without a level is an exception, which fails the update.
    if (test::formsOnServer) {
        const std::string schema = test::formsServerSchema().name();
        // For 3 the clause reads WHEN (old.recordnumber = 3) and only that row is refused; for 0
        // it is empty and the trigger fires for each updated row.
        std::string when = recordNumber
                               ? " WHEN (old.recordnumber = " + std::to_string(recordNumber) + ")"
                               : std::string();
        ASSERT_TRUE(test::execOnTestServer(
            "CREATE FUNCTION " + schema +
            ".refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE 'refused'; END $$; "
            "CREATE TRIGGER refuse BEFORE UPDATE ON " +
            schema + ".roster FOR EACH ROW" + when + " EXECUTE FUNCTION " + schema + ".refuse()"));
        return;
    }
    // The same condition for SQLite, where the trigger body raises the error itself. ABORT undoes
    // just the failing statement and leaves the transaction open, so earlier writes disappear only
    // if the code under test rolls back.
    std::string when = recordNumber ? " WHEN old.\"RECORDNUMBER\" = " + std::to_string(recordNumber)
                                    : std::string();
    test::execOn(FileId::Roster, "CREATE TRIGGER refuse BEFORE UPDATE ON records" + when +
                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

// Removes what refuseModelWrites installed. On the server the function stays behind, unused, until
// SetUp drops the schema for the next test.
void allowModelWrites() {
    if (test::formsOnServer) {
        ASSERT_TRUE(test::execOnTestServer("DROP TRIGGER refuse ON " +
                                           test::formsServerSchema().name() + ".roster"));
        return;
    }
    test::execOn(FileId::Roster, "DROP TRIGGER refuse");
}

// Makes every delete of a model fail, after the model's other writes.
void refuseModelDeletes() {
    if (test::formsOnServer) {
        const std::string schema = test::formsServerSchema().name();
        // OR REPLACE matters because allowModelDeletes drops the trigger but not the function, so
        // the function may exist already when this is called again.
        ASSERT_TRUE(test::execOnTestServer(
            "CREATE OR REPLACE FUNCTION " + schema +
            ".refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE 'refused'; END "
            "$$; CREATE TRIGGER refuse_delete BEFORE DELETE ON " +
            schema + ".roster FOR EACH ROW EXECUTE FUNCTION " + schema + ".refuse_delete()"));
        return;
    }
    // In the folder store this trigger shares the name refuse with the one from refuseModelWrites,
    // so the two cannot be in place at the same time.
    test::execOn(FileId::Roster,
                 "CREATE TRIGGER refuse BEFORE DELETE ON records BEGIN SELECT RAISE(ABORT, "
                 "'refused'); END");
}

void allowModelDeletes() {
    if (test::formsOnServer) {
        const std::string schema = test::formsServerSchema().name();
        ASSERT_TRUE(test::execOnTestServer("DROP TRIGGER refuse_delete ON " + schema + ".roster"));
        return;
    }
    test::execOn(FileId::Roster, "DROP TRIGGER refuse");
}

// Keeps the slots a test has opened and the old key values its form would hold, and gives the
// slots back after the test.
class Integrity : public test::FormsTest {
  protected:
    // The parent's record as a browse hands it to its form: the shared instance opened, the
    // record read by its key field with watch on, and the form's old key value taken.
    DataFile& openForForm(FileId id, const std::string& keyValue) {
        FileSlot& slot = sharedSlot(id);
        useFile(slot);
        // Noted right after opening, so that TearDown releases the slot even when a later step of
        // the test fails.
        opened_.push_back(&slot);
        // The file must be one that models refer to. The tests on Rruser and Roster open and
        // release their slots by hand instead.
        const Relation relation = *relationOf(id);
        slot.file.record().clear();
        slot.file.record().setString(relation.parentField, keyValue);
        // Set before the read, so that the record is read under watch and a later save can tell
        // whether another station has changed it.
        slot.file.watch();
        EXPECT_EQ(slot.file.get(relation.parentKey), 0) << keyValue;
        // Taken after the read and before the test edits the buffer. The cascade needs the stored
        // value, for instance HO, to find the models once the buffer says S.
        SnapshotOldKey(slot.file, old);
        return slot.file;
    }
    void TearDown() override {
        // Has to come before the base TearDown, which expects each use count to be 0 and the files
        // closed.
        for (FileSlot* slot : opened_) releaseFile(*slot);
        test::FormsTest::TearDown();
    }

    Strings modelField(int field) { return station.values(FileId::Roster, field); }
    const MessageBox& onlyBox() {
        // Records a failure unless exactly one box was shown. It does not end the test, so the
        // function still has to return something usable.
        EXPECT_EQ(boxes.shown().size(), 1u);
        // Static, because a reference to it is returned; it takes the place of a front() on an
        // empty list, which would be undefined.
        static const MessageBox none;
        return boxes.shown().empty() ? none : boxes.shown().front();
    }

    Station station;
    OldKeyValues old;
    std::vector<FileSlot*> opened_;
};

TEST(SameReference, IgnoresLetterCaseAndTrailingBlanksOnly) {
    // Trailing blanks have to be ignored because fields are padded to their full width: a stored
    // HO reads as HO and two blanks.
    EXPECT_TRUE(sameReference("HO  ", "ho"));
    EXPECT_TRUE(sameReference("Boxcar", "BOXCAR    "));
    EXPECT_FALSE(sameReference(" HO", "HO"));
    EXPECT_FALSE(sameReference("HOn3", "HO"));
    EXPECT_FALSE(sameReference("\xC9", "\xE9")) << "only the letters A to Z fold, as in the keys";
}

TEST_F(Integrity, SnapshotTakesTheKeyFieldOfEachLookupFile) {
    // These files are not opened: the snapshot reads only the record buffer, so filling the buffer
    // is enough.
    DataFile roads(FileId::Roadname);
    roads.record().setString(roadname::ROADNAMES, "Union Pacific");
    roads.record().setString(roadname::RPTMARK, "UP");
    DataFile scales(FileId::Scales);
    scales.record().setString(scales::SCALE, "HO");
    SnapshotOldKey(roads, old);
    SnapshotOldKey(scales, old);
    // The snapshot keeps the padding: UP fills six characters and HO four.
    EXPECT_EQ(old.OldRptmark, "UP    ");
    EXPECT_EQ(old.OldScale, "HO  ");
    // No category file was passed in, so this value is still its initial 30 blanks; a snapshot
    // touches only the value of its own file.
    EXPECT_EQ(old.OldCategory, std::string(30, ' '));
}

TEST_F(Integrity, ChangedScaleRewritesExactlyTheModelsThatUsedIt) {
    station.addScale("HO");
    station.addScale("N");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    station.addModel({2, "UP", "BOXCAR", "N"});
    station.addModel({3, "SP", "TANK CAR", "HO"});
    // HOn3 begins with HO, so a search by prefix would wrongly rewrite this model too.
    station.addModel({4, "UP", "BOXCAR", "HOn3"});
    station.addModel({5, "ATSF", "CABOOSE", "HO"});

    DataFile& scales = openForForm(FileId::Scales, "HO");
    scales.record().setString(scales::SCALE, "S");
    EXPECT_EQ(IntegrityUpdate(scales, old), IntegrityDone);

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"S", "N"}));
    // Models 1, 3 and 5 change, while 2 and 4 keep their own scales.
    EXPECT_EQ(modelField(roster::MODSCALE), (Strings{"S", "N", "S", "HOn3", "S"}));
    // The rewrite reads and puts back whole records, so a field with no part in the change is
    // checked as well.
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"UP", "UP", "SP", "UP", "ATSF"}));
}

TEST_F(Integrity, FailedRewriteOfTheSecondModelLeavesEverythingAsItWas) {
    station.addScale("HO");
    // In the order of the scale key the models come 1, 3, 5.
    station.addModel({1, "A", "BOXCAR", "HO"});
    station.addModel({3, "B", "BOXCAR", "HO"});
    station.addModel({5, "C", "BOXCAR", "HO"});
    // Refusing the middle one matters: model 1 has been rewritten by then and must be put back,
    // and model 5 has not been reached yet.
    refuseModelWrites(3);

    DataFile& scales = openForForm(FileId::Scales, "HO");
    scales.record().setString(scales::SCALE, "S");
    EXPECT_EQ(IntegrityUpdate(scales, old), IntegrityFailed);

    EXPECT_EQ(onlyBox().caption, "Update Operation Error");
    // The message names the file whose write failed, which is the models' file and not the scales
    // file the user was saving.
    EXPECT_TRUE(onlyBox().text.ends_with("Probable Cause: roster.")) << onlyBox().text;
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"HO"}));
    EXPECT_EQ(modelField(roster::MODSCALE), (Strings{"HO", "HO", "HO"}));
    // A transaction left open here would get in the way of the next save.
    EXPECT_FALSE(Store::instance().inTransaction());

    // Trying again once the obstacle is gone saves it all: the failed try left the scale's
    // watch as it was.
    allowModelWrites();
    boxes.clear();
    // Nothing is read again before this call. The buffer still says S and the old key still says
    // HO, so the same three models are found.
    EXPECT_EQ(IntegrityUpdate(scales, old), IntegrityDone);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"S"}));
    EXPECT_EQ(modelField(roster::MODSCALE), (Strings{"S", "S", "S"}));
}

TEST_F(Integrity, ChangedRailroadNameAloneWritesNoModel) {
    station.addRailroad("Union Pacific", "UP");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    refuseModelWrites(0);  // any rewrite of a model would fail the save

    // The marks stay UP, so old and new key are equal and there is nothing to carry over; a
    // cascade run regardless would hit the trigger and fail.
    DataFile& roads = openForForm(FileId::Roadname, "UP");
    roads.record().setString(roadname::ROADNAMES, "Union Pacific Railroad");
    EXPECT_EQ(IntegrityUpdate(roads, old), IntegrityDone);

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(station.values(FileId::Roadname, roadname::ROADNAMES),
              (Strings{"Union Pacific Railroad"}));
}

TEST_F(Integrity, CascadeCarriesReferencesThatDifferOnlyInCase) {
    station.addRailroad("Union Pacific", "UP");
    // In the marks key the three come in road-number order, the lower-case one in the middle.
    station.addModel({1, "UP", "BOXCAR", "HO", "", 100});
    station.addModel({2, "up", "BOXCAR", "HO", "", 200});
    station.addModel({3, "UP", "BOXCAR", "HO", "", 300});
    station.addModel({4, "UPX", "BOXCAR", "HO", "", 50});
    // Refers to UP as its prototype railroad only, and its own railroad is another one.
    station.addModel({5, "SP", "BOXCAR", "HO", "UP", 400});

    DataFile& roads = openForForm(FileId::Roadname, "UP");
    roads.record().setString(roadname::RPTMARK, "UPRR");
    EXPECT_EQ(IntegrityUpdate(roads, old), IntegrityDone);

    // Model 2 follows although it was stored as up. A walk through the key that stopped at the
    // first different spelling would leave model 3 at UP. UPX shares the beginning but is another
    // railroad.
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"UPRR", "UPRR", "UPRR", "UPX", "SP"}));
    EXPECT_EQ(modelField(roster::PROROAD), (Strings{"", "", "", "", "UP"}))
        << "the prototype railroad is no reference";
}

TEST_F(Integrity, ReferenceThatDiffersOnlyInCaseBlocksTheDelete) {
    station.addCategory("BOXCAR");
    // The variant comes first in the category key, the exact one after it.
    station.addModel({1, "A", "boxcar", "HO"});
    station.addModel({2, "B", "BOXCAR", "HO"});

    DataFile& categories = openForForm(FileId::Rrcat, "BOXCAR");
    // An exact comparison with just the first entry found would see boxcar, take the value for
    // unused and delete a category that model 2 needs.
    EXPECT_EQ(IntegrityDelete(categories), IntegrityFailed);
    EXPECT_EQ(station.values(FileId::Rrcat, rrcat::CATEGORY), (Strings{"BOXCAR"}));
}

// Deleting each kind of lookup value: refused while a model uses it, done otherwise.
struct DeleteCase {
    FileId parent;
    // Fields in their order in the record, starting with field 0, as Station's add expects them.
    std::vector<std::string> parentRecord;
    // Serves both as field number and as index into parentRecord.
    int keyField;
    Model user;  // a model that uses the value
};

class IntegrityDeleteOf : public Integrity, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(IntegrityDeleteOf, IsRefusedWhileAModelUsesTheValue) {
    const DeleteCase& c = GetParam();
    station.add(c.parent, c.parentRecord);
    station.addModel(c.user);
    // For the railroad case this picks UP, the second of its two fields, and for the other two the
    // single field.
    const std::string value = c.parentRecord[c.keyField];

    DataFile& parent = openForForm(c.parent, value);
    EXPECT_EQ(IntegrityDelete(parent), IntegrityFailed);
    EXPECT_EQ(onlyBox().caption, "Referential Integrity Delete Error");
    EXPECT_EQ(onlyBox().text,
              "This record is referenced from the file roster.  This record cannot be deleted "
              "while these references exist.");
    EXPECT_EQ(station.values(c.parent, c.keyField), (Strings{value}));
    // The refusal has to end the transaction it was found in, or the next operation would start
    // inside it.
    EXPECT_FALSE(Store::instance().inTransaction());
}

TEST_P(IntegrityDeleteOf, DeletesAValueNoModelUses) {
    const DeleteCase& c = GetParam();
    station.add(c.parent, c.parentRecord);
    // Fills each field of a second parent record with ZZZ: two for a railroad, one for a category
    // or scale.
    station.add(c.parent, Strings(c.parentRecord.size(), "ZZZ"));  // next in the key
    Model other = c.user;
    // The model now uses only ZZZ values. A search for UP that lands on the next higher key meets
    // this model and must see that it belongs to another value.
    other.road = other.category = other.scale = "ZZZ";
    station.addModel(other);
    const std::string value = c.parentRecord[c.keyField];

    DataFile& parent = openForForm(c.parent, value);
    EXPECT_EQ(IntegrityDelete(parent), IntegrityDone);
    EXPECT_TRUE(boxes.shown().empty());
    // Only the record asked for is gone; its neighbour in the key is still there.
    EXPECT_EQ(station.values(c.parent, c.keyField), (Strings{"ZZZ"}));
}

// Two test bodies and three kinds of lookup value make six tests, each named after the parent
// file's label.
INSTANTIATE_TEST_SUITE_P(
    Lookups, IntegrityDeleteOf,
    ::testing::Values(DeleteCase{FileId::Roadname,
                                 {"Union Pacific", "UP"},
                                 roadname::RPTMARK,
                                 {1, "UP", "BOXCAR", "HO"}},
                      DeleteCase{
                          FileId::Rrcat, {"BOXCAR"}, rrcat::CATEGORY, {1, "UP", "BOXCAR", "HO"}},
                      DeleteCase{FileId::Scales, {"HO"}, scales::SCALE, {1, "UP", "BOXCAR", "HO"}}),
    [](const auto& info) { return std::string(fileDef(info.param.parent).label); });

TEST_F(Integrity, RailroadUsedOnlyAsAPrototypeCanBeDeleted) {
    station.addRailroad("Southern Pacific", "SP");
    // The last value is the prototype railroad; the model's own railroad is UP.
    station.addModel({1, "UP", "BOXCAR", "HO", "SP"});
    DataFile& roads = openForForm(FileId::Roadname, "SP");
    // Prototype railroads are not followed, so the model goes on naming SP although that railroad
    // is gone.
    EXPECT_EQ(IntegrityDelete(roads), IntegrityDone);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(station.values(FileId::Roadname, roadname::RPTMARK).empty());
}

TEST_F(Integrity, DeleteOfARecordAnotherStationRemovedIsReported) {
    station.addScale("HO");
    // Read before the child removes the record, so the shared instance still holds it in its
    // buffer when the delete is tried.
    DataFile& scales = openForForm(FileId::Scales, "HO");
    ASSERT_EQ(test::inChild([] {
                  Station other;
                  DataFile& f = other.file(FileId::Scales);
                  f.setPhysicalOrder();
                  // Exit code 0 needs both the read and the removal to succeed; otherwise the
                  // parent stops at its assertion.
                  return f.next() == 0 && f.remove() == 0 ? 0 : 1;
              }),
              0);
    // No model uses HO, so the reference check passes and the failure comes from the delete
    // itself.
    EXPECT_EQ(IntegrityDelete(scales), IntegrityFailed);
    EXPECT_EQ(onlyBox().caption, "Delete Operation Error");
    EXPECT_EQ(onlyBox().text,
              "An error (Record Not Found (35)) was experienced when attempting to delete a "
              "record from the file scales.");
}

TEST_F(Integrity, RecordChangedByAnotherStationIsNotWrittenAndItsVersionIsShown) {
    station.addRailroad("Union Pacific", "UP");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    DataFile& roads = openForForm(FileId::Roadname, "UP");
    // Another process with its own connection makes the change, so the parent can notice it only
    // by way of the stored record.
    ASSERT_EQ(test::inChild([] {
                  Station other;
                  DataFile& f = other.file(FileId::Roadname);
                  f.setPhysicalOrder();
                  if (f.next() != 0)
                      return 1;
                  f.record().setString(roadname::ROADNAMES, "Union Pacific System");
                  return f.put();
              }),
              0);
    // The user changes both fields, the one the other station touched and one it did not, to show
    // that the save is refused as a whole.
    roads.record().setString(roadname::ROADNAMES, "My Union Pacific");
    roads.record().setString(roadname::RPTMARK, "MYUP");

    EXPECT_EQ(IntegrityUpdate(roads, old), IntegrityChangedElsewhere);
    EXPECT_EQ(onlyBox().caption, "Record Was Not Updated");
    EXPECT_EQ(onlyBox().text,
              "This record was changed by another station. Those changes will now be displayed. "
              "Use the Ditto Button or Ctrl+' to recall your changes.");
    // The buffer now holds the stored version in both fields; bringing the user's values back is
    // left to the form's recall.
    EXPECT_EQ(roads.record().trimmed(roadname::ROADNAMES), "Union Pacific System");
    EXPECT_EQ(roads.record().trimmed(roadname::RPTMARK), "UP");
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), (Strings{"UP"}));
    // The new marks were not carried into the model either, as the conflict stops the cascade
    // along with the write.
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"UP"}));

    // The other station's version was read under watch: saving over it now succeeds.
    roads.record().setString(roadname::RPTMARK, "MYUP");
    // The old key still says UP, which is right because the other station changed only the name;
    // the cascade therefore finds the model.
    EXPECT_EQ(IntegrityUpdate(roads, old), IntegrityDone);
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"MYUP"}));
}

TEST_F(Integrity, UserRecordChangedByAnotherStationGivesTwoAsWell) {
    station.add(FileId::Rruser, {"J. Collector", "1 Main St", "Springfield"});
    data::ThreadFiles files;
    // The user file comes from a ThreadFiles object rather than from the shared slots, and no
    // model refers to it, so openForForm does not serve here.
    FileSlot& user = files.rruser();
    useFile(user);
    user.file.watch();
    ASSERT_EQ(user.file.getByNumber(1), 0);
    ASSERT_EQ(test::inChild([] {
                  Station other;
                  DataFile& f = other.file(FileId::Rruser);
                  // Record 1 is the one the parent holds, so both stations work on the same user.
                  if (f.getByNumber(1) != 0)
                      return 1;
                  f.record().setString(rruser::ADDRESS, "2 Elm St");
                  return f.put();
              }),
              0);
    user.file.record().setString(rruser::USERNAME, "Jane Collector");
    EXPECT_EQ(IntegrityUpdate(user.file, old), IntegrityChangedElsewhere);
    EXPECT_EQ(user.file.record().trimmed(rruser::ADDRESS), "2 Elm St");
    // The typed name has been replaced as well, although the other station changed only the
    // address.
    EXPECT_EQ(user.file.record().trimmed(rruser::USERNAME), "J. Collector");

    // Typed again because the refused save put the stored name back into the buffer.
    user.file.record().setString(rruser::USERNAME, "Jane Collector");
    EXPECT_EQ(IntegrityUpdate(user.file, old), IntegrityDone);
    EXPECT_EQ(station.values(FileId::Rruser, rruser::USERNAME), (Strings{"Jane Collector"}));
    // Released by hand, as this slot is not in opened_ and TearDown would not know of it.
    releaseFile(user);
}

using velmora::test::RosterLockHolder;

TEST_F(Integrity, LockHeldByAnotherStationStopsAnUpdateBeforeAnythingIsWritten) {
    station.addRailroad("Union Pacific", "UP");
    station.addModel({1, "UP", "BOXCAR", "HO"});
    DataFile& roads = openForForm(FileId::Roadname, "UP");
    roads.record().setString(roadname::RPTMARK, "UPRR");
    {
        RosterLockHolder holder;
        // Without this check a holder that failed to get its lock would make the test fail further
        // down for a misleading reason.
        ASSERT_TRUE(holder.locked());
        // The update needs the models' file for its cascade, so it fails while the transaction is
        // being framed, before the railroad is written.
        EXPECT_EQ(IntegrityUpdate(roads, old), IntegrityFailed);
    }
    EXPECT_EQ(onlyBox().caption, "Transaction Framing Error");
    EXPECT_EQ(onlyBox().text,
              "Error: (Unable To Log Transaction (48)) attempting to frame the UPDATE transaction "
              "on roadname.  Update transaction cancelled.");
    // Neither side has changed: the railroad keeps its marks and the model its reference.
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), (Strings{"UP"}));
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"UP"}));
}

TEST_F(Integrity, LockHeldByAnotherStationStopsADelete) {
    // No model uses N, so the delete would go through without the lock; the refusal below comes
    // from the lock alone.
    station.addScale("N");
    DataFile& scales = openForForm(FileId::Scales, "N");
    {
        RosterLockHolder holder;
        ASSERT_TRUE(holder.locked());
        EXPECT_EQ(IntegrityDelete(scales), IntegrityFailed);
    }
    EXPECT_EQ(onlyBox().caption, "Transaction Framing Error");
    EXPECT_EQ(onlyBox().text,
              "Error: (Unable To Log Transaction (48)) attempting to frame the DELETE transaction "
              "on scales.  Delete transaction cancelled.");
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), (Strings{"N"}));
}

TEST_F(Integrity, ModelsAreWrittenAndDeletedWithoutLookingAtOtherFiles) {
    // None of these railroads, categories or scales exists in a lookup file, yet the update and
    // the delete below succeed.
    station.addModel({1, "UP", "BOXCAR", "HO"});
    station.addModel({2, "SP", "BOXCAR", "HO"});
    FileSlot& models = sharedSlot(FileId::Roster);
    useFile(models);
    // The record number goes into the buffer first because get looks up the key value found there.
    models.file.record().setDecimal(roster::RECORDNUMBER, Decimal(2, 0));
    models.file.watch();
    ASSERT_EQ(models.file.get(roster::AUTONUMBER), 0);
    models.file.record().setString(roster::MODSCALE, "N");
    EXPECT_EQ(IntegrityUpdate(models.file, old, models), IntegrityDone);
    // Model 1 keeps HO: a change to one model is not carried to others that share its old scale.
    EXPECT_EQ(modelField(roster::MODSCALE), (Strings{"HO", "N"}));

    // Picks the other model, to show that a delete removes just the record read.
    models.file.record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    ASSERT_EQ(models.file.get(roster::AUTONUMBER), 0);
    EXPECT_EQ(IntegrityDelete(models.file, models), IntegrityDone);
    EXPECT_EQ(modelField(roster::MODROAD), (Strings{"SP"}));
    EXPECT_TRUE(boxes.shown().empty());
    // Opened directly and not through openForForm, so it has to be released here; TearDown checks
    // the use count of the models' file.
    releaseFile(models);
}

// A model's photos go with it when the form deletes it, and stay when the delete fails.
TEST_F(Integrity, DeletingAModelDeletesItsPhotosWithIt) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    station.addModel({2, "SP", "BOXCAR", "HO"});
    DataFile& theirs = station.file(FileId::Roster);
    for (int64_t model : {1, 2}) {
        // The photos are written for the record that is current in this file, so each model is
        // read first.
        ASSERT_EQ(theirs.getByNumber(model), 0);
        PhotoChanges change;
        // Two identical photos for each model; only their number is checked later.
        change.added.resize(2, NewPhoto{"JPEG", 10, 10, "", "t", "photo"});
        ASSERT_EQ(writePhotos(theirs, change), 0);
    }
    // Counts through the station's connection, so the numbers show what is stored and not what the
    // shared instance believes.
    auto photos = [&](int64_t model) {
        std::vector<PhotoInfo> list;
        EXPECT_EQ(listPhotos(theirs, model, &list), 0);
        return list.size();
    };
    FileSlot& models = sharedSlot(FileId::Roster);
    useFile(models);
    models.file.record().setDecimal(roster::RECORDNUMBER, Decimal(1, 0));
    models.file.watch();
    ASSERT_EQ(models.file.get(roster::AUTONUMBER), 0);
    // Installed after the photos are written, so that the failure strikes the delete of the model
    // itself.
    refuseModelDeletes();
    EXPECT_EQ(IntegrityDelete(models.file, models), IntegrityFailed);
    // Both photos are still there. Had they been removed ahead of the refused delete without a
    // rollback, this would be 0.
    EXPECT_EQ(photos(1), 2u);
    allowModelDeletes();
    boxes.clear();
    // The failed try left the buffer on model 1, so the delete can be repeated without reading the
    // record again.
    EXPECT_EQ(IntegrityDelete(models.file, models), IntegrityDone);
    EXPECT_EQ(photos(1), 0u);
    // The other model's photos are untouched, so photos are removed by model and not wholesale.
    EXPECT_EQ(photos(2), 2u);
    releaseFile(models);
}

}  // namespace
}  // namespace velmora::forms
