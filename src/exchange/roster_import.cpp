/*
 * Reads a CSV file of models and either checks it against the roster and its three lookup files or
 * adds it to them. check() and run() share pass(), so a line is judged by the same code both
 * times, but only run() opens a transaction and writes. For each line, take() converts the
 * columns, looks up railroad, category and scale, searches for duplicates, settles the record
 * number and adds the model with its photos. The report gathers counts, refusals and flags on the
 * way, and describeImport() turns it into text.
 */
#include "exchange/roster_import.h"

#include <fstream>
#include <map>
#include <optional>

#include "data/codepage.h"
#include "data/field_values.h"
#include "data/nocase.h"
#include "data/picture.h"
#include "data/store_photos.h"
#include "data/warnings.h"
#include "exchange/import_scratch.h"
#include "exchange/money_text.h"

namespace velmora::exchange {
using namespace data;

namespace {

// As long as a form's save waits for another station's locks.
constexpr int LockWaitSeconds = 2;
// Lines between two progress calls, blank ones included but not the header. With 600 lines the
// callback runs after the 256th and the 512th.
constexpr int ProgressEvery = 256;
// Two separate sets in the one scratch store: a duplicate key and a record number with the same
// text must not meet.
enum ScratchKind { KeysMet = 0, NumbersMet = 1 };

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string trimmedBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// The notes entry turns line breaks into blanks; an import does the same.
std::string lineBreaksAsBlanks(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF becomes the blank, so "a\r\nb" gives "a b"
        // with a single blank. A lone CR or LF gives a blank of its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return out;
}

bool isMoney(int field) {
    return field == roster::COST || field == roster::CURRENTVALUE;
}
bool isRoadNumber(int field) {
    return field == roster::MODNUMBER || field == roster::PRONUMBER;
}

// The values missing from one lookup file, by their key as the file compares it.
struct MissingValues {
    // Holds positions in the list, not pointers, since the list may move its entries as it grows.
    // The key is the value in ASCII upper case, so "Boxcar" and "BOXCAR" share one entry, which
    // keeps the spelling met first.
    std::map<std::string, size_t> index;
    std::vector<MadeLookup>* list;
};

}  // namespace

// The state of one trip through the file, made anew by pass() so that nothing carries over from a
// check to a run. `report` must stay declared before the MissingValues members: they take the
// addresses of its lists, and members are initialised in the order of declaration.
struct RosterImport::Pass {
    RosterImport& import;
    ImportReport& report;
    bool writing;
    ImportScratch scratch;
    // Kept apart from the roster's own record buffer, because duplicateOf() and number() overwrite
    // that buffer for their searches. take() copies the model into it just before the add.
    Record model{FileId::Roster};
    std::vector<NewPhoto> photos;  // the model's, from the photos column
    Decimal highest;               // the highest record number so far
    MissingValues missingRoads{{}, &report.railroads};
    MissingValues missingCats{{}, &report.categories};
    MissingValues missingScales{{}, &report.scales};
    bool failed = false;
    std::vector<std::string> header;  // the file's header line, for the lines left out
    bool skippedStarted = false;
    std::optional<ReadBurst> burst;  // the check pass's reads share one read lock

    Pass(RosterImport& i, ImportReport& r, bool w) : import(i), report(r), writing(w) {}

    void refuse(int64_t line, int column, std::string words) {
        report.problems.push_back({line, column, std::move(words)});
    }

    // A store failure: rolled back and told through the standard warnings.
    void storeFailed(int kind, std::string_view first = {}) {
        // Rolling back comes before the box, so the transaction does not stay open while the user
        // reads it. `failed` lets take() tell a store failure, which ends the pass, from a refused
        // line, since the helpers return false for both.
        SaveErrorAndRollBack(import.files_.roster.store());
        // No box waits for the user while this program holds a read lock of the files.
        burst.reset();
        ShowWarning(kind, first);
        failed = true;
    }

