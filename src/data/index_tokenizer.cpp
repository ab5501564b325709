/*
 * Runs SQLite's FTS5 tokenizer on text outside any table and collects the words it cuts. A
 * connection gives access to the module's api, make creates a tokenizer from it, and tokens yields
 * an empty list until make has succeeded. documentTokenizer does these steps over one in-memory
 * connection shared by the process.
 */
#include "data/index_tokenizer.h"

#include "data/errors.h"

namespace velmora::data {
namespace {

// FTS5 writes its api pointer through the bound address, and only when the pointer type string
// matches exactly. If the prepare fails, api stays null and finalizing the null statement does
// nothing.
fts5_api* fts5Of(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return api;
}

// Called once per word. The token has no terminating zero, so its size must be passed on.
int addToken(void* context, int, const char* token, int size, int, int) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(token, static_cast<size_t>(size));
    return SQLITE_OK;
}

}  // namespace

IndexTokenizer::~IndexTokenizer() {
    if (handle_)
        tokenizer_.xDelete(handle_);
}

int IndexTokenizer::make(sqlite3* db) {
    if (handle_)
        return NoError;
    fts5_api* api = db ? fts5Of(db) : nullptr;
    void* context = nullptr;
    const char* settings[] = {"remove_diacritics", "2"};
    if (!api || api->xFindTokenizer(api, "unicode61", &context, &tokenizer_) != SQLITE_OK ||
        tokenizer_.xCreate(context, settings, 2, &handle_) != SQLITE_OK) {
        // Keeps made() false, so the destructor deletes nothing and a later make tries again.
        handle_ = nullptr;
        setError(BadKeyErr, "the word index's tokenizer is not available");
        return BadKeyErr;
    }
    return NoError;
}

std::vector<std::string> IndexTokenizer::tokens(std::string_view text, int flags) const {
    std::vector<std::string> out;
    if (handle_)
        tokenizer_.xTokenize(handle_, &out, flags, text.data(), static_cast<int>(text.size()),
                             addToken);
    return out;
}

sqlite3* tokenizerConnection() {
    // Lives as long as the process: the tokenizers made from it point into its module.
    static sqlite3* db = [] {
        sqlite3* made = nullptr;
        if (sqlite3_open_v2(":memory:", &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // A failed open can still hand back a connection, which must be closed.
            sqlite3_close(made);
            return static_cast<sqlite3*>(nullptr);
        }
        return made;
    }();
    return db;
}

const IndexTokenizer* documentTokenizer() {
    static IndexTokenizer tokenizer;
    if (!tokenizer.made() && tokenizer.make(tokenizerConnection()) != NoError)
        return nullptr;
    return &tokenizer;
}

}  // namespace velmora::data
