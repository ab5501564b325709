/*
 * Builds a store on either home; counted server stores connect through one shared relay, whose
 * running count is reset when such a store is made and at each takeStatements() call.
 */
#include "support/homes.h"

#include "bench/delaying_relay.h"

namespace velmora::test {
namespace {

// One relay for the process, without delay: it only counts what crosses it.
bench::DelayingRelay& countingRelay(const std::string& conninfo) {
    // Made on the first call; later calls get the same relay, and their conninfo is not looked at.
    static bench::DelayingRelay relay(bench::serverAddressOf(conninfo),
                                      std::chrono::milliseconds(0));
    return relay;
}

}  // namespace

std::string homeName(const ::testing::TestParamInfo<Home>& info) {
    return info.param == Home::Folder ? "Folder" : "Server";
}

void PrintTo(Home home, std::ostream* out) {
    *out << (home == Home::Folder ? "the folder" : "the server");
}

StoreOnHome::StoreOnHome(Home home, bool counted)
    : server_(home == Home::Server ? std::make_unique<ServerSchema>() : nullptr) {
    if (!server_) {
        store_ = std::make_unique<data::Store>(dir_.path());
        return;
    }
    std::string conninfo = server_->conninfo();
    if (counted) {
        // Encryption is switched off below because the relay can only count statements it can
        // read.
        bench::DelayingRelay& relay = countingRelay(conninfo);
        // Later keywords of a connection string win.
        conninfo += " host=127.0.0.1 port=" + std::to_string(relay.port()) +
                    " sslmode=disable gssencmode=disable";
        // Drops what earlier stores sent, so this one starts from 0.
        relay.take();
        counted_ = true;
    }
    store_ = std::make_unique<data::Store>(data::ServerHome{conninfo, server_->name()});
}

long StoreOnHome::takeStatements() {
    return counted_ ? countingRelay(server_->conninfo()).take().statements : 0;
}

}  // namespace velmora::test
