// The models' photos in the roster's file, against real files in a temporary directory.

#include "data/store_photos.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_station.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::execOnTestServer;
using velmora::test::queryOnTestServer;
using velmora::test::ServerSchema;
using velmora::test::TempDir;

namespace {

NewPhoto photo(const std::string& name, int width = 640, int height = 480) {
    NewPhoto p;
    p.format = "JPEG";
    p.width = width;
    p.height = height;
    p.thumbnail = "thumbnail of " + name;
    p.bytes = "bytes of " + name + "|" + std::string(5000, 'x');  // beyond a page
    return p;
}

// A table of SQL on a file through a connection of its own, as another tool would run it.
int64_t sqlNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

void sqlRun(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

using velmora::test::inChild;

enum class Home { Folder, Server };

// The roster in a data folder or, for the tests that hold for both homes, in a schema of its own
// on the test server.
class StorePhotosTest : public ::testing::TestWithParam<Home> {
  protected:
    TempDir dir;
    std::unique_ptr<ServerSchema> server_ =
        GetParam() == Home::Server ? std::make_unique<ServerSchema>() : nullptr;
    std::unique_ptr<Store> own_ = anotherStation();
    Store& store = *own_;
    DataFile roster{FileId::Roster, store};

    void SetUp() override {
        ASSERT_EQ(roster.create(), NoError) << lastError().text;
        ASSERT_EQ(roster.open(), NoError) << lastError().text;
    }

    bool onServer() const { return server_ != nullptr; }
    // A store of its own on the same home, as another station (or a child process) has.
    std::unique_ptr<Store> anotherStation() const {
        return server_ ? std::make_unique<Store>(ServerHome{server_->conninfo(), server_->name()})
                       : std::make_unique<Store>(dir.path());
    }
    std::string path() const { return dir.file("ROSTER.vdb"); }

    // The photos held, counted round the store as another tool would.
    int64_t photosHeld() const {
        if (!onServer())
            return sqlNumber(path(), "SELECT count(*) FROM x_photos");
        return std::stoll(
            queryOnTestServer("SELECT count(*) FROM " + server_->name() + ".x_photos"));
    }
    // Every model deleted by plain SQL, round the store.
    void deleteEveryModelRoundTheStore() const {
        if (onServer())
            EXPECT_TRUE(execOnTestServer("DELETE FROM " + server_->name() + ".roster"));
        else
            sqlRun(path(), "DELETE FROM records");
    }

    // Adds a model and leaves it the current record; gives its record number.
    int64_t addModel(int number) {
        roster.record().clear();
        roster.record().setDecimal(roster::RECORDNUMBER, Decimal(number, 0));
        roster.record().setString(roster::MODROAD, "UP");
        EXPECT_EQ(roster.add(), NoError);
        return roster.recordNumber();
    }

    // The model's photos as "bytes-name@place" in their order, read back through the store.
    std::vector<std::string> photosOf(DataFile& file, int64_t model) {
        std::vector<PhotoInfo> list;
        EXPECT_EQ(listPhotos(file, model, &list), NoError);
        std::vector<std::string> out;
        for (const PhotoInfo& p : list) {
            std::string bytes;
            EXPECT_EQ(readPhoto(file, p.id, &bytes), NoError);
            out.push_back(bytes.substr(9, bytes.find('|') - 9) + "@" + std::to_string(p.place));
        }
        return out;
    }
    std::vector<std::string> photosOf(int64_t model) { return photosOf(roster, model); }

    static std::vector<int64_t> idsOfIn(DataFile& file, int64_t model) {
        std::vector<PhotoInfo> list;
        listPhotos(file, model, &list);
        std::vector<int64_t> ids;
        for (const PhotoInfo& p : list) ids.push_back(p.id);
        return ids;
    }
    std::vector<int64_t> idsOf(int64_t model) { return idsOfIn(roster, model); }

    int add(std::vector<NewPhoto> photos) {
        PhotoChanges c;
        c.added = std::move(photos);
        return writePhotos(roster, c);
    }
};

INSTANTIATE_TEST_SUITE_P(Homes, StorePhotosTest, ::testing::Values(Home::Folder, Home::Server),
                         [](const ::testing::TestParamInfo<Home>& info) {
                             return info.param == Home::Folder ? "Folder" : "Server";
                         });

// What is about the folder's file alone.
class FolderPhotosTest : public StorePhotosTest {};
INSTANTIATE_TEST_SUITE_P(Home, FolderPhotosTest, ::testing::Values(Home::Folder),
                         [](const ::testing::TestParamInfo<Home>&) { return "Folder"; });

using Names = std::vector<std::string>;

TEST_P(StorePhotosTest, AddReorderAndRemoveKeepEachModelsOwnOrder) {
    const int64_t other = addModel(1);
    ASSERT_EQ(add({photo("other")}), NoError);
    const int64_t model = addModel(2);
    ASSERT_EQ(add({photo("front", 4000, 3000), photo("side")}), NoError);
    ASSERT_EQ(add({photo("box")}), NoError);
    EXPECT_EQ(photosOf(model), (Names{"front@1", "side@2", "box@3"}));

    std::vector<PhotoInfo> list;
    ASSERT_EQ(listPhotos(roster, model, &list), NoError);
    EXPECT_EQ(list[0].format, "JPEG");
    EXPECT_EQ(list[0].width, 4000);
    EXPECT_EQ(list[0].height, 3000);
    EXPECT_EQ(list[0].bytes, static_cast<int64_t>(photo("front").bytes.size()));
    std::string thumbnail;
    ASSERT_EQ(readPhotoThumbnail(roster, list[1].id, &thumbnail), NoError);
    EXPECT_EQ(thumbnail, "thumbnail of side");

    // Box first, side removed, a new one added between: one change.
    const std::vector<int64_t> ids = idsOf(model);
    PhotoChanges change;
    change.removed = {ids[1]};
    change.added = {photo("roof")};
    change.order = {ids[2], addedPhotoRef(0), ids[0]};
    ASSERT_EQ(writePhotos(roster, change), NoError);
    EXPECT_EQ(photosOf(model), (Names{"box@1", "roof@2", "front@3"}));

    FirstPhoto first;
    ASSERT_EQ(firstPhoto(roster, model, &first), NoError);
    EXPECT_EQ(first.id, ids[2]);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.thumbnail, "thumbnail of box");
    EXPECT_EQ(photosOf(other), (Names{"other@1"}));
    std::vector<int64_t> models;
    ASSERT_EQ(modelsWithPhotos(roster, &models), NoError);
    EXPECT_EQ(models, (std::vector<int64_t>{other, model}));

    PhotoChanges all;
    all.removed = idsOf(model);
    ASSERT_EQ(writePhotos(roster, all), NoError);
    EXPECT_TRUE(photosOf(model).empty());
    ASSERT_EQ(firstPhoto(roster, model, &first), NoError);
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.count, 0);
    std::string none;
    EXPECT_EQ(readPhoto(roster, ids[0], &none), RecordNotFoundErr);
}

