#pragma once
// The command line of velmora-data, taken apart into what the commands need.  Parsing only
// looks at the words; whether a file, key or field exists is checked by the commands before
// they touch the directory.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::tool {

enum class Command {
    Help,
    Dump,
    Find,
    Add,
    Check,
    RebuildKeys,
    RemoveBlank,
    Sample,
    Import,
    ExportCsv,
    Photo,
    Copy
};

struct Invocation {
    Command command = Command::Help;
    std::string directory = ".";
    // --server: a connection string; the files are the tables of `schema` on that server.
    std::string server;
    std::string schema = "velmora";
    // copy: --from DIR / --from-server CONNINFO into --to DIR / --to-server CONNINFO.
    std::string fromDirectory, fromServer, toDirectory, toServer;
    std::string file;                      // a file label as typed; empty when not given
    std::string key;                       // dump --key
    std::vector<std::string> assignments;  // add: FIELD=VALUE, as typed; find: the words
    int64_t models = -1;                   // sample --models
    uint64_t seed = 1;                     // sample --seed
    bool replace = false;                  // sample --replace
    // import: FILE (the CSV file; `file` is ROSTER) and its options, as typed.  export-csv:
    // the file written (standard output when empty).
    std::string source;
    // photo: add, list, remove or extract, as typed; the model's number and what follows it are
    // in `assignments`.
    std::string action;
    bool photos = false;            // export-csv --photos
    std::vector<std::string> maps;  // --map COLUMN=FIELD
    std::string delimiter;          // --delimiter
    std::string encoding;           // --encoding
    bool refuseMissing = false;     // --refuse-missing (--make-missing is the default)
    bool skipDuplicates = false;
    bool dryRun = false;
    bool skipBad = false;
    bool noHeader = false;
    bool numbersToNotes = false;
    bool decimalComma = false, decimalPoint = false;
};

struct ParsedCommandLine {
    bool ok = false;
    Invocation invocation;
    std::string error;  // why the words were refused, for stderr
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& words);

// Largest roster `sample` makes: a mistyped count should not fill the disk.
inline constexpr int64_t MaxSampleModels = 100'000'000;

std::string usageText();

}  // namespace velmora::tool
