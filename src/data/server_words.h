#pragma once
// The roster's word index on a database server, the same search as the folder's: the same words
// found, the same models, in the same order.  Internal to the store.
//
//   x_words   one row per word of a model: its record number, the index column it stands in
//             (the folder's index column order), its place in that column and the word itself,
//             cut and folded by the folder's own tokenizer (run here, in the program).
//
// The server's own text search cuts words otherwise (hyphens, e-mail addresses, numbers with
// dots) and folds accents otherwise, so it would find other models than the folder: the words
// are made where the folder makes them and only stored and looked up on the server.  Every
// write of a model writes its words in the same statement; a delete, whoever sends it, takes
// them along by a trigger.  A word is looked up by the index on (word COLLATE "C"), which seeks
// a prefix as a range of bytes, as the folder's index compares its words.

#include <cstdint>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/server_link.h"
#include "data/store.h"

namespace velmora::data {

class Record;
class ServerStore;
class WordFilter;
struct WordSearch;

// Statements that make the word index of an empty file (nothing for a file without one).
std::string serverWordsSql(const std::string& schema, const FileDef& def);

// Whether the index is whole; else makes it from the records (under a lock on the file, telling
// `progress`, all or nothing), unless a transaction is under way.  `kept` says whether the file
// has its index afterwards.  A store code; a stopped making is no failure.
int ensureServerWords(ServerStore& store, const FileDef& def, const IndexProgress& progress,
                      bool* kept);
// Makes the index anew from the records.
int rebuildServerWords(ServerStore& store, const FileDef& def);
// Whether the index holds exactly the words of the records; 46 and `detail` when not.
int checkServerWords(ServerStore& store, const FileDef& def, std::string* detail);

// The part of a model's add (`source` the CTE that returns the new row) or write (`replace`: its
// old words go) that writes its words; its values are bound by bindServerWords, the first as
// $`firstParam`.  Empty for a file without an index.
std::string serverWordsWriteSql(const std::string& schema, const FileDef& def,
                                const std::string& source, int firstParam, bool replace);
int bindServerWords(ServerParams& params, const FileDef& def, const Record& record);

// The record numbers, ascending, of the models that match `search`.
int matchServerWords(ServerStore& store, const FileDef& def, const WordSearch& search,
                     std::vector<int64_t>* numbers);
// Prepares `filter` for `search`: its terms, and the models found counted.
int prepareServerWords(ServerStore& store, const FileDef& def, WordFilter& filter,
                       const WordSearch& search);
// The condition a read adds to keep to the models of `filter`; its values are appended to
// `params` (the next parameter number is params.count() + 1).
std::string serverWordsCondition(const std::string& schema, const WordFilter& filter,
                                 ServerParams& params);

// A bulk load of models with their words: the records of each run get their record numbers from
// the file's own numbering first, so that their words can name them.
class ServerWordsLoad {
  public:
    ServerWordsLoad(ServerStore& store, const FileDef& def) : store_(store), def_(def) {}
    int add(const Record& record);
    int finish();

  private:
    int flush();
    ServerStore& store_;
    const FileDef& def_;
    std::vector<std::string> lines_;  // the records' rows, without their numbers
    std::vector<std::string> words_;  // their words' rows, without their numbers
    size_t bytes_ = 0;
    bool started_ = false;
    bool indexesDropped_ = false;  // to be made again at the end
};

}  // namespace velmora::data
