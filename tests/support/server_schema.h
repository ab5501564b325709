#pragma once
// The tests' database server (the private cluster tests/support/test_server starts) and a schema
// of its own for one test, dropped again afterwards, so that tests running at the same time
// never see one another's tables.

#include <sys/types.h>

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
// The first value of a query run the same way; empty when there is no row.
std::string queryOnTestServer(const std::string& sql);

// Kills the child process `station` (SIGKILL) once the server holds its session, named
// `application`, in pg_sleep (a trigger's, say), and waits until the server has ended that
// session and rolled back what it did.  False (and the test failed) when one of them did not
// happen within a minute.
bool killWhileHeldOnTestServer(pid_t station, const std::string& application);

// The first value of the first row of a query on the test server, through a connection of its
// own; empty (and the test failed) when it fails.
std::string queryOnTestServer(const std::string& sql);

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
