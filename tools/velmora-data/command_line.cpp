/*
 * Turns the words of the command line into an Invocation or an error text, without opening a file
 * or a store. parseCommandLine first sorts the words into positional ones and options, then finds
 * the command and checks how many words it got, then applies the options, and last checks how they
 * combine. Options wait for a pass of their own because they may stand before the command, and
 * commandTakes can judge them only once it is known. The two tables hold the words that are
 * recognised. The first problem met ends the parse through refuse.
 */
#include "command_line.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace velmora::tool {
namespace {

// The two counts cover each positional word after the command, not just file names: add needs 2
// because it takes FILE and at least one FIELD=VALUE.
struct CommandName {
    std::string_view word;
    Command command;
    int minFiles;  // positional words after the command
    int maxFiles;  // -1: any number
};

// sample and copy take no positional words, since options name what they work on. check may go
// without one, which leaves the file name empty and makes runCheck go through all files. photo
// needs 3: the action, the roster and the number.
constexpr CommandName commands[] = {
    {"dump", Command::Dump, 1, 1},
    {"find", Command::Find, 2, -1},
    {"add", Command::Add, 2, -1},
    {"check", Command::Check, 0, 1},
    {"rebuild-keys", Command::RebuildKeys, 1, 1},
    {"remove-blank", Command::RemoveBlank, 1, 1},
    {"sample", Command::Sample, 0, 0},
    {"import", Command::Import, 2, 2},
    {"export-csv", Command::ExportCsv, 1, 2},
    {"photo", Command::Photo, 3, -1},
    {"copy", Command::Copy, 0, 0},
};

// A new option needs a row in the table below and a case in the switch of parseCommandLine. It
// needs one in commandTakes as well, unless it belongs to import alone.
enum class Option {
    Dir,
    Server,
    Schema,
    From,
    FromServer,
    To,
    ToServer,
    Key,
    Models,
    Seed,
    Replace,
    Help,
    Map,
    Delimiter,
    Encoding,
    MakeMissing,
    RefuseMissing,
    SkipDuplicates,
    DryRun,
    SkipBad,
    NoHeader,
    NumbersToNotes,
    DecimalComma,
    DecimalPoint,
    Photos
};

// takesValue decides whether the word after the option belongs to it; a wrong entry would make the
// parser swallow the command or take a value for a positional word.
struct OptionName {
    std::string_view word;
    Option option;
    bool takesValue;
};

// Words are compared whole and with their letter case, so a shortened "--enc" is an unknown
// option. Two rows may share an Option, as "--help" and "-h" do.
constexpr OptionName options[] = {
    {"--dir", Option::Dir, true},
    {"--server", Option::Server, true},
    {"--schema", Option::Schema, true},
    {"--from", Option::From, true},
    {"--from-server", Option::FromServer, true},
    {"--to", Option::To, true},
    {"--to-server", Option::ToServer, true},
    {"--key", Option::Key, true},
    {"--models", Option::Models, true},
    {"--seed", Option::Seed, true},
    {"--replace", Option::Replace, false},
    {"--help", Option::Help, false},
    {"-h", Option::Help, false},
    {"--map", Option::Map, true},
    {"--delimiter", Option::Delimiter, true},
    {"--encoding", Option::Encoding, true},
    {"--make-missing", Option::MakeMissing, false},
    {"--refuse-missing", Option::RefuseMissing, false},
    {"--skip-duplicates", Option::SkipDuplicates, false},
    {"--dry-run", Option::DryRun, false},
    {"--skip-bad", Option::SkipBad, false},
    {"--no-header", Option::NoHeader, false},
    {"--numbers-to-notes", Option::NumbersToNotes, false},
    {"--decimal-comma", Option::DecimalComma, false},
    {"--decimal-point", Option::DecimalPoint, false},
    {"--photos", Option::Photos, false},
};

// Which options a command takes besides --dir and --help.
bool commandTakes(Command command, Option option) {
    switch (option) {
        case Option::Dir:
        case Option::Server:
            // copy works on two stores and names each with its own from or to option, so the
            // options for a single store are refused there.
            return command != Command::Copy;
        case Option::Schema:
        case Option::Help:
            // --schema goes with --server as well as with either server side of copy, so it is
            // accepted for each command, even when no server is named.
            return true;
        case Option::From:
        case Option::FromServer:
        case Option::To:
        case Option::ToServer:
            return command == Command::Copy;
        case Option::Key:
            return command == Command::Dump || command == Command::ExportCsv;
        case Option::Photos:
            return command == Command::ExportCsv;
        case Option::Models:
        case Option::Seed:
        case Option::Replace:
            return command == Command::Sample || command == Command::Copy;
        // The options without a case above belong to import. A new one lands here too until it
        // gets a case of its own.
        default:
            return command == Command::Import;
    }
}

// The whole text must be the number. from_chars stops at the first character that does not fit, so
// "12x" gives 12 with `end` at the x and is turned down by the second test. It skips no leading
// blanks and takes no plus sign, and it reports a value too large for T through `ec`. A minus sign
// is accepted only when T is signed.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Starts from a fresh result, so nothing parsed before the problem reaches the caller along with
// the error.
ParsedCommandLine refuse(std::string error) {
    ParsedCommandLine out;
    out.error = std::move(error);
    return out;
}

}  // namespace

