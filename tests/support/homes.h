#pragma once
// The two homes of a store, for the tests that hold for both: a data folder in a temporary
// directory, or a schema of its own on the test server.
//
//     class ViewTest : public ::testing::TestWithParam<velmora::test::Home> { ... };
//     VELMORA_ON_BOTH_HOMES(ViewTest);

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/store.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

namespace velmora::test {

enum class Home { Folder, Server };

// "Folder" or "Server", the test's last name.
std::string homeName(const ::testing::TestParamInfo<Home>& info);
void PrintTo(Home home, std::ostream* out);

#define VELMORA_ON_BOTH_HOMES(Suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(                                                            \
        Homes, Suite,                                                                    \
        ::testing::Values(::velmora::test::Home::Folder, ::velmora::test::Home::Server), \
        ::velmora::test::homeName)

class StoreOnHome {
  public:
    // `counted`: on the server, the store speaks to it through a relay that counts the
    // statements crossing to the server, as takeStatements() gives them.
    explicit StoreOnHome(Home home, bool counted = false);
    StoreOnHome(const StoreOnHome&) = delete;
    StoreOnHome& operator=(const StoreOnHome&) = delete;

    data::Store& store() { return *store_; }
    bool onServer() const { return server_ != nullptr; }
    const ServerSchema* server() const { return server_.get(); }
    const std::string& directory() const { return dir_.path(); }

    // The statements (simple queries and executions of the wire protocol) the store sent the
    // server since the last call; 0 for a folder, or a store not counted.
    long takeStatements();

  private:
    TempDir dir_;
    std::unique_ptr<ServerSchema> server_;
    bool counted_ = false;
    std::unique_ptr<data::Store> store_;
};

}  // namespace velmora::test
