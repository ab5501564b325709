// import: models from a CSV or TSV file, checked line by line before anything is written.

#include <cstdio>
#include <fstream>

#include <QString>

#include "commands.h"
#include "data/nocase.h"
#include "exchange/roster_import.h"
#include "names.h"
#include "store_session.h"
#include "ui/photo_intake.h"

namespace velmora::tool {
namespace {

using exchange::ImportTarget;

// "3" or a header's name, in any case.
int columnNamed(const std::string& word, const std::vector<std::string>& header) {
    // A word of digits alone is a column number counted from 1, never a name: "3" gives index 2,
    // while "0" and "10001" give -1. A column whose header is "2024" therefore has to be mapped by
    // its position.
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        const long n = std::stol(word);
        return n >= 1 && n <= 10000 ? static_cast<int>(n - 1) : -1;
    }
    // When two columns have the same header the first one is taken; the later one can still be
    // reached by its number.
    for (size_t c = 0; c < header.size(); ++c) {
        if (data::equalNoCase(header[c], word))
            return static_cast<int>(c);
    }
    return -1;
}

// Applies --map COLUMN=FIELD words over the guesses; false with the reason in `error`.
bool applyMaps(const std::vector<std::string>& maps, const std::vector<std::string>& header,
               bool named, std::vector<ImportTarget>& mapping, std::string* error) {
    for (const std::string& word : maps) {
        // The last '=' divides the word, so a column name may itself contain one: "A=B=Notes" maps
        // column "A=B" to "Notes". An '=' at the very start leaves no column name and is refused.
        const auto eq = word.rfind('=');
        if (eq == std::string::npos || eq == 0) {
            *error = "--map needs COLUMN=FIELD, not \"" + word + "\"";
            return false;
        }
        const std::string column = word.substr(0, eq), field = word.substr(eq + 1);
        // Without a header line the first line is data, so an empty list is passed and only a
        // column number can match.
        const int c = columnNamed(column, named ? header : std::vector<std::string>{});
        if (c < 0) {
            *error = "--map: the file has no column \"" + column + "\"" +
                     (named ? "" : " (without a header line, columns are numbered from 1)");
            return false;
        }
        // Either spelling of leave-out skips the lookup and keeps the target as constructed, which
        // overrides a guess made for that column.
        ImportTarget target;
        if (!data::equalNoCase(field, "leave-out") && !data::equalNoCase(field, "leave out")) {
            auto found = exchange::targetNamed(field);
            if (!found) {
                *error = "--map: \"" + field + "\" is no field of ROSTER";
                return false;
            }
            target = *found;
        }
        // The mapping starts empty when there is no header line to guess from, and a number may
        // also lie past the guessed columns. Mapping column 3 first makes room for three entries,
        // the two before it in their default state.
        if (mapping.size() <= static_cast<size_t>(c))
            mapping.resize(static_cast<size_t>(c) + 1);
        // A field filled from the column named takes it from no other.
        for (ImportTarget& other : mapping) {
            // This has to run before the assignment below, or the column just mapped would be
            // cleared as well. Leaving out is exempt because several columns may be left out at
            // once. As the words are applied in order, a later --map wins over an earlier one for
            // the same column or the same field.
            if (target.kind != ImportTarget::LeaveOut && other == target)
                other = ImportTarget::leaveOut();
        }
        mapping[static_cast<size_t>(c)] = target;
    }
    return true;
}

void printLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

}  // namespace