    // Fills the model from the line; false when a value cannot be taken (reported).
    bool fill(const CsvLine& line, std::string* railroadName) {
        const auto& mapping = import.options_.mapping;
        const FileDef& def = model.def();
        model.clear();
        photos.clear();
        // A bad value only clears this flag and the loop goes on, so one pass can report several
        // bad columns of the same line.
        bool ok = true;
        std::string notes, moved;
        for (size_t c = 0; c < mapping.size(); ++c) {
            const ImportTarget& target = mapping[c];
            if (target.kind == ImportTarget::LeaveOut)
                continue;
            // A line shorter than the mapping gives empty values for the columns it lacks.
            const std::string value = c < line.fields.size() ? line.fields[c] : std::string();
            // Columns count from 1 in the report. A note with column 0 concerns the whole line,
            // and where() prints it without a column.
            const int column = static_cast<int>(c + 1);
            if (target.kind == ImportTarget::Notes) {
                notes = lineBreaksAsBlanks(value);
                continue;
            }
            if (target.kind == ImportTarget::Photos) {
                std::string problem;
                if (!takeImportPhotos(value, import.path_, import.options_.takePhoto, &photos,
                                      &problem)) {
                    refuse(line.lineNumber, column, problem);
                    ok = false;
                }
                continue;
            }
            // The name is no field of the model. It is handed on to lookup(), which uses it only
            // when the railroad is missing and has to be listed or made.
            if (target.kind == ImportTarget::RailroadName) {
                const std::string problem = textValueProblem(value, 40);
                if (!problem.empty()) {
                    refuse(line.lineNumber, column,
                           quoted(value) + " for ROA:ROADNAMES " + problem);
                    ok = false;
                }
                *railroadName = value;
                continue;
            }
            const FieldDef& field = def.fields[target.field];
            const std::string label(field.label);
            if (field.type == FieldType::String) {
                const std::string problem = fieldValueProblem(field, value);
                // setUtf8() can still refuse a value that passed the first test. `problem` is
                // empty then, and the note says "cannot be stored".
                if (!problem.empty() || !model.setUtf8(target.field, value)) {
                    refuse(line.lineNumber, column,
                           quoted(value) + " for " + label + " " +
                               (problem.empty() ? "cannot be stored" : problem));
                    ok = false;
                }
                continue;
            }
            std::string plain = trimmedBlanks(value);
            if (isMoney(target.field)) {
                // Without a readable amount `money` is empty and `problem` is filled at once, so
                // the setText() below, which reads `*money`, is not reached.
                auto money = plainMoney(plain, import.options_.decimalComma);
                std::string problem = money ? fieldValueProblem(field, *money)
                                            : std::string("is not an amount of money");
                if (problem.empty() && !model.setText(target.field, *money))
                    problem = "cannot be stored";
                if (!problem.empty()) {
                    refuse(line.lineNumber, column,
                           quoted(value) + " for " + label + " " + problem);
                    ok = false;
                }
                continue;
            }
            // Road numbers as the form's entry takes them ("n_12" over the field's digits), so
            // that every number imported can be shown and saved there again.
            static const auto roadPicture = NumberPicture::parse("n_12");
            static const auto numberPicture = NumberPicture::parse("n6");
            const auto& picture = isRoadNumber(target.field) ? roadPicture : numberPicture;
            PictureReading reading = picture->read(plain, field.digits);
            // The "x" only marks the reading as failed and is not shown: the messages below are
            // worded from `reach`.
            std::string problem = reading.ok() ? fieldValueProblem(field, reading.value.toString())
                                               : std::string("x");
            if (problem.empty() && model.setDecimal(target.field, reading.value))
                continue;
            // The width told to the user comes from the largest value the picture allows, so a
            // largest value of 999999 would read "at most 6 digits".
            const std::string reach = "a whole number of at most " +
                                      std::to_string(picture->largest(field.digits).digitCount()) +
                                      " digits";
            // The line stays acceptable in this case: the number keeps its cleared value, the text
            // is gathered for the notes, and a flag is reported instead of a problem. If both road
            // numbers are moved, "; " stands between them.
            if (isRoadNumber(target.field) && import.options_.roadNumberTextToNotes) {
                moved +=
                    (moved.empty() ? "" : "; ") +
                    std::string(target.field == roster::MODNUMBER ? "Road number: "
                                                                  : "Prototype road number: ") +
                    plain;
                report.flags.push_back({line.lineNumber, column,
                                        quoted(value) + " for " + label + " is not " + reach +
                                            ": the number is left at 0 and the text put into the "
                                            "notes"});
                continue;
            }
            std::string words = quoted(value) + " for " + label + " is not " + reach;
            if (isRoadNumber(target.field) && reading.fault == PictureFault::NotANumber)
                words +=
                    " (road numbers with letters can be kept in the notes instead, the "
                    "number left at 0)";
            refuse(line.lineNumber, column, words);
            ok = false;
        }
        // Joined after the loop, because a notes column to the right of the road number would
        // otherwise overwrite the moved text. Notes "Weathered" and a moved road number "12A" give
        // "Weathered; Road number: 12A". The length test below then covers the joined text.
        if (!moved.empty())
            notes = notes.empty() ? moved : notes + "; " + moved;
        const std::string problem = textValueProblem(notes, static_cast<size_t>(def.memo.size));
        if (!problem.empty() || !model.setMemoUtf8(notes)) {
            refuse(line.lineNumber, 0, "the notes " + quoted(notes) + " " + problem);
            ok = false;
        }
        return ok;
    }