// `words` must come without the program's own name, because the first positional word is taken as
// the command.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& words) {
    ParsedCommandLine out;
    Invocation& inv = out.invocation;
    std::vector<std::string> positional;
    // An option kept until the command is known. `word` is the spelling that was typed, without
    // "=value", so that a refusal can quote it.
    struct Given {
        Option option;
        std::string word;
        std::string value;
    };
    std::vector<Given> given;
    bool help = false;
    bool optionsEnded = false;

    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A single "-" and an empty word are too short to be options and count as positional.
        // Other words with a leading dash are options until "--" has been seen, so a search for
        // "-kit" is written: find ROSTER -- -kit.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = word;
        std::optional<std::string> inlineValue;
        // Only the first "=" separates name and value, so "--map=Road=MODROAD" gives the name
        // "--map" and the value "Road=MODROAD".
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        const OptionName* found = nullptr;
        for (const OptionName& o : options) {
            if (o.word == name)
                found = &o;
        }
        if (!found)
            return refuse("unknown option \"" + word + "\"");
        Given g{found->option, std::string(name), {}};
        if (found->takesValue) {
            // "--key=" counts as a value that is empty, and the next word is left alone. Whether
            // an empty value will do is decided further down, option by option.
            if (inlineValue) {
                g.value = *inlineValue;
            } else if (i + 1 < words.size()) {
                // The next word is the value even if it starts with a dash, and the ++i keeps the
                // loop from reading it again. "--seed -5" thus gives "-5", which wholeNumber
                // refuses later.
                g.value = words[++i];
            } else {
                return refuse(std::string(name) + " needs a value");
            }
        } else if (inlineValue) {
            return refuse(std::string(name) + " takes no value");
        }
        if (g.option == Option::Help)
            help = true;
        given.push_back(std::move(g));
    }

    // Help wins over a missing or unknown command and over options that do not fit it. It does not
    // win over an unknown option or a missing value, which the loop above has refused already,
    // even when they come after --help.
    if (help) {
        out.ok = true;
        inv.command = Command::Help;
        return out;
    }
    if (positional.empty())
        return refuse("no command given");

    const CommandName* command = nullptr;
    for (const CommandName& c : commands) {
        if (c.word == positional[0])
            command = &c;
    }
    if (!command)
        return refuse("unknown command \"" + positional[0] + "\"");
    inv.command = command->command;
    // Leaves out the command itself, so that the count compares directly with the limits of the
    // table.
    int rest = static_cast<int>(positional.size()) - 1;
    if (rest < command->minFiles) {
        if (command->command == Command::Photo)
            return refuse("photo: ACTION ROSTER NUMBER needed (photo add|list|remove|extract)");
        // With one word given, add and find have their FILE and lack what follows it, so each gets
        // a text of its own. import with ROSTER alone does lack its FILE, and the general text
        // fits.
        const bool fileGiven = rest == 1;
        return refuse(std::string(command->word) +
                      (fileGiven && command->command == Command::Add    ? ": no FIELD=VALUE given"
                       : fileGiven && command->command == Command::Find ? ": no WORDS given"
                                                                        : ": FILE missing"));
    }
    if (command->maxFiles >= 0 && rest > command->maxFiles) {
        // The command sits at index 0, so maxFiles + 1 is the first word too many: "check ROSTER
        // SCALES" has a limit of 1, and positional[2] is "SCALES".
        return refuse(std::string(command->word) + ": unexpected \"" +
                      positional[command->maxFiles + 1] + "\"");
    }
    // Holds for all commands but photo, whose first word is the action; the branch below
    // overwrites the file for it.
    if (rest > 0)
        inv.file = positional[1];
    // "photo add ROSTER 12 a.jpg" gives the action "add", the file "ROSTER" and the assignments
    // "12" and "a.jpg". The model number is thus the first assignment, and the pictures or places
    // follow it.
    if (inv.command == Command::Photo) {
        inv.action = positional[1];
        inv.file = positional[2];
        inv.assignments.assign(positional.begin() + 3, positional.end());
    } else if (inv.command == Command::Import || inv.command == Command::ExportCsv) {
        // import has its second word for certain, by its minimum of 2. For export-csv the word is
        // optional, and `source` stays as it was without it.
        if (rest > 1)
            inv.source = positional[2];
    } else {
        // Collects the WORDS of find and the FIELD=VALUE words of add. The other commands that get
        // here allow one word at most, so the loop does nothing for them.
        for (size_t i = 2; i < positional.size(); ++i) inv.assignments.push_back(positional[i]);
    }

    // Options are applied in the order typed, so the last of a repeated one counts: "--seed 1
    // --seed 2" leaves 2. --map is the exception, as each use adds an entry.
    for (const Given& g : given) {
        if (!commandTakes(inv.command, g.option)) {
            return refuse(std::string(command->word) + " takes no " + g.word);
        }
        switch (g.option) {
            case Option::Dir:
                // An empty value, as from "--dir=", is refused at once. The from and to options of
                // copy let one through, because the count at the end treats it as not given.
                if (g.value.empty())
                    return refuse("--dir needs a directory");
                inv.directory = g.value;
                break;
            case Option::Server:
                if (g.value.empty())
                    return refuse("--server needs a connection string");
                inv.server = g.value;
                break;
            case Option::Schema:
                if (g.value.empty())
                    return refuse("--schema needs a schema name");
                inv.schema = g.value;
                break;
            case Option::From:
                inv.fromDirectory = g.value;
                break;
            case Option::FromServer:
                inv.fromServer = g.value;
                break;
            case Option::To:
                inv.toDirectory = g.value;
                break;
            case Option::ToServer:
                inv.toServer = g.value;
                break;
            case Option::Key:
                inv.key = g.value;
                if (inv.key.empty())
                    return refuse("--key needs a key label");
                break;
            case Option::Models: {
                auto n = wholeNumber<int64_t>(g.value);
                // The signed type lets "-5" through as a number, so that the range test turns it
                // down. Zero is a valid count, which is why the test for a missing --models
                // further down looks for a negative value.
                if (!n || *n < 0 || *n > MaxSampleModels) {
                    return refuse("--models needs a whole number from 0 to " +
                                  std::to_string(MaxSampleModels) + ", not \"" + g.value + "\"");
                }
                inv.models = *n;
                break;
            }
            case Option::Seed: {
                // Unsigned, so the full 64-bit range is open and "-1" is refused, not wrapped
                // round to a large number.
                auto s = wholeNumber<uint64_t>(g.value);
                if (!s)
                    return refuse("--seed needs a whole number, not \"" + g.value + "\"");
                inv.seed = *s;
                break;
            }
            case Option::Replace:
                inv.replace = true;
                break;
            case Option::Help:
                break;
            case Option::Map:
                // Kept as typed and in order; the split into column and field is not made here, so
                // a malformed mapping passes this parser.
                inv.maps.push_back(g.value);
                break;
            case Option::Delimiter:
                inv.delimiter = g.value;
                break;
            case Option::Encoding:
                inv.encoding = g.value;
                break;
            // Sets nothing in `inv`. Its presence in `given` is what the test against
            // --refuse-missing looks at.
            case Option::MakeMissing:
                break;
            case Option::RefuseMissing:
                inv.refuseMissing = true;
                break;
            case Option::SkipDuplicates:
                inv.skipDuplicates = true;
                break;
            case Option::DryRun:
                inv.dryRun = true;
                break;
            case Option::SkipBad:
                inv.skipBad = true;
                break;
            case Option::NoHeader:
                inv.noHeader = true;
                break;
            case Option::NumbersToNotes:
                inv.numbersToNotes = true;
                break;
            case Option::DecimalComma:
                inv.decimalComma = true;
                break;
            case Option::DecimalPoint:
                inv.decimalPoint = true;
                break;
            case Option::Photos:
                inv.photos = true;
                break;
        }
    }
    // Looks through the options as typed and not through `inv`, since --make-missing leaves no
    // trace there.
    auto named = [&](Option o) {
        for (const Given& g : given) {
            if (g.option == o)
                return true;
        }
        return false;
    };
    // Each option has passed commandTakes by now, so these texts can name the command outright:
    // the missing and decimal pairs get here only with import, and --photos only with export-csv.
    if (named(Option::MakeMissing) && named(Option::RefuseMissing))
        return refuse("import: --make-missing and --refuse-missing exclude each other");
    if (inv.decimalComma && inv.decimalPoint)
        return refuse("import: --decimal-comma and --decimal-point exclude each other");
    // The photo folder takes its place and name from FILE, so standard output will not do.
    if (inv.photos && inv.source.empty())
        return refuse("export-csv: --photos writes the photos beside FILE: FILE missing");
    if (inv.command == Command::Sample && inv.models < 0)
        return refuse("sample: --models N missing");
    // copy cannot get here with either option, because commandTakes has refused both for it.
    if (named(Option::Dir) && named(Option::Server))
        return refuse("--dir and --server exclude each other");
    if (inv.command == Command::Copy) {
        // Each filled value adds 1, and each side must come to exactly 1. "--from a --from-server
        // b" makes 2 and is refused, as is a side left out, which makes 0.
        const int from = !inv.fromDirectory.empty() + !inv.fromServer.empty();
        const int to = !inv.toDirectory.empty() + !inv.toServer.empty();
        if (from != 1 || to != 1)
            return refuse(
                "copy: one of --from DIR and --from-server CONNINFO, and one of --to DIR "
                "and --to-server CONNINFO");
        // One value per side is certain here, so an empty server means that side is a folder.
        // Equal answers mean two folders or two servers: with "--from a --to b" both are empty,
        // and the copy is refused.
        if (inv.fromServer.empty() == inv.toServer.empty())
            return refuse("copy: from a folder to a server, or from a server to a folder");
    }
    // Besides the early return for help this is the one place that sets ok, so an accepted command
    // line has passed all the tests above.
    out.ok = true;
    return out;
}

