#pragma once
// A slow network link between a client and the database server, built in the benchmark's own
// process: a TCP port on 127.0.0.1 whose every connection is passed on to the server's socket,
// each chunk of bytes held back a fixed delay in each direction, as a link with that latency
// would.  It counts what crosses it: round trips (the client speaking again after the server
// answered) and statements (the protocol's Query and Execute messages the client sends).

#include <atomic>
#include <chrono>
#include <string>

namespace velmora::bench {

class DelayingRelay {
  public:
    // Relays to the server listening on `target`: a socket file's path, or "HOST:PORT" of a
    // network address (numeric).  Exits the process with a message when it cannot listen.
    DelayingRelay(std::string target, std::chrono::milliseconds delay);
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    int port() const { return port_; }

    struct Counts {
        long roundTrips = 0;
        long statements = 0;
    };
    // What crossed since the last call.
    Counts take();
    // Counts taken out again (what a pause of a measure crossed is kept off its figures).
    void giveBack(Counts c) {
        roundTrips_ += c.roundTrips;
        statements_ += c.statements;
    }

  private:
    void acceptLoop();
    void relay(int client);

    std::string target_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<long> roundTrips_{0};
    std::atomic<long> statements_{0};
};

// Where a libpq connection string's server listens, as DelayingRelay takes it: the socket file
// in a host that is a folder, or "HOST:PORT".
std::string serverAddressOf(const std::string& conninfo);

}  // namespace velmora::bench