    // Whether the lookup file holds the model's value; a missing one is listed, and made when
    // writing and making.  False when the line is refused for it or the store failed.
    bool lookup(int64_t line, int field, DataFile& file, int lookupField, int key,
                MissingValues& missing, const char* what, const std::string& name) {
        const std::string value = model.trimmed(field);
        // A blank value needs no entry in the lookup file.
        if (value.empty())
            return true;
        const std::string folded = upperCaseAscii(value);
        auto known = missing.index.find(folded);
        // A value found in the file is not remembered and is looked up again for the next line. A
        // missing one is remembered, and later lines only add to its count, so a run does not add
        // the same entry twice.
        if (known == missing.index.end()) {
            file.record().clear();
            file.record().setString(lookupField, value);
            const int code = file.get(key);
            if (code == NoError)
                return true;
            if (code != RecordNotFoundErr) {
                storeFailed(WarningRecordRetrieval, file.def().lowerLabel());
                return false;
            }
            known = missing.index.emplace(folded, missing.list->size()).first;
            // The count starts at 0 because the increment further down counts this line too. The
            // name comes from the first line with the value; names on later lines are not compared
            // with it.
            missing.list->push_back({cp1252ToUtf8(value), name, 0});
            // A check lists the value and goes on as though it had been made. Only a run adds the
            // record, inside its transaction, so it disappears again if the run is rolled back.
            if (writing && import.options_.makeMissing) {
                file.record().clear();
                file.record().setString(lookupField, value);
                if (file.id() == FileId::Roadname)
                    file.record().setUtf8(roadname::ROADNAMES, name);
                if (file.add() != NoError) {
                    storeFailed(WarningAddFailed);
                    return false;
                }
            }
        }
        ++(*missing.list)[known->second].lines;
        if (import.options_.makeMissing)
            return true;
        refuse(line, 0,
               std::string(what) + " " + quoted(cp1252ToUtf8(value)) + " is not in " + file.name() +
                   " (the import was told not to make missing ones)");
        return false;
    }