// A change that does not fit the photos the model holds is refused whole.
TEST_P(StorePhotosTest, AChangeThatDoesNotFitTheModelsPhotosWritesNothing) {
    const int64_t other = addModel(1);
    ASSERT_EQ(add({photo("theirs")}), NoError);
    const int64_t theirs = idsOf(other)[0];
    const int64_t model = addModel(2);
    ASSERT_EQ(add({photo("a"), photo("b")}), NoError);
    const std::vector<int64_t> ids = idsOf(model);
    const struct {
        const char* what;
        PhotoChanges change;
    } cases[] = {
        {"another model's photo removed", {{theirs}, {photo("c")}, {}}},
        {"a photo removed twice", {{ids[0], ids[0]}, {}, {}}},
        {"an order leaving one out", {{}, {photo("c")}, {ids[1], addedPhotoRef(0)}}},
        {"an order naming one twice", {{}, {}, {ids[1], ids[1]}}},
        {"an order naming a removed one", {{ids[0]}, {}, {ids[0], ids[1]}}},
        {"an order naming an added one not there", {{}, {}, {ids[1], ids[0], addedPhotoRef(0)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writePhotos(roster, c.change), RecordNotFoundErr) << c.what;
        EXPECT_EQ(photosOf(model), (Names{"a@1", "b@2"})) << c.what;
        EXPECT_EQ(photosOf(other), (Names{"theirs@1"})) << c.what;
    }
    roster.getByNumber(0);
    EXPECT_EQ(add({photo("c")}), NoRecordErr) << "no current record";
}

TEST_P(StorePhotosTest, ARolledBackTransactionLeavesNoPhotoBehind) {
    const int64_t kept = addModel(1);
    ASSERT_EQ(add({photo("kept")}), NoError);
    ASSERT_EQ(store.beginTransaction(1, {&roster}), NoError);
    const int64_t model = addModel(2);
    ASSERT_EQ(add({photo("new")}), NoError);
    ASSERT_EQ(roster.getByNumber(kept), NoError);
    PhotoChanges change;
    change.removed = idsOf(kept);
    ASSERT_EQ(writePhotos(roster, change), NoError);
    EXPECT_TRUE(photosOf(kept).empty()) << "seen inside the transaction";
    ASSERT_EQ(store.rollback(), NoError);
    EXPECT_TRUE(photosOf(model).empty());
    EXPECT_EQ(photosOf(kept), (Names{"kept@1"}));
    EXPECT_EQ(photosHeld(), 1);
}

TEST_P(StorePhotosTest, DeletingAModelDeletesItsPhotosInTheSameTransaction) {
    const int64_t model = addModel(1);
    ASSERT_EQ(add({photo("a"), photo("b")}), NoError);
    const int64_t other = addModel(2);
    ASSERT_EQ(add({photo("c")}), NoError);

    for (bool commit : {false, true}) {
        ASSERT_EQ(store.beginTransaction(1, {&roster}), NoError);
        ASSERT_EQ(roster.getByNumber(model), NoError);
        ASSERT_EQ(roster.remove(), NoError);
        EXPECT_TRUE(photosOf(model).empty());
        commit ? store.commit() : store.rollback();
        EXPECT_EQ(photosOf(model), commit ? Names{} : (Names{"a@1", "b@2"}));
    }
    EXPECT_EQ(photosOf(other), (Names{"c@1"}));
    // Emptying the file takes every photo with its model, whoever empties it.
    deleteEveryModelRoundTheStore();
    EXPECT_EQ(photosHeld(), 0);
}

// The last model deleted and another added gets the same record number: none of the deleted
// one's photos come back with it.
TEST_P(FolderPhotosTest, AModelAddedInADeletedOnesPlaceHasNoPhotos) {
    addModel(1);
    const int64_t last = addModel(2);
    ASSERT_EQ(add({photo("a")}), NoError);
    ASSERT_EQ(roster.remove(), NoError);
    EXPECT_EQ(addModel(3), last);
    EXPECT_TRUE(photosOf(last).empty());
}

// Another station changes the model, or its photos, while this one holds it under watch: every
// write of this station's gives 89, and the model read again can be written.
TEST_P(StorePhotosTest, AnotherStationsChangeOfTheModelOrItsPhotosGives89) {
    const int64_t model = addModel(1);
    ASSERT_EQ(add({photo("a")}), NoError);
    enum class Theirs { Photos, Fields };
    enum class Ours { Photos, Fields };
    for (Theirs theirs : {Theirs::Photos, Theirs::Fields}) {
        for (Ours ours : {Ours::Photos, Ours::Fields}) {
            const std::string what =
                std::string(theirs == Theirs::Photos ? "their photos" : "their fields") +
                (ours == Ours::Photos ? ", our photos" : ", our fields");
            roster.watch();
            ASSERT_EQ(roster.getByNumber(model), NoError);
            const int child = inChild([&] {
                std::unique_ptr<Store> other = anotherStation();
                DataFile file(FileId::Roster, *other);
                if (file.open() != NoError || file.getByNumber(model) != NoError)
                    return 10;
                if (theirs == Theirs::Fields) {
                    file.record().setString(roster::MODROAD, "ATSF");
                    return file.put();
                }
                PhotoChanges c;
                c.added = {photo("theirs")};
                return writePhotos(file, c);
            });
            ASSERT_EQ(child, 0) << what;
            PhotoChanges mine;
            mine.added = {photo("mine")};
            EXPECT_EQ(ours == Ours::Photos ? writePhotos(roster, mine) : roster.put(),
                      RecordChangedErr)
                << what;
            // Read again: the write goes through, and its own photo write does not stop the
            // model's write that follows it (nor the other way round).
            roster.watch();
            ASSERT_EQ(roster.getByNumber(model), NoError);
            ASSERT_EQ(store.beginTransaction(1, {&roster}), NoError);
            EXPECT_EQ(writePhotos(roster, mine), NoError) << what;
            EXPECT_EQ(roster.put(), NoError) << what;
            EXPECT_EQ(writePhotos(roster, mine), NoError) << what;
            ASSERT_EQ(store.commit(), NoError);
        }
    }
    // The first, theirs in two rounds, and ours twice in each of the four.
    EXPECT_EQ(photosOf(model).size(), 1u + 2 + 4 * 2);
}

// A photo another station adds is there for this station's next read, thumbnail and all, and
// a station's model deleted elsewhere takes its photos with it.
TEST_P(StorePhotosTest, APhotoAnotherStationAddsIsSeenHere) {
    const int64_t model = addModel(1);
    ASSERT_EQ(add({photo("ours")}), NoError);
    FirstPhoto first;
    ASSERT_EQ(firstPhoto(roster, model, &first), NoError);
    ASSERT_EQ(first.count, 1);
    ASSERT_EQ(inChild([&] {
                  std::unique_ptr<Store> other = anotherStation();
                  DataFile file(FileId::Roster, *other);
                  if (file.open() != NoError || file.getByNumber(model) != NoError)
                      return 10;
                  PhotoChanges c;
                  c.added = {photo("theirs")};
                  c.order = {addedPhotoRef(0), idsOfIn(file, model).front()};
                  return writePhotos(file, c);
              }),
              0);
    EXPECT_EQ(photosOf(model), (Names{"theirs@1", "ours@2"}));
    ASSERT_EQ(firstPhoto(roster, model, &first), NoError);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.thumbnail, "thumbnail of theirs");
    std::vector<int64_t> models;
    ASSERT_EQ(modelsWithPhotos(roster, &models), NoError);
    EXPECT_EQ(models, std::vector<int64_t>{model});
}

// The pictures are kept byte for byte, whatever bytes they hold and at the size the intake
// allows (4 MiB): nothing is taken for text, an end or an escape.
TEST_P(StorePhotosTest, APhotoOfEveryByteValueComesBackExactly) {
    const int64_t model = addModel(1);
    NewPhoto big = photo("big", 4000, 3000);
    big.bytes.clear();
    for (size_t i = 0; big.bytes.size() < (size_t{4} << 20); ++i)
        big.bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    big.thumbnail = std::string("\0\\'x\xFF\xFE\0e", 8);
    big.note = "Scaled down from 6000 x 4000 pixels, a 24.3 MB PNG file.";
    ASSERT_EQ(add({big}), NoError) << lastError().text;
    std::vector<PhotoInfo> list;
    ASSERT_EQ(listPhotos(roster, model, &list), NoError);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].bytes, static_cast<int64_t>(big.bytes.size()));
    EXPECT_EQ(list[0].note, big.note);
    std::string bytes, thumbnail;
    PhotoInfo info;
    ASSERT_EQ(readPhoto(roster, list[0].id, &bytes, &info), NoError);
    EXPECT_TRUE(bytes == big.bytes) << "the photo differs";
    EXPECT_EQ(info.width, 4000);
    EXPECT_EQ(info.height, 3000);
    EXPECT_EQ(info.place, 1);
    ASSERT_EQ(readPhotoThumbnail(roster, list[0].id, &thumbnail), NoError);
    EXPECT_EQ(thumbnail, big.thumbnail);
}

