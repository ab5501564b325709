#pragma once
// The benchmarks' database server and the sample rosters on it.

#include <string>

namespace velmora::bench {

// $VELMORA_BENCH_SERVER (a connection string) or, without it, a private cluster this program
// starts on a Unix socket beside itself and stops when it ends.
const std::string& benchServerConninfo();

// Makes sure `schema` on the server holds the sample roster of `models` models, copying it there
// with velmora-data copy when it does not; exits the process with a message when it cannot.
void ensureServerRoster(const std::string& conninfo, const std::string& schema, long models);

}  // namespace velmora::bench

namespace velmora::bench {

// Bare libpq's query for a page of 20 models from a place in ROS:MODROADNAME order (bound as
// $1 MODROAD, $2 MODNUMBER, $3 CATEGORY, $4 MODSCALE, $5 the record's row), every column read.
std::string barePageQuery(const std::string& schema);

}  // namespace velmora::bench
