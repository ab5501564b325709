/*
 * Runs SQL over one libpq connection and turns its failures into the program's own error codes.
 * run and copyIn call connect first, which reuses a live connection or replaces a dead one, and
 * then executes the onConnect script. Failed statements pass through failure, where serverError
 * maps the SQLSTATE to a code and a dead connection is noted in lost_ until takeLost collects it.
 * A failure also becomes the current error, and a statement that succeeds clears it.
 */
#include "data/server_link.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "data/errors.h"

namespace velmora::data {
namespace {

// Failures of the connection itself, which the operating system's table names best.
constexpr int32_t NetworkFailure = OsErrorBase + 59;  // "Unexpected Network Error"
constexpr int32_t NetworkDenied = OsErrorBase + 65;   // "Network Access Denied"
constexpr int32_t BadPassword = OsErrorBase + 86;     // "Invalid Password"
constexpr int32_t DiskFull = OsErrorBase + 39;        // "Handle Disk Full"
constexpr int32_t AlreadyExists = OsErrorBase + 80;   // "File Already Exists"

int fail(int32_t code) {
    setError(code);
    return code;
}

// Callers get FileSystemErr back whatever the cause; the particular reason is only in the error
// state's system code and text.
int failOs(int32_t osCode) {
    setErrorState({FileSystemErr, errorText(FileSystemErr), osCode, osErrorText(osCode)});
    return FileSystemErr;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// A connection that did not come about: libpq says why only in words.
int connectionError(PGconn* conn) {
    const std::string_view message = conn ? PQerrorMessage(conn) : "";
    // Tested before the general refusals, because "password authentication failed" also contains
    // the "authentication failed" looked for next and would be told as a denied login.
    if (contains(message, "password authentication failed") ||
        contains(message, "no password supplied"))
        return failOs(BadPassword);
    if (contains(message, "authentication failed") || contains(message, "no pg_hba.conf entry") ||
        contains(message, "permission denied") || contains(message, "not permitted to log in") ||
        (contains(message, "role \"") && contains(message, "does not exist")))
        return failOs(NetworkDenied);
    // A missing role also says "does not exist", but it has been dealt with above.
    if (contains(message, "database \"") && contains(message, "does not exist"))
        return fail(RemoteObjectNotFoundErr);
    // "No such file or directory" is what a missing Unix socket gives, so it means that no server
    // is listening there.
    if (contains(message, "Connection refused") || contains(message, "No such file or directory") ||
        contains(message, "could not translate host name") || contains(message, "timeout"))
        return fail(ServerNotFoundErr);
    // Words that match nothing above, or no message at all, end here.
    return failOs(NetworkFailure);
}

// The server's notices ("schema ... already exists, skipping", the administrator ending the
// session) would go to standard error in the server's words; what matters to the program comes
// back as a statement's failure and is told in its own.
void dropNotice(void*, const char*) {}

}  // namespace

// --- parameters and results -----------------------------------------------------------------

ServerParams& ServerParams::text(std::string_view value) {
    values_.push_back({std::string(value), {}, false});
    return *this;
}

ServerParams& ServerParams::number(int64_t value) {
    // Sent as decimal text; run names no parameter types, so the server takes the type from the
    // statement.
    values_.push_back({std::to_string(value), {}, false});
    return *this;
}

ServerParams& ServerParams::bytes(std::string_view value) {
    // Unlike text(), this makes no string copy, so the caller's bytes must stay in place until the
    // statement has run.
    values_.push_back({{}, value, true});
    anyBinary_ = true;
    return *this;
}

// The pointers lead into values_, so the parameters must not be changed or destroyed while the
// list is in use.
std::vector<const char*> ServerParams::pointers() const {
    std::vector<const char*> out;
    out.reserve(values_.size());
    for (const Value& v : values_) out.push_back(v.binary ? v.bytes.data() : v.text.c_str());
    return out;
}

std::vector<int> ServerParams::lengths() const {
    std::vector<int> out;
    // Left empty when every value is text: run then passes a null pointer, which libpq reads as
    // all text. Once one value is binary, the list needs an entry for each parameter.
    if (anyBinary_) {
        for (const Value& v : values_)
            out.push_back(static_cast<int>(v.binary ? v.bytes.size() : v.text.size()));
    }
    return out;
}

std::vector<int> ServerParams::formats() const {
    std::vector<int> out;
    if (anyBinary_) {
        for (const Value& v : values_) out.push_back(v.binary ? 1 : 0);
    }
    return out;
}

// The length comes from libpq, so binary values with zero bytes stay whole. The view lasts only as
// long as the result, and a null reads as empty text; isNull tells the two apart.
std::string_view ServerResult::text(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<size_t>(PQgetlength(result_.get(), row, column))};
}

int64_t ServerResult::number(int row, int column) const {
    const std::string_view t = text(row, column);
    int64_t value = 0;
    if (PQfformat(result_.get(), column) == 1) {
        // smallint, integer or bigint in network byte order
        const auto* b = reinterpret_cast<const unsigned char*>(t.data());
        // Starting from all ones when the top bit is set extends the sign, so one loop serves each
        // width: the bytes FF FE give -2, and 00 05 give 5.
        uint64_t bits = t.empty() || (b[0] & 0x80) == 0 ? 0 : ~uint64_t{0};
        for (unsigned char c : t) bits = (bits << 8) | c;
        return static_cast<int64_t>(bits);
    }
    // Text that does not begin with a number, a null's empty text included, leaves the value 0.
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

bool ServerResult::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

int64_t ServerResult::changed() const {
    if (!result_)
        return 0;
    const char* n = PQcmdTuples(result_.get());
    int64_t value = 0;
    // libpq gives an empty string for a command that affects no rows, and the value then stays 0.
    std::from_chars(n, n + std::strlen(n), value);
    return value;
}

// --- errors ---------------------------------------------------------------------------------

int serverError(PGconn* conn, const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A dead connection outweighs any state the result carries. Without a state on a live
    // connection the failure did not come from the server as an SQL error, so libpq's message is
    // searched instead.
    if (!state || (conn && PQstatus(conn) == CONNECTION_BAD))
        return conn && PQstatus(conn) == CONNECTION_BAD ? failOs(NetworkFailure)
                                                        : connectionError(conn);
    const std::string_view s = state;
    if (s == "23505")  // unique_violation
        return fail(DupKeyErr);
    if (s == "55P03" || s == "40P01" || s == "40001")  // lock_not_available, deadlock, serialize
        return fail(IsLockedErr);
    if (s == "25P02")  // a statement of the transaction failed before: it can only roll back
        return fail(LogTransactionErr);
    if (s == "42501" || s == "25006")  // insufficient_privilege, read_only_sql_transaction
        return fail(AccessDeniedErr);
    if (s == "42P01" || s == "3F000")  // undefined_table, invalid_schema_name
        return fail(FileNotFoundErr);
    if (s == "42P07" || s == "42P06")  // duplicate_table, duplicate_schema
        return failOs(AlreadyExists);
    if (s == "53100")  // disk_full
        return failOs(DiskFull);
    if (s == "53200")  // out_of_memory
        return fail(InsufficientMemoryErr);
    // Must stand before the class test below, which would also match 28P01 and report a denied
    // login.
    if (s == "28P01")
        return failOs(BadPassword);
    if (startsWith(s, "28"))
        return failOs(NetworkDenied);
    if (s == "3D000")
        return fail(RemoteObjectNotFoundErr);
    // The prefix "57P" takes in the shutdown states but not 57014, a cancelled statement, which
    // falls through to the last line.
    if (startsWith(s, "08") || startsWith(s, "57P"))  // connection exceptions, shutdown
        return failOs(NetworkFailure);
    if (startsWith(s, "XX"))  // data_corrupted, index_corrupted, internal_error
        return fail(InvalidDataFileErr);
    return failOs(OsErrorBase + 91);  // "Unknown Error"
}

bool validSchemaName(std::string_view name) {
    // The empty test comes first because front() needs a character. The limit of 48 stays below
    // the 63 bytes at which PostgreSQL cuts names.
    if (name.empty() || name.size() > 48)
        return false;
    if (!(name.front() == '_' || (name.front() >= 'a' && name.front() <= 'z')))
        return false;
    // Capitals are refused, so PostgreSQL's folding of unquoted names to lower case changes
    // nothing: "roster_2" passes, "Roster" does not.
    for (char c : name) {
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// --- the connection -------------------------------------------------------------------------

ServerLink::ServerLink(std::string conninfo) : conninfo_(std::move(conninfo)) {}

ServerLink::~ServerLink() {
    if (conn_)
        PQfinish(conn_);
}

// Tells what libpq last knew, without any traffic; a close by the server shows only after
// something has been read, which is what dropIfEnded does.
bool ServerLink::connected() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

// Reading the note clears it, so each loss is reported to one caller only.
bool ServerLink::takeLost() {
    const bool was = lost_;
    lost_ = false;
    return was;
}

void ServerLink::dropIfEnded() {
    // Twice: the first read takes what the server said before it closed, the second finds the
    // close itself.  Neither waits; notifications read here wait in libpq for hear().
    for (int read = 0; read < 2 && connected(); ++read) {
        if (!PQconsumeInput(conn_))
            break;
    }
    // Only noted here: the dead connection stays until connect() finishes it and opens another. A
    // link that was never opened does not count as lost.
    if (conn_ && !connected())
        lost_ = true;
}

int ServerLink::connect() {
    if (connected())
        return NoError;
    // A dead connection object still has to be freed before its pointer is overwritten.
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    // Named so that an administrator sees the program's sessions; libpq's own default for TLS
    // (sslmode=prefer) stands unless the connection string says otherwise, and so does the
    // time a server out of reach is waited for, given before the string so that it may say so.
    const char* keys[] = {"connect_timeout", "dbname", "fallback_application_name",
                          "client_encoding", nullptr};
    const char* values[] = {"10", conninfo_.c_str(), "velmora", "UTF8", nullptr};
    // expand_dbname lets the dbname value be a whole connection string. client_encoding comes
    // after it and so wins over one given there, which keeps all text in UTF-8.
    conn_ = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection object, so it is read before PQfinish frees it.
        const int code = connectionError(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        return code;
    }
    PQsetNoticeProcessor(conn_, dropNotice, nullptr);
    if (!onConnect.empty()) {
        // runScript is used here because run would call connect again. If the script fails, the
        // connection is closed, so that a session without its setup is never taken for a connected
        // one.
        if (int code = runScript(onConnect)) {
            PQfinish(conn_);
            conn_ = nullptr;
            return code;
        }
    }
    clearError();
    return NoError;
}

// Must be called before the result is cleared, since the SQLSTATE is read from it. A null result
// leaves only the connection to judge by.
int ServerLink::failure(PGresult* result) {
    const int code = serverError(conn_, result);
    if (conn_ && PQstatus(conn_) == CONNECTION_BAD)
        lost_ = true;
    return code;
}

int ServerLink::run(const std::string& sql, const ServerParams& params, ServerResult* rows,
                    bool binary) {
    if (int code = connect())
        return code;
    const std::vector<const char*> values = params.pointers();
    const std::vector<int> lengths = params.lengths();
    const std::vector<int> formats = params.formats();
    // The null for the types lets the server infer them. This call takes a single statement;
    // several in one string have to go through runScript.
    PGresult* r = PQexecParams(conn_, sql.c_str(), params.count(), nullptr, values.data(),
                               lengths.empty() ? nullptr : lengths.data(),
                               formats.empty() ? nullptr : formats.data(), binary ? 1 : 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const int code = failure(r);
        PQclear(r);
        return code;
    }
    // The ServerResult takes over r and frees it later; without a taker it is cleared here. On
    // failure the caller's rows are left untouched.
    if (rows)
        *rows = ServerResult(r);
    else
        PQclear(r);
    clearError();
    return NoError;
}

int ServerLink::runScript(const std::string& sql, std::string* tag) {
    // Fails instead of connecting: connect() itself comes through here, and a script is never
    // moved to a new session unnoticed.
    if (!conn_)
        return fail(ServerNotFoundErr);
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    const int code =
        status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? int{NoError} : failure(r);
    // Copied before PQclear frees it, and set on failure too. The tag shows what the status does
    // not: COMMIT of a failed transaction succeeds, but is answered with ROLLBACK.
    if (tag)
        *tag = r ? PQcmdStatus(r) : "";
    PQclear(r);
    if (code == NoError)
        clearError();
    return code;
}

int ServerLink::copyIn(const std::string& sql, const std::string& rows) {
    if (int code = connect())
        return code;
    PGresult* r = PQexec(conn_, sql.c_str());
    // Any other status means the server did not enter copy mode, so there is no data to send and
    // no copy to end.
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        const int code = failure(r);
        PQclear(r);
        return code;
    }
    PQclear(r);
    // The rows must already be in the format that the COPY statement names; they go out as they
    // are.
    int sent = PQputCopyData(conn_, rows.data(), static_cast<int>(rows.size()));
    if (sent == 1)
        sent = PQputCopyEnd(conn_, nullptr);
    int code = sent == 1 ? int{NoError} : failure(nullptr);
    // Results are read until null because libpq takes no new command before that. A bad or
    // duplicate row is reported only here, after the data has been sent, and the first failure's
    // code is the one returned.
    while ((r = PQgetResult(conn_)) != nullptr) {
        if (code == NoError && PQresultStatus(r) != PGRES_COMMAND_OK)
            code = failure(r);
        PQclear(r);
    }
    if (code == NoError)
        clearError();
    return code;
}

std::vector<std::string> ServerLink::notifications() {
    std::vector<std::string> out;
    if (!connected())
        return out;
    // Takes in what has already arrived without waiting. Without a connection the list is simply
    // empty, and none is opened.
    PQconsumeInput(conn_);
    const int self = PQbackendPID(conn_);
    while (PGnotify* n = PQnotifies(conn_)) {
        // PostgreSQL also delivers a session's own notifications to it; these are dropped so that
        // only other sessions' changes are heard.
        if (n->be_pid != self)
            out.emplace_back(n->extra ? n->extra : "");
        PQfreemem(n);
    }
    return out;
}

// This and the two below ask libpq, so they also give values that came from its defaults instead
// of the connection string; they are empty while there is no connection.
std::string ServerLink::host() const {
    const char* h = conn_ ? PQhost(conn_) : nullptr;
    return h ? h : "";
}

std::string ServerLink::database() const {
    const char* d = conn_ ? PQdb(conn_) : nullptr;
    return d ? d : "";
}

std::string ServerLink::user() const {
    const char* u = conn_ ? PQuser(conn_) : nullptr;
    return u ? u : "";
}

}  // namespace velmora::data