// A raw string, so that quotes and backslashes print as they stand: the \t in the text on dump
// shows as two characters, not as a tab. The text is not built from the tables above, so a new
// command, option or limit must be entered here by hand too. That includes the largest N for
// sample, which the parser takes from MaxSampleModels.
std::string usageText() {
    return R"usage(Usage: velmora-data [--dir DIR] COMMAND ...
       velmora-data --server CONNINFO [--schema NAME] COMMAND ...

Works on the data files of DIR (default: the current directory) through the program's store,
or on the roster on a database server: CONNINFO is a libpq connection string or URI
("postgresql://club-pc/velmora", "service=club"), the files are the tables of the schema NAME
(default: velmora).  The password comes from ~/.pgpass or the service file.

  dump FILE [--key KEY]      Print FILE tab-separated: a header line of the field labels (the
                             memo ROS:NOTES last), then one line per record, in KEY's order or
                             in physical order.  Tabs, line breaks and backslashes inside a
                             value are written as \t, \n, \r and \\, other control
                             characters as \xNN (\x0c for a form feed).
  find ROSTER WORDS...       Print the models that have every one of WORDS at the start of a
                             word of any field or the notes, as dump prints them, in the
                             entire roster's order (ROS:STANDARD).  Letter case and accents do
                             not count; "quotes" make a phrase; scale:HO, status:box, mfr:kato
                             narrow a word to one field.  Put -- before words that begin
                             with a dash.
  add FILE FIELD=VALUE...    Add one record.  Fields not named are blank or zero.  FIELD is a
                             label (ROS:MODROAD) or a bare name (MODROAD); ROS:NOTES sets the
                             memo.  A missing file is created first.
  check [FILE]               Open every file (or FILE), run SQLite's integrity check on it (on
                             a server: compare the word index with the models) and
                             report "ok (N records)" or what is wrong.  Exit 1 when any file
                             is missing or damaged, or holds photos of models that do not
                             exist (rebuild-keys removes them).  Lookup records with a blank
                             key field are listed below their file's line.
  rebuild-keys FILE          Rebuild every key of FILE from its records.
  remove-blank FILE          Remove the railroads with blank marks, categories or scales that
                             are blank (FILE is ROADNAME, RRCAT or SCALES): the program lists
                             these files by that field and can never show such a record.
                             check lists them.
  import ROSTER FILE [--map COLUMN=FIELD ...] [--delimiter C] [--encoding E]
         [--make-missing | --refuse-missing] [--skip-duplicates] [--dry-run] [--skip-bad]
         [--no-header] [--numbers-to-notes] [--decimal-comma | --decimal-point]
                             Add the models of the CSV or TSV file FILE.  Every line is checked
                             first and the report printed: what cannot be taken, by line and
                             column; railroads, categories and scales to be made; duplicates.
                             Columns are mapped from the header line's names; --map sets a
                             column (by header name or number from 1) to a field (label, bare
                             name, NOTES, "Railroad Name" or "leave-out").  The delimiter
                             (comma, semicolon or tab) and encoding (UTF-8 or Windows-1252) are
                             detected.  A "Photos" column names picture files relative to
                             FILE's folder, separated by semicolons, each taken in as photo add
                             takes it.  All is written in one change, or nothing: exit 2 when
                             lines are refused, unless --skip-bad leaves them out.
  export-csv ROSTER [--key KEY] [--photos] [FILE]
                             Write every model to FILE (standard output when not given) as CSV:
                             a header line of the form's names, money as plain decimals,
                             UTF-8 with a byte-order mark, in KEY's order or record order.
                             --photos writes the models' photos into a folder beside FILE
                             (roster.csv: roster-photos/12-1.jpg, ...) and names them in a
                             last column "Photos", which import reads back.
  photo add ROSTER NUMBER FILE...
                             Add the pictures FILE... (JPEG, PNG or WebP) to model NUMBER's
                             photos, after those it has.  Each is kept as it is up to 4 MB and
                             4000 pixels on its longest side, else scaled down to a JPEG; every
                             file is checked first, and one that is refused (HEIC, cut short,
                             not a picture, over 100 megapixels) adds none of them.
  photo list ROSTER NUMBER   Print the model's photos tab-separated: place, format, width,
                             height, bytes and how it was changed on the way in.
  photo remove ROSTER NUMBER PLACE...|all
                             Remove the model's photos at the places given (1 is the first),
                             or all of them; the others close up in their order.
  photo extract ROSTER NUMBER [DIR]
                             Write the model's photos into DIR (default: the current
                             directory) as NUMBER-PLACE.jpg (.png, .webp), replacing files of
                             those names.
  sample --models N [--seed S] [--replace]
                             Fill DIR (made when missing) with railroads, categories, scales, a
                             user record and N models, the same for the same seed (default 1).
                             Missing files are created; lookup values already present are not
                             added twice.  Refused when ROSTER already has records, unless
                             --replace: the old models give way to the new.  It is all one
                             change: a run that fails or is stopped writes nothing, and a run
                             waits up to 30 seconds for another to finish.  ROS:RECORDNUMBER
                             holds at most 5 digits: models are numbered 1 to N up to 99999, the
                             models beyond the 99999th get record number 0, which leaves them
                             out of the ROS:AUTONUMBER order.  N is at most 100000000.
  copy --from DIR --to-server CONNINFO [--schema NAME] [--replace]
  copy --from-server CONNINFO [--schema NAME] --to DIR [--replace]
                             Copy every record, memo and photo of the five files from a
                             folder to a server or back, in one change on the receiving side:
                             counted and checksummed on both sides before it is kept, else
                             nothing is written.  A target that holds records is refused
                             unless --replace, which empties it first (in the same change).
                             The receiving side makes its own word index.

FILE is ROSTER, ROADNAME, RRCAT, SCALES or RRUSER; files, keys and fields are named in any
case.  Decimals are written and read as plain numbers (12.50, -3).

Exit status: 0 done; 1 the store reported an error (printed as "Error N: text") or a check
found damage; 2 the request was refused (unknown command, file, key or field, a value that
does not fit its field, ROSTER not empty for sample) and nothing was written.
)usage";
}

}  // namespace velmora::tool