// The request is settled in steps that depend on each other: format, header, mapping, then the
// remaining options. The store is opened only after these have been accepted, so a mistyped option
// is refused without touching it.
int runImport(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    if (def->id != data::FileId::Roster)
        return refuse("import adds models: the file is ROSTER, not " + std::string(def->label));
    std::ifstream in(inv.source, std::ios::binary);
    if (!in)
        return refuse("cannot read \"" + inv.source + "\"");
    exchange::ImportOptions options;
    options.format = exchange::detectCsvFormat(in);
    // Only bad() counts as a failure, because reading a short file to its end sets the end and
    // fail bits without anything being wrong.
    if (in.bad())
        return refuse("cannot read \"" + inv.source + "\"");
    // Detection fills in the whole format first; --delimiter and --encoding then replace just
    // their own part of it.
    if (!inv.delimiter.empty()) {
        auto d = exchange::delimiterNamed(inv.delimiter);
        if (!d)
            return refuse("--delimiter takes one character, comma, semicolon or tab, not \"" +
                          inv.delimiter + "\"");
        options.format.delimiter = *d;
    }
    if (!inv.encoding.empty()) {
        auto e = exchange::encodingNamed(inv.encoding);
        if (!e)
            return refuse("--encoding takes UTF-8 or Windows-1252, not \"" + inv.encoding + "\"");
        options.format.encoding = *e;
    }
    options.header = !inv.noHeader;
    std::vector<std::string> header;
    // Read after the format is final, since the delimiter and encoding decide how the first line
    // is split. It is read with --no-header too, but its words are then not used as column names.
    if (!exchange::RosterImport::readHeader(inv.source, options.format, &header))
        return refuse("cannot read \"" + inv.source + "\"");
    if (options.header)
        options.mapping = exchange::guessMapping(header);
    std::string problem;
    if (!applyMaps(inv.maps, header, options.header, options.mapping, &problem))
        return refuse(problem);
    // An empty mapping and one with every column left out both end here. Without a header line,
    // that means at least one --map must name a field.
    bool anything = false;
    for (const ImportTarget& t : options.mapping)
        anything = anything || t.kind != ImportTarget::LeaveOut;
    if (!anything)
        return refuse("no column of \"" + inv.source + "\" is mapped to a field (use --map)");
    // Both outputs are set on each call, whether or not the photo was taken; the return value
    // tells the importer which of them counts.
    options.takePhoto = [](const std::string& path, data::NewPhoto* photo, std::string* refusal) {
        ui::PhotoIntake in = ui::takePhotoFile(QString::fromStdString(path));
        *photo = std::move(in.photo);
        *refusal = in.refusal.toStdString();
        return in.taken();
    };
    options.makeMissing = !inv.refuseMissing;
    options.skipDuplicates = inv.skipDuplicates;
    options.skipBad = inv.skipBad;
    options.roadNumberTextToNotes = inv.numbersToNotes;
    // Files separated by semicolons come from spreadsheets that write a decimal comma.
    options.decimalComma =
        inv.decimalComma || (!inv.decimalPoint && options.format.delimiter == ';');

    std::printf("%s: %s-separated, %s, %s; amounts with a decimal %s\n", inv.source.c_str(),
                exchange::delimiterName(options.format.delimiter).c_str(),
                std::string(exchange::encodingName(options.format.encoding)).c_str(),
                options.header ? "a header line" : "no header line",
                options.decimalComma ? "comma" : "point");
    // The mapping is printed before the store is opened and before the check, so the guesses can
    // be seen even when the import is refused later. Numbers start at 1, as --map takes them, and
    // a column past the end of the header is listed without a name.
    for (size_t c = 0; c < options.mapping.size(); ++c) {
        const std::string name =
            c < header.size() && options.header ? " \"" + header[c] + "\"" : "";
        const ImportTarget& t = options.mapping[c];
        const std::string to =
            t.kind == ImportTarget::Field          ? std::string(def->fields[t.field].label)
            : t.kind == ImportTarget::Notes        ? std::string(def->memo.label)
            : t.kind == ImportTarget::RailroadName ? "ROA:ROADNAMES of a railroad made"
            : t.kind == ImportTarget::Photos       ? "the model's photos"
                                                   : "left out";
        std::printf("  column %zu%s: %s\n", c + 1, name.c_str(), to.c_str());
    }

    OpenedStore opened = openStore(inv);
    if (!opened.store)
        return opened.status;
    data::Store& store = *opened.store;
    data::DataFile roster(data::FileId::Roster, store), roads(data::FileId::Roadname, store),
        cats(data::FileId::Rrcat, store), scales(data::FileId::Scales, store);
    for (data::DataFile* f : {&roster, &roads, &cats, &scales}) {
        if (openDataFile(*f, /*createMissing=*/true) != data::NoError)
            return reportStoreError();
    }
    exchange::RosterImport import({roster, roads, cats, scales}, inv.source, options);
    exchange::ImportReport report;
    // Writing is reached only through Checked; the other outcomes return from this switch. Lines
    // that are refused give ExitRefused, while a store error goes through reportStoreError, so a
    // script can tell the two apart.
    switch (import.check(report)) {
        case exchange::ImportOutcome::Checked:
            break;
        case exchange::ImportOutcome::Refused:
            printLines(exchange::describeImport(report, false));
            std::printf(
                "Nothing was written: fix the lines refused, or give --skip-bad to leave "
                "them out.\n");
            return ExitRefused;
        case exchange::ImportOutcome::Unreadable:
            return refuse("cannot read \"" + inv.source + "\"");
        default:
            return reportStoreError();
    }
    // The dry run stops after the full check, so its exit status answers whether the file would be
    // accepted: ExitOk here, ExitRefused above when lines were refused.
    if (inv.dryRun) {
        printLines(exchange::describeImport(report, false));
        std::printf("Nothing was written (--dry-run).\n");
        return ExitOk;
    }
    // The second argument of describeImport tells whether the models were written, so it is true
    // only for Written.
    switch (import.run(report)) {
        case exchange::ImportOutcome::Written:
            printLines(exchange::describeImport(report, true));
            return ExitOk;
        case exchange::ImportOutcome::Refused:
            // Another program changed the files between the check and the writing.
            printLines(exchange::describeImport(report, false));
            std::printf("Nothing was written.\n");
            return ExitRefused;
        // The source can still fail at this stage even though the check has read it, hence a
        // message that also says nothing was written.
        case exchange::ImportOutcome::Unreadable:
            return refuse("cannot read \"" + inv.source + "\"; nothing was written");
        default:
            // The standard warning has told what failed.
            std::fprintf(stderr, "Nothing was written.\n");
            return ExitFailed;
    }
}

}  // namespace velmora::tool
