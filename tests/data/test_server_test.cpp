// The tests' own database server: there for every test that asks for it, reachable through a
// Unix socket only.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>

#include "support/server_schema.h"

using velmora::test::testServerConninfo;

TEST(TestServer, AcceptsConnectionsOnItsSocketAndListensOnNoNetworkAddress) {
    const std::string conninfo = testServerConninfo();
    ASSERT_FALSE(conninfo.empty());
    PGconn* c = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    EXPECT_EQ(std::string(PQhost(c)).front(), '/') << "a socket folder, not a host name";
    PGresult* r = PQexec(c, "SHOW listen_addresses");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    EXPECT_EQ(std::string(PQgetvalue(r, 0, 0)), "");
    PQclear(r);
    r = PQexec(c, "SHOW server_encoding");
    EXPECT_EQ(std::string(PQgetvalue(r, 0, 0)), "UTF8");
    PQclear(r);
    PQfinish(c);
}
