#pragma once
// The tests' database server (the private cluster tests/support/test_server starts) and a schema
// of its own for one test, dropped again afterwards, so that tests running at the same time
// never see one another's tables.

#include <memory>
#include <string>

#include "data/store.h"

namespace velmora::test {

// The connection string of the test server, from the file the test server's start writes (or
// the one VELMORA_TEST_SERVER names); empty, and the test failed, when it is not there.
std::string testServerConninfo();

// Runs one statement on the test server through a connection of its own, as another program
// would; false (and the test failed) when it fails.
bool execOnTestServer(const std::string& sql);

// The first value of the first row of a query on the test server, through a connection of its
// own; empty (and the test failed) when it fails.
std::string valueOnTestServer(const std::string& sql);

// A store of its own on the same home as `like` (its folder or its server), as another station
// has.
std::unique_ptr<data::Store> storeLike(const data::Store& like);

class ServerSchema {
  public:
    ServerSchema();
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;

    const std::string& conninfo() const { return conninfo_; }
    const std::string& name() const { return name_; }

  private:
    std::string conninfo_;
    std::string name_;
};

}  // namespace velmora::test
