/*
 * Passes bytes between PostgreSQL clients and a server through a loopback port, holding every
 * chunk back by a fixed delay each way while counting statements and round trips. An accept thread
 * gives each connection its own relay call, which reads the client side itself and starts three
 * more threads: a reader for the server and a writer for each direction. Readers stamp chunks and
 * queue them, and writers sleep until the stamp, so a waiting chunk does not hold up reading. The
 * counters are shared by all connections.
 */
#include "delaying_relay.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, waiting for their moment to be written to the other.  An empty
// chunk is the end of the stream.
struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes;
};

class DelayedQueue {
  public:
    void push(Chunk c) {
        std::lock_guard lock(mutex_);
        chunks_.push_back(std::move(c));
        ready_.notify_one();
    }
    Chunk pop() {
        // Waiting releases the mutex, so push can get in; the condition is tested again on waking,
        // since a wait may end without a chunk.
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !chunks_.empty(); });
        Chunk c = std::move(chunks_.front());
        chunks_.pop_front();
        return c;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk> chunks_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Follows the client's side of the protocol far enough to count its statements: before the
// start-up message come only requests of eight bytes (a length and a code, no type byte) for
// TLS or GSS encryption; after it every message is a type byte and a length.
class StatementCounter {
  public:
    // A message may be split over several reads, so the partial header and the bytes still to skip
    // are kept between calls. Only Q (simple query) and E (execute) messages count, and a Q
    // holding several statements counts as one.
    long feed(const char* data, size_t size) {
        long statements = 0;
        for (size_t i = 0; i < size;) {
            if (skip_ > 0) {
                const size_t n = std::min<size_t>(skip_, size - i);
                skip_ -= n;
                i += n;
                continue;
            }
            header_[have_++] = static_cast<unsigned char>(data[i++]);
            const size_t headerSize = started_ ? 5 : 8;
            if (have_ < headerSize)
                continue;
            have_ = 0;
            if (started_) {
                if (header_[0] == 'Q' || header_[0] == 'E')
                    ++statements;
                // The length counts its own four bytes but not the type byte: a Q with length 13
                // leaves 9 bytes to skip.
                skip_ = number(header_ + 1) - 4;
                continue;
            }
            const uint32_t code = number(header_ + 4);
            started_ = code != SslRequest && code != GssRequest;
            // Before start-up the length covers the whole message, of which eight bytes are
            // already read; an encryption request of length 8 leaves nothing to skip.
            skip_ = number(header_) - 8;
        }
        return statements;
    }

  private:
    static constexpr uint32_t SslRequest = 80877103;
    static constexpr uint32_t GssRequest = 80877104;
    static uint32_t number(const unsigned char* b) {
        return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) |
               uint32_t{b[3]};
    }

    bool started_ = false;
    unsigned char header_[8] = {};
    size_t have_ = 0;
    size_t skip_ = 0;
};

// A target starting with a slash is a Unix socket path; anything else is read as a numeric IPv4
// address, a colon and a port, and a host name fails in inet_pton. The caller owns the returned
// socket; -1 means no connection.
int connectTo(const std::string& target) {
    if (target.starts_with('/')) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, target.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const size_t colon = target.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(target.c_str() + colon + 1)));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && ::inet_pton(AF_INET, target.substr(0, colon).c_str(), &address.sin_addr) == 1 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

}  // namespace

DelayingRelay::DelayingRelay(std::string target, std::chrono::milliseconds delay)
    : target_(std::move(target)), delay_(delay) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero at bind, so the system picks a free one, and getsockname reads it
    // back for port_.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::fprintf(stderr, "the delaying relay cannot listen: %s\n", std::strerror(errno));
        std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    // The detached threads keep using this object and the accept loop has no exit, so the relay
    // must live as long as the process.
    std::thread([this] { acceptLoop(); }).detach();
}

DelayingRelay::Counts DelayingRelay::take() {
    // Each counter is read and zeroed in one step, but the two are taken one after the other, so
    // traffic during the call can fall between them.
    return {roundTrips_.exchange(0), statements_.exchange(0)};
}

void DelayingRelay::acceptLoop() {
    for (;;) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        std::thread([this, client] { relay(client); }).detach();
    }
}

// Two directions, each a reader that stamps every chunk with its moment and a writer that waits
// for it: the delay holds for every chunk, however many are on their way.
void DelayingRelay::relay(int client) {
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int server = connectTo(target_);
    if (server < 0) {
        ::close(client);
        return;
    }
    auto toServer = std::make_shared<DelayedQueue>();
    auto toClient = std::make_shared<DelayedQueue>();
    // Starting as true makes the client's first chunk count as a round trip. Further chunks add
    // nothing until the server has sent something: three chunks, an answer and one more chunk make
    // two trips.
    auto serverAnswered = std::make_shared<std::atomic<bool>>(true);
    auto writer = [](int to, std::shared_ptr<DelayedQueue> queue) {
        for (bool open = true;;) {
            Chunk c = queue->pop();
            if (c.bytes.empty())
                break;
            std::this_thread::sleep_until(c.due);
            // After a failed write the queue is still drained up to the end marker, and only then
            // is the sending side shut down.
            if (open)
                open = writeAll(to, c.bytes.data(), c.bytes.size());
        }
        ::shutdown(to, SHUT_WR);
    };
    std::thread(writer, server, toServer).detach();
    std::thread(writer, client, toClient).detach();
    std::thread([this, server, toClient, serverAnswered] {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(server, buffer, sizeof buffer)) > 0) {
            serverAnswered->store(true);
            toClient->push({Clock::now() + delay_, std::vector<char>(buffer, buffer + n)});
        }
        // The marker's time is not waited for, but it is queued last, so all earlier chunks have
        // had their delay. A read error ends the stream the same way.
        toClient->push({Clock::now(), {}});
    }).detach();
    StatementCounter statements;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(client, buffer, sizeof buffer)) > 0) {
        if (serverAnswered->exchange(false))
            ++roundTrips_;
        statements_ += statements.feed(buffer, static_cast<size_t>(n));
        toServer->push({Clock::now() + delay_, std::vector<char>(buffer, buffer + n)});
    }
    toServer->push({Clock::now(), {}});
    // The sockets stay open until the process ends: the writers may still be using them.
}

// Builds a target in the form connectTo takes: host=/tmp port=5433 becomes /tmp/.s.PGSQL.5433. A
// string that cannot be parsed gives no options and so, like one without a host, an empty result.
std::string serverAddressOf(const std::string& conninfo) {
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    std::string host, port = "5432";
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val)
            continue;
        if (std::strcmp(o->keyword, "host") == 0)
            host = o->val;
        else if (std::strcmp(o->keyword, "port") == 0)
            port = o->val;
    }
    PQconninfoFree(options);
    if (host.empty())
        return {};
    return host[0] == '/' ? host + "/.s.PGSQL." + port : host + ":" + port;
}

}  // namespace velmora::bench
