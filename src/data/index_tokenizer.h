#pragma once
// The word index's own tokenizer with the index's own settings, outside the index: words cut and
// folded here are exactly the words the index holds.  Internal to the store.

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::data {

class IndexTokenizer {
  public:
    IndexTokenizer() = default;
    ~IndexTokenizer();
    IndexTokenizer(const IndexTokenizer&) = delete;
    IndexTokenizer& operator=(const IndexTokenizer&) = delete;

    // Makes the tokenizer from the full-text module of `db`, which must outlive it; a store code.
    int make(sqlite3* db);
    bool made() const { return handle_ != nullptr; }
    // The words of `text`; `flags` are FTS5_TOKENIZE_DOCUMENT, or _QUERY with or without _PREFIX.
    std::vector<std::string> tokens(std::string_view text, int flags) const;

  private:
    fts5_tokenizer tokenizer_{};
    Fts5Tokenizer* handle_ = nullptr;
};

// A private in-memory connection whose full-text module tokenizes for homes that keep no index of
// SQLite's own (a server); null when it cannot be had.
sqlite3* tokenizerConnection();
// The tokenizer made over it, for a document's words; null (and the error set) when it cannot
// be made.
const IndexTokenizer* documentTokenizer();

}  // namespace velmora::data