    // The model equals one of the roster or an earlier line: the words saying so, or empty.
    std::string duplicateOf(int64_t line) {
        using namespace roster;
        const int parts[] = {MODROAD, CATEGORY, MODMODEL, MODNUMBER};
        // The four parts are joined with a separator to keep their borders: without it "AB"
        // followed by "C" would give the same key as "A" followed by "BC".
        std::string key;
        bool blank = true;
        for (int f : parts) {
            // Letter case is folded in the texts only: a number's bytes are no letters.
            key +=
                (model.def().fields[f].type == FieldType::String ? upperCaseAscii(model.trimmed(f))
                                                                 : model.decimal(f).toString()) +
                '\x1f';
            blank = blank && model.isBlank(f);
        }
        // Lines with none of the four values are not compared, or each of them after the first
        // would count as its duplicate.
        if (blank)
            return {};
        // meet() also records the key for later lines. It must come before the roster search: in a
        // run the roster already holds the models added from earlier lines, and the words would
        // name a roster model where the check had named a line.
        const int64_t earlier = scratch.meet(KeysMet, key, line);
        if (earlier > 0)
            return "the same railroad, road number, category and model as line " +
                   std::to_string(earlier);
        DataFile& r = import.files_.roster;
        r.record().clear();
        for (int f : parts) {
            auto from = model.fieldBytes(f);
            std::copy(from.begin(), from.end(), r.record().fieldBytes(f).begin());
        }
        r.setOrderAtValue(STANDARD);
        if (r.next() != NoError)
            return {};
        // When no record has these values the search may land on a neighbour, so the four fields
        // are compared before the record is called a duplicate.
        for (int f : parts) {
            const bool same = model.def().fields[f].type == FieldType::String
                                  ? equalNoCase(model.trimmed(f), r.record().trimmed(f))
                                  : model.decimal(f) == r.record().decimal(f);
            if (!same)
                return {};
        }
        return "the same railroad, road number, category and model as model " +
               r.record().decimal(RECORDNUMBER).toString() + " of the roster";
    }

    // Gives the model its record number; false when the line is refused for it.
    bool number(int64_t line, int column) {
        const FieldDef& field = model.def().fields[roster::RECORDNUMBER];
        Decimal n = model.decimal(roster::RECORDNUMBER);
        // Zero means that the line gave no number. `highest` starts from the roster and rises with
        // each number accepted, so one more than it is free. With 120 as the highest, such a line
        // gets 121; after a line that brings 500, the next one gets 501.
        if (n.isZero()) {
            bool ok = true;
            n = highest.plus(Decimal(1, 0), &ok);
            // Both the addition and the width of the field can set a limit: in a field of 5 digits
            // nothing follows 99999. Lines that bring a free lower number of their own can still
            // be taken.
            if (!ok || !model.setDecimal(roster::RECORDNUMBER, n)) {
                refuse(line, 0,
                       "no record number is left for it (" + std::string(field.label) + " holds " +
                           std::to_string(field.digits) + " digits)");
                return false;
            }
            // Remembered as well, so that a later line bringing this same number itself is refused
            // with the line that got it.
            scratch.meet(NumbersMet, n.toString(), line);
        } else {
            // Asked before the roster, because in a run the roster also holds the records added
            // from earlier lines. The note can then name the line and not blame a model that was
            // there before the import.
            const int64_t earlier = scratch.meet(NumbersMet, n.toString(), line);
            if (earlier > 0) {
                refuse(line, column,
                       "record number " + n.toString() + " is given to line " +
                           std::to_string(earlier) + " already");
                return false;
            }
            DataFile& r = import.files_.roster;
            r.record().clear();
            r.record().setDecimal(roster::RECORDNUMBER, n);
            const int code = r.get(roster::AUTONUMBER);
            if (code == NoError) {
                refuse(line, column,
                       "record number " + n.toString() + " is taken by a model of the roster");
                return false;
            }
            if (code != RecordNotFoundErr) {
                storeFailed(WarningRecordRetrieval, "roster");
                return false;
            }
        }
        // Compared and not simply assigned, since a line may bring a number lower than those
        // before it.
        if (highest < n)
            highest = n;
        // These are set at the end of the last test in take(), so they hold numbers of accepted
        // lines only. Zero in `firstNumber` means that none was accepted yet.
        if (report.firstNumber == 0)
            report.firstNumber = n.units();
        report.lastNumber = n.units();
        return true;
    }

