#pragma once
// What the tests of the forms share: the process's store in a temporary directory, data files
// seeded and read back through connections of their own (as another station would), and
// another station in a child process.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/decimal.h"
#include "data/dictionary.h"
#include "data/file_opening.h"
#include "data/record.h"
#include "data/store.h"
#include "support/scripted_message_boxes.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

namespace velmora::test {

// The shared file instances work on the process's store; it lives in this directory.
inline const std::string& formsDataDirectory() {
    static TempDir dir;
    return dir.path();
}

// Built with VELMORA_TEST_ON_SERVER the same tests run against a schema of their own on the
// test server instead.
#ifdef VELMORA_TEST_ON_SERVER
inline constexpr bool formsOnServer = true;
#else
inline constexpr bool formsOnServer = false;
#endif

inline const ServerSchema& formsServerSchema() {
    static ServerSchema schema;
    return schema;
}

// Registers the directory (or the server) before the first test touches the store.
#define VELMORA_FORMS_STORE_DIRECTORY()                                                  \
    [[maybe_unused]] static const bool velmoraFormsStoreDirectory = [] {                 \
        if (::velmora::test::formsOnServer) {                                            \
            const auto& schema = ::velmora::test::formsServerSchema();                   \
            ::velmora::data::Store::setServer({schema.conninfo(), schema.name()});       \
        } else {                                                                         \
            ::velmora::data::Store::setDirectory(::velmora::test::formsDataDirectory()); \
        }                                                                                \
        return true;                                                                     \
    }()

// For a test about the folder's files themselves.
#define VELMORA_FOLDER_ONLY()           \
    if (::velmora::test::formsOnServer) \
    GTEST_SKIP() << "about the data folder's files"

// Runs SQL on a data file through a connection of its own, as a foreign program would: to make
// the store fail where a test needs it to.
inline void execOn(data::FileId id, const std::string& sql) {
    const std::string path = data::Store::instance().pathOf(data::fileDef(id));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

struct Model {
    int number;
    std::string road;
    std::string category;
    std::string scale;
    std::string prototypeRoad = "";
    int roadNumber = 0;
};

// Runs `body` in a child process and gives its exit code (-1 when it did not exit).
inline int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The data files as another station sees them: its own connection to the process's data
// directory.
class Station {
  public:
    Station() : store_(storeLike(data::Store::instance())) {}

    // Opens (creating it when missing) a file of this station.
    data::DataFile& file(data::FileId id) {
        auto& slot = files_[static_cast<size_t>(id)];
        if (!slot) {
            slot = std::make_unique<data::DataFile>(id, *store_);
            if (slot->open() == data::FileNotFoundErr) {
                EXPECT_EQ(slot->create(), 0);
                EXPECT_EQ(slot->open(), 0);
            }
        }
        return *slot;
    }
    data::Store& store() { return *store_; }

    void add(data::FileId id, const std::vector<std::string>& fields) {
        data::DataFile& f = file(id);
        f.record().clear();
        for (size_t i = 0; i < fields.size(); ++i) f.record().setString(int(i), fields[i]);
        ASSERT_EQ(f.add(), 0);
    }
    void addRailroad(const std::string& name, const std::string& marks) {
        add(data::FileId::Roadname, {name, marks});
    }
    void addCategory(const std::string& category) { add(data::FileId::Rrcat, {category}); }
    void addScale(const std::string& scale) { add(data::FileId::Scales, {scale}); }
    void addModel(const Model& m) {
        using namespace data;
        DataFile& f = file(FileId::Roster);
        Record& r = f.record();
        r.clear();
        r.setDecimal(roster::RECORDNUMBER, Decimal(m.number, 0));
        r.setString(roster::MODROAD, m.road);
        r.setString(roster::CATEGORY, m.category);
        r.setString(roster::MODSCALE, m.scale);
        r.setString(roster::PROROAD, m.prototypeRoad);
        r.setDecimal(roster::MODNUMBER, Decimal(m.roadNumber, 0));
        ASSERT_EQ(f.add(), 0);
    }

    // One field of every record, in physical order.
    std::vector<std::string> values(data::FileId id, int field) {
        data::DataFile& f = file(id);
        std::vector<std::string> out;
        f.setPhysicalOrder();
        while (f.next() == 0) out.push_back(f.record().trimmed(field));
        return out;
    }

  private:
    std::unique_ptr<data::Store> store_;
    std::unique_ptr<data::DataFile> files_[data::FileCount];
};

// Every test starts without data files, and with the shared instances closed.
class FormsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (formsOnServer) {
            execOnTestServer("DROP SCHEMA IF EXISTS " + formsServerSchema().name() + " CASCADE");
            return;
        }
        for (const data::FileDef* def : data::dataFiles()) {
            std::filesystem::remove(data::Store::instance().pathOf(*def));
        }
    }
    void TearDown() override {
        for (data::FileId id : {data::FileId::Roster, data::FileId::Roadname, data::FileId::Rrcat,
                                data::FileId::Scales}) {
            EXPECT_EQ(data::sharedSlot(id).users, 0) << "a use counter was left behind";
            EXPECT_FALSE(data::sharedSlot(id).file.isOpen());
        }
    }

    ScriptedMessageBoxes boxes;
};

}  // namespace velmora::test
