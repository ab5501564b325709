// A station killed in the middle of a cascade on the server: the change of a scale and the
// rewrite of every model that uses it are one transaction, so another station sees the roster
// all old after the kill, and the same change made again afterwards lands whole (the killed
// station left no lock behind).

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "data/file_opening.h"
#include "data/store.h"
#include "forms/integrity.h"
#include "support/scripted_message_boxes.h"
#include "support/server_schema.h"

using namespace velmora;
using namespace velmora::data;

namespace {

constexpr int Models = 2000;
constexpr int SleepAtRow = Models / 2;

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// How many models use each scale, and the scales there are, as another station reads them.
std::map<std::string, int> scalesInUse(const ServerHome& home) {
    Store store(home);
    DataFile roster(FileId::Roster, store);
    std::map<std::string, int> used;
    EXPECT_EQ(roster.open(), NoError);
    roster.setPhysicalOrder();
    while (roster.next() == NoError) ++used[trimmed(roster.record().utf8(roster::MODSCALE))];
    return used;
}

std::string scaleRecords(const ServerHome& home) {
    Store store(home);
    DataFile scales(FileId::Scales, store);
    EXPECT_EQ(scales.open(), NoError);
    scales.setPhysicalOrder();
    std::string all;
    while (scales.next() == NoError) all += trimmed(scales.record().utf8(scales::SCALE)) + ";";
    return all;
}

// The form's save of the scale "HO" renamed "S", as a station's program makes it.
int renameScale() {
    FileSlot& slot = sharedSlot(FileId::Scales);
    useFile(slot);
    const forms::Relation relation = *forms::relationOf(FileId::Scales);
    slot.file.record().clear();
    slot.file.record().setString(relation.parentField, "HO");
    slot.file.watch();
    int result = slot.file.get(relation.parentKey);
    if (result == NoError) {
        forms::OldKeyValues old;
        forms::SnapshotOldKey(slot.file, old);
        slot.file.record().setString(scales::SCALE, "S");
        result = forms::IntegrityUpdate(slot.file, old);
    }
    releaseFile(slot);
    return result;
}

}  // namespace

TEST(CascadeOnServer, AStationKilledMidCascadeLeavesAllOldAndTheNextTryWritesAllNew) {
    test::ServerSchema schema;
    const ServerHome home{schema.conninfo(), schema.name()};
    {
        Store store(home);
        DataFile scales(FileId::Scales, store);
        DataFile roster(FileId::Roster, store);
        ASSERT_EQ(scales.create(), NoError) << lastError().text;
        ASSERT_EQ(roster.create(), NoError) << lastError().text;
        ASSERT_EQ(scales.open(), NoError);
        scales.record().clear();
        scales.record().setString(scales::SCALE, "HO");
        ASSERT_EQ(scales.add(), NoError);
        ASSERT_EQ(roster.open(), NoError);
        for (int n = 1; n <= Models; ++n) {
            Record& r = roster.record();
            r.clear();
            r.setDecimal(roster::RECORDNUMBER, Decimal(n, 0));
            r.setString(roster::MODROAD, "UP");
            r.setDecimal(roster::MODNUMBER, Decimal(n, 0));
            r.setString(roster::MODSCALE, "HO");
            ASSERT_EQ(roster.add(), NoError) << lastError().text;
        }
    }
    // The server holds the station half way through the models it rewrites, long enough to
    // be killed there; the count survives the roll-back, so only the first try is held.
    const std::string s = schema.name();
    ASSERT_TRUE(test::execOnTestServer(
        "CREATE SEQUENCE " + s + ".rewritten; CREATE FUNCTION " + s +
        ".hold() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF nextval('" + s +
        ".rewritten') = " + std::to_string(SleepAtRow) +
        " THEN PERFORM pg_sleep(2); END IF; RETURN new; END $$; CREATE TRIGGER hold BEFORE "
        "UPDATE ON " +
        s + ".roster FOR EACH ROW EXECUTE FUNCTION " + s + ".hold()"));

    const std::string station = "velmora_killed_" + s;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store::setServer({home.conninfo + " application_name=" + station, home.schema});
        test::ScriptedMessageBoxes boxes;
        renameScale();
        _exit(0);
    }
    ASSERT_TRUE(test::killWhileHeldOnTestServer(child, station));
    ASSERT_GE(std::stoi(test::queryOnTestServer("SELECT last_value FROM " + s + ".rewritten")),
              SleepAtRow);

    EXPECT_EQ(scaleRecords(home), "HO;");
    EXPECT_EQ(scalesInUse(home), (std::map<std::string, int>{{"HO", Models}}));

    Store::setServer(home);
    test::ScriptedMessageBoxes boxes;
    EXPECT_EQ(renameScale(), forms::IntegrityDone);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(scaleRecords(home), "S;");
    EXPECT_EQ(scalesInUse(home), (std::map<std::string, int>{{"S", Models}}));
}
