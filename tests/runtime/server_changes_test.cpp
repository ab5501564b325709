// Another station's change to a roster on the server reaches the program's windows without
// their asking: the notification names the file.

#include "runtime/server_changes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/store.h"
#include "support/qt_application.h"
#include "support/server_schema.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::runtime {
namespace {

using namespace data;

TEST(ServerChanges, AnotherStationsWriteNamesItsFileAndOurOwnDoesNot) {
    test::ServerSchema schema;
    Store::setServer({schema.conninfo(), schema.name()});
    DataFile ours(FileId::Scales, Store::instance());
    ASSERT_EQ(ours.create(), 0) << lastError().text;
    ASSERT_EQ(ours.open(), 0);
    ours.record().setString(scales::SCALE, "HO");
    ASSERT_EQ(ours.add(), 0);  // our own: told to nobody

    QSignalSpy told(&ServerChanges::instance(), &ServerChanges::changed);
    {
        Store other(ServerHome{schema.conninfo(), schema.name()});
        DataFile theirs(FileId::Scales, other);
        ASSERT_EQ(theirs.open(), 0);
        theirs.record().setString(scales::SCALE, "N");
        ASSERT_EQ(theirs.add(), 0);
    }
    ASSERT_TRUE(told.wait(10000)) << "no notification arrived";
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.takeFirst().at(0).value<QList<int>>(),
              QList<int>{static_cast<int>(FileId::Scales)});
    ours.close();
}

}  // namespace
}  // namespace velmora::runtime
