#pragma once
// The store's connection to a database server (libpq), internal to the store.
//
// Every value goes to the server as a bound parameter, never inside the SQL text; the only
// names in the SQL are the dictionary's own and a schema name checked by validSchemaName().
// A failure is mapped onto the store's error codes where it happens.  A connection the server
// dropped is made again by the next statement, so the program goes on with the next action.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::data {

// Values bound to a statement's $1, $2, ... in text form, or as bytes (bytea) sent as they are.
class ServerParams {
  public:
    ServerParams& text(std::string_view value);
    ServerParams& number(int64_t value);
    // Bytes in the binary format: neither escaped nor copied, so that a photo of some megabytes
    // crosses as it is; `value` must outlive the statement.
    ServerParams& bytes(std::string_view value);
    int count() const { return static_cast<int>(values_.size()); }
    // Pointers into the values, valid while the parameters are unchanged.
    std::vector<const char*> pointers() const;
    // Lengths and formats (0 text, 1 binary) for libpq; empty when every value is text.
    std::vector<int> lengths() const;
    std::vector<int> formats() const;

  private:
    struct Value {
        std::string text;
        std::string_view bytes;
        bool binary = false;
    };
    std::vector<Value> values_;
    bool anyBinary_ = false;
};

// A statement's rows; empty after a failure.
class ServerResult {
  public:
    ServerResult() = default;
    explicit ServerResult(PGresult* result) : result_(result, &PQclear) {}

    int rows() const { return result_ ? PQntuples(result_.get()) : 0; }
    // A text column, or the bytes of any column of a result in the binary format.
    std::string_view text(int row, int column) const;
    // An integer column, in either format.
    int64_t number(int row, int column) const;
    bool isNull(int row, int column) const;
    // Rows changed by an INSERT, UPDATE or DELETE without RETURNING.
    int64_t changed() const;

  private:
    std::shared_ptr<PGresult> result_;
};

class ServerLink {
  public:
    explicit ServerLink(std::string conninfo);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Connects when there is no connection yet, or the last one was lost.  Store code; a new
    // connection runs `onConnect` (its session settings) before it is used.
    int connect();
    bool connected() const;
    // Whether the connection was lost since the last call (a transaction open then is gone).
    bool takeLost();
    // Reads what the server has sent meanwhile, without waiting: a connection it has ended while
    // it stood idle (a restart, the session stopped) is counted as lost, so that the next
    // statement connects anew instead of failing on it.
    void dropIfEnded();

    // Runs one statement; returns a store code and leaves the error state.  A lost connection is
    // noticed here: the next statement connects again.
    // `binary`: the rows come in the binary format, bytea as its bytes rather than hex text.
    int run(const std::string& sql, const ServerParams& params, ServerResult* rows = nullptr,
            bool binary = false);
    int run(const std::string& sql, ServerResult* rows = nullptr) {
        return run(sql, ServerParams(), rows);
    }
    // Several statements in one round trip, without parameters (transaction control).
    // `status` receives the last statement's command tag ("COMMIT", "ROLLBACK", ...).
    int runScript(const std::string& sql, std::string* status = nullptr);
    // COPY ... FROM STDIN: `rows` in COPY's text format, sent in one stream.
    int copyIn(const std::string& sql, const std::string& rows);

    // The notifications that have arrived, without waiting and without a round trip; those this
    // connection caused itself are left out.
    std::vector<std::string> notifications();

    // "club-pc", "/run/postgresql", ...: for messages and the status bar.
    std::string host() const;
    std::string database() const;
    std::string user() const;
    PGconn* raw() { return conn_; }
    // The connection's socket; -1 without a connection.
    int socket() const { return connected() ? PQsocket(conn_) : -1; }

    // Session set-up, run on every new connection.
    std::string onConnect;

  private:
    int failure(PGresult* result);

    std::string conninfo_;
    PGconn* conn_ = nullptr;
    bool lost_ = false;
};

// A schema name the store accepts: lower-case letters, digits and underscores, starting with a
// letter or an underscore, at most 48 characters (so that the names made from it fit).
bool validSchemaName(std::string_view name);

// Maps a server's answer (a statement's SQLSTATE, or a failed connection's message) onto the
// store's codes and leaves the error state.
int serverError(PGconn* conn, const PGresult* result);

}  // namespace velmora::data