TEST_P(FolderPhotosTest, AFileOfTheEarlierVersionOpensUnchangedAndGetsTheTable) {
    const int64_t model = addModel(1);
    roster.close();
    sqlRun(path(), "DROP TRIGGER x_photos_ad; DROP TABLE x_photos");
    const int64_t revision = sqlNumber(path(), "SELECT rev FROM records");
    ASSERT_EQ(roster.open(), NoError);
    EXPECT_EQ(sqlNumber(path(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'x_photos%'"),
              2);
    EXPECT_EQ(sqlNumber(path(), "SELECT rev FROM records"), revision);
    ASSERT_EQ(roster.getByNumber(model), NoError);
    ASSERT_EQ(add({photo("a")}), NoError);
    EXPECT_EQ(photosOf(model), (Names{"a@1"}));
}

// The photos stay with their models through both ways of rebuilding the keys: in place, and a
// file made anew from the records when a key's pages are too damaged to be dropped.  The
// rebuild also takes away photos whose model another tool deleted round the trigger.
TEST_P(FolderPhotosTest, RebuildingTheKeysKeepsEveryModelsPhotos) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "made anew from the records" : "in place");
        roster.empty();
        const int64_t first = addModel(1);
        ASSERT_EQ(add({photo("a"), photo("b")}), NoError);
        const int64_t second = addModel(2);
        ASSERT_EQ(add({photo("c")}), NoError);
        const int64_t gone = addModel(3);
        ASSERT_EQ(add({photo("d")}), NoError);
        roster.close();
        sqlRun(path(), "DROP TRIGGER x_photos_ad; DELETE FROM records WHERE rowid = " +
                           std::to_string(gone));
        if (damaged) {
            const int64_t pageSize = sqlNumber(path(), "PRAGMA page_size");
            const int64_t page =
                sqlNumber(path(), "SELECT rootpage FROM sqlite_master WHERE name = 'k_STANDARD'");
            std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp((page - 1) * pageSize);
            file << std::string(pageSize, '\0');
        }
        ASSERT_EQ(roster.rebuildKeys(), NoError);
        ASSERT_EQ(roster.open(), NoError);
        EXPECT_EQ(photosOf(first), (Names{"a@1", "b@2"}));
        EXPECT_EQ(photosOf(second), (Names{"c@1"}));
        EXPECT_EQ(sqlNumber(path(), "SELECT count(*) FROM x_photos"), 3);
        EXPECT_EQ(sqlNumber(path(),
                            "SELECT count(*) FROM sqlite_master WHERE name = "
                            "'x_photos_ad'"),
                  1);
    }
}

}  // namespace