    // One line of the file; false when the pass stops (the store failed).
    bool take(const CsvLine& line) {
        // A line of nothing but blanks and tabs is passed over and counted nowhere, so
        // `report.lines` can be smaller than the line numbers in the notes suggest.
        bool blank = true;
        for (const std::string& f : line.fields) blank = blank && trimmedBlanks(f).empty();
        if (blank)
            return true;
        ++report.lines;
        std::string railroadName;
        const size_t problemsBefore = report.problems.size();
        bool ok = fill(line, &railroadName);
        if (ok) {
            // The single & evaluates all three calls, so a line whose railroad and scale are both
            // missing gets a note for each. With && the first refusal would hide the others.
            ok = lookup(line.lineNumber, roster::MODROAD, import.files_.roads, roadname::RPTMARK,
                        roadname::ROADNAME, missingRoads, "the railroad", railroadName) &
                 lookup(line.lineNumber, roster::CATEGORY, import.files_.cats, rrcat::CATEGORY,
                        rrcat::RRCATEGORY, missingCats, "the category", "") &
                 lookup(line.lineNumber, roster::MODSCALE, import.files_.scales, scales::SCALE,
                        scales::MODSCALE, missingScales, "the scale", "");
            if (failed)
                return false;
        }
        if (ok) {
            // Done before number(), so that a skipped duplicate uses up no record number. A
            // duplicate is a flag and no problem: unless duplicates are skipped, the model is
            // added as well.
            const std::string duplicate = duplicateOf(line.lineNumber);
            if (!duplicate.empty()) {
                ++report.duplicates;
                report.flags.push_back(
                    {line.lineNumber, 0,
                     duplicate + (import.options_.skipDuplicates ? ": skipped" : ": added too")});
                if (import.options_.skipDuplicates) {
                    ++report.skipped;
                    keepSkipped(line);
                    return true;
                }
            }
        }
        if (ok)
            ok = number(line.lineNumber, numberColumn());
        if (failed)
            return false;
        if (!ok) {
            // Each refused line must have a note to explain it; this supplies one if the steps
            // above left none.
            if (report.problems.size() == problemsBefore)
                refuse(line.lineNumber, 0, "cannot be taken");
            ++report.refused;
            if (import.options_.skipBad) {
                ++report.skipped;
                keepSkipped(line);
            }
            // True even though the line was refused: pass() decides whether a refusal ends the
            // run, and a check goes on to the following lines.
            return true;
        }
        ++report.taken;
        report.photos += static_cast<int64_t>(photos.size());
        if (writing) {
            import.files_.roster.record() = model;
            // A failure here or with the photos rolls back the whole run, so no model is left
            // behind without its photos.
            if (import.files_.roster.add() != NoError) {
                storeFailed(WarningAddFailed);
                return false;
            }
            PhotoChanges added;
            added.added = std::move(photos);
            if (writePhotos(import.files_.roster, added) != NoError) {
                storeFailed(WarningAddFailed);
                return false;
            }
        }
        return true;
    }

