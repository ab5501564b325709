/*
 * Gives a test access to the database server: the connection string is the first line of a file,
 * and each statement or query opens a connection of its own and closes it afterwards. Failures are
 * reported to GoogleTest as non-fatal ones, so the calling test goes on. ServerSchema picks a
 * schema name and drops any schema of that name when it is built and again when it is destroyed.
 * Neither step creates the schema.
 */
#include "support/server_schema.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace velmora::test {
namespace {

struct ConnectionCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};

}  // namespace

std::string testServerConninfo() {
    const char* file = std::getenv("VELMORA_TEST_SERVER");
    std::ifstream in(file ? file : VELMORA_TEST_SERVER_FILE);
    std::string conninfo;
    std::getline(in, conninfo);
    if (conninfo.empty()) {
        ADD_FAILURE() << "no test server: no connection in "
                      << (file ? file : VELMORA_TEST_SERVER_FILE)
                      << " (ctest starts the server for the tests that need it)";
    }
    return conninfo;
}

bool execOnTestServer(const std::string& sql) {
    std::unique_ptr<PGconn, ConnectionCloser> c(PQconnectdb(testServerConninfo().c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK) {
        ADD_FAILURE() << "test server: " << PQerrorMessage(c.get());
        return false;
    }
    PGresult* r = PQexec(c.get(), sql.c_str());
    // A command without a result set, such as DROP, ends in PGRES_COMMAND_OK, a SELECT in
    // PGRES_TUPLES_OK; both count as success.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
    // Cleared only after the message was streamed, because PQresultErrorMessage points into the
    // result.
    PQclear(r);
    return ok;
}

std::string valueOnTestServer(const std::string& sql) {
    std::unique_ptr<PGconn, ConnectionCloser> c(PQconnectdb(testServerConninfo().c_str()));
    PGresult* r = PQexec(c.get(), sql.c_str());
    std::string value;
    // An SQL NULL arrives as an empty string and does not fail the test.
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0)
        value = PQgetvalue(r, 0, 0);
    else
        ADD_FAILURE() << sql << ": " << PQerrorMessage(c.get());
    PQclear(r);
    return value;
}

std::unique_ptr<data::Store> storeLike(const data::Store& like) {
    if (const data::ServerHome* home = like.serverHome())
        return std::make_unique<data::Store>(*home);
    return std::make_unique<data::Store>(like.directory());
}

ServerSchema::ServerSchema() : conninfo_(testServerConninfo()) {
    static std::atomic<int> made{0};
    // The process id keeps programs running at once apart, the counter the objects within one
    // program: the second one in process 4711 is t4711_2.
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    execOnTestServer("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
}

ServerSchema::~ServerSchema() {
    // With an empty string the constructor has already reported that there is no server.
    if (!conninfo_.empty())
        execOnTestServer("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
}

}  // namespace velmora::test