    // The header (or nothing) once, then the line, as the file gave them.
    void keepSkipped(const CsvLine& line) {
        std::ostream* out = import.options_.skippedLines;
        // Only a run writes the skipped lines, so a check made first with the same options does
        // not put them out twice.
        if (!writing || !out)
            return;
        auto write = [&](const std::vector<std::string>& fields) {
            std::string text;
            for (size_t f = 0; f < fields.size(); ++f) {
                if (f > 0)
                    text += import.options_.format.delimiter;
                appendCsvField(text, fields[f], import.options_.format.delimiter);
            }
            *out << text << "\r\n";
        };
        // Started with the first skipped line, so the stream stays untouched when none is skipped.
        // It opens with the UTF-8 byte order mark and repeats the header if the file had one,
        // which lets the output be imported again with the same mapping.
        if (!skippedStarted) {
            skippedStarted = true;
            *out << "\xEF\xBB\xBF";
            if (import.options_.header)
                write(header);
        }
        write(line.fields);
    }

    int numberColumn() const {
        const auto& mapping = import.options_.mapping;
        for (size_t c = 0; c < mapping.size(); ++c) {
            if (mapping[c] == ImportTarget::ofField(roster::RECORDNUMBER))
                return static_cast<int>(c + 1);
        }
        return 0;
    }
};

RosterImport::RosterImport(ImportFiles files, std::string path, ImportOptions options)
    : files_(files), path_(std::move(path)), options_(std::move(options)) {}

bool RosterImport::readHeader(const std::string& path, const CsvFormat& format,
                              std::vector<std::string>* header) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    CsvReader reader(in, format);
    CsvLine line;
    header->clear();
    // An empty file leaves the header empty and still gives true. False is kept for a file that
    // cannot be opened or a read error.
    if (reader.next(line))
        *header = line.fields;
    return !in.bad();
}

ImportOutcome RosterImport::check(ImportReport& report) {
    return pass(report, false);
}
ImportOutcome RosterImport::run(ImportReport& report) {
    return pass(report, true);
}

ImportOutcome RosterImport::pass(ImportReport& report, bool writing) {
    // Emptied first, so the report of a check can be handed to the run without its counts being
    // added up twice.
    report = ImportReport{};
    report.makeMissing = options_.makeMissing;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return ImportOutcome::Unreadable;
    Pass pass(*this, report, writing);
    if (!pass.scratch.usable()) {
        setError(InsufficientMemoryErr);
        return ImportOutcome::Failed;
    }
    Store& store = files_.roster.store();
    // One transaction covers the four files, so lookup entries and models are kept or dropped
    // together. It begins only once the file is open and the scratch store usable, so those two
    // failures have nothing to undo.
    if (writing && store.beginTransaction(
                       LockWaitSeconds,
                       {&files_.roster, &files_.roads, &files_.cats, &files_.scales}) != NoError) {
        SaveErrorAndRollBack(store);
        ShowWarning(WarningTransactionFailed, "Import", "roster");
        return ImportOutcome::Failed;
    }
    // For endings that are no store failure. storeFailed() has already rolled back, so the paths
    // after it return Failed directly.
    auto stop = [&](ImportOutcome outcome) {
        if (writing)
            store.rollback();
        return outcome;
    };
    if (!writing)
        pass.burst.emplace(store);
    // Stepping back in number order from no position gives the last record, and with it the
    // highest number. An empty roster answers NoRecordErr, which is no failure: `highest` stays at
    // its initial value and numbering starts from there.
    files_.roster.setOrder(roster::AUTONUMBER);
    const int code = files_.roster.previous();
    if (code == NoError) {
        pass.highest = files_.roster.record().decimal(roster::RECORDNUMBER);
    } else if (code != NoRecordErr) {
        pass.storeFailed(WarningRecordRetrieval, "roster");
        return ImportOutcome::Failed;
    }
    CsvReader reader(in, options_.format);
    CsvLine line;
    bool first = true;
    int64_t sinceProgress = 0;
    while (reader.next(line)) {
        // Only the first line can be the header. It is kept for keepSkipped() and does not go
        // through take().
        if (first && options_.header) {
            first = false;
            pass.header = line.fields;
            continue;
        }
        first = false;
        if (!pass.take(line))
            return ImportOutcome::Failed;  // rolled back and reported
        // A run ends at the first refusal, since its work would be rolled back anyway. A check
        // reads on, so that the user sees the problems of the later lines too.
        if (writing && report.refused > 0 && !options_.skipBad)
            return stop(ImportOutcome::Refused);
        if (++sinceProgress == ProgressEvery) {
            sinceProgress = 0;
            if (options_.progress && !options_.progress(line.lineNumber))
                return stop(ImportOutcome::Cancelled);
        }
    }
    report.endedInQuote = reader.endedInQuote();
    // A read error also ends the loop above, just as the end of the file does. It must be told
    // apart before the commit, or the first part of a file would be stored as a complete import.
    if (in.bad())
        return stop(ImportOutcome::Unreadable);
    if (!writing)
        return report.refused > 0 && !options_.skipBad ? ImportOutcome::Refused
                                                       : ImportOutcome::Checked;
    if (store.commit() != NoError) {
        pass.storeFailed(WarningAddFailed);
        return ImportOutcome::Failed;
    }
    return ImportOutcome::Written;
}

namespace {

std::string count(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// `made` is the choice to make missing entries and `written` whether that has happened, which
// gives the three headings. A check could say "2 railroads not in ROADNAME to be made:", followed
// by an entry such as "ABC" (Alpha Line), 3 lines.
void describeMissing(std::vector<std::string>& out, const std::vector<MadeLookup>& missing,
                     const char* one, const char* many, const char* file, bool made, bool written) {
    if (missing.empty())
        return;
    out.push_back(count(static_cast<int64_t>(missing.size()), one, many) + " not in " + file +
                  (!made     ? ", their lines refused:"
                   : written ? " made:"
                             : " to be made:"));
    for (const MadeLookup& m : missing) {
        std::string entry = "  \"" + m.value + "\"";
        if (!m.name.empty())
            entry += " (" + m.name + ")";
        out.push_back(entry + ", " + count(m.lines, "line", "lines"));
    }
}

std::string where(const ImportLineNote& note) {
    std::string at = "line " + std::to_string(note.line);
    if (note.column > 0)
        at += ", column " + std::to_string(note.column);
    return at + ": " + note.words;
}

}  // namespace

// `written` only selects the wording. A rollback does not reset the counts, so true fits only a
// run that ended in Written. Ten accepted lines after a highest number of 120 read "10 models to
// be added, numbered 121 to 130"; a single one shows just its number, and with none the numbers
// are left out.
std::vector<std::string> describeImport(const ImportReport& report, bool written) {
    std::vector<std::string> out;
    out.push_back(count(report.lines, "line", "lines") + " of models read; " +
                  count(report.taken, "model", "models") + (written ? " added" : " to be added") +
                  (report.taken > 0
                       ? ", numbered " + std::to_string(report.firstNumber) +
                             (report.taken > 1 ? " to " + std::to_string(report.lastNumber) : "")
                       : std::string()) +
                  "; " + count(report.refused, "line", "lines") + " refused; " +
                  count(report.duplicates, "duplicate", "duplicates") + "; " +
                  count(report.skipped, "line", "lines") + " skipped" +
                  (report.photos > 0 ? "; " + count(report.photos, "photo", "photos") +
                                           (written ? " added" : " to be added")
                                     : std::string()));
    describeMissing(out, report.railroads, "railroad", "railroads", "ROADNAME", report.makeMissing,
                    written);
    describeMissing(out, report.categories, "category", "categories", "RRCAT", report.makeMissing,
                    written);
    describeMissing(out, report.scales, "scale", "scales", "SCALES", report.makeMissing, written);
    if (report.endedInQuote)
        out.push_back("The file ends inside a quoted value: a quote is missing somewhere.");
    for (const ImportLineNote& note : report.problems) out.push_back("refused " + where(note));
    for (const ImportLineNote& note : report.flags) out.push_back("note " + where(note));
    return out;
}

}  // namespace velmora::exchange
