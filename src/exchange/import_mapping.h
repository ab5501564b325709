#pragma once
// Which roster value each column of an imported file fills: a field of the roster, its notes,
// the name of a railroad that the import makes, or nothing.  Guessed from the header line in
// any letter case and the spellings other programs use; the export writes the names that are
// guessed back to the same fields.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::exchange {

struct ImportTarget {
    enum Kind { LeaveOut, Field, Notes, RailroadName, Photos };
    Kind kind = LeaveOut;
    int field = -1;  // a roster field (data::roster::Field) for Kind::Field

    static ImportTarget leaveOut() { return {}; }
    static ImportTarget ofField(int f) { return {Field, f}; }
    static ImportTarget notes() { return {Notes, -1}; }
    static ImportTarget railroadName() { return {RailroadName, -1}; }
    // Picture files, named relative to the imported file (import_photos.h).
    static ImportTarget photos() { return {Photos, -1}; }
    friend bool operator==(const ImportTarget&, const ImportTarget&) = default;
};

// The column's header as the program writes it: "Road Number", "Railroad Reporting Marks",
// "Prototype Road Number", "Notes", "Railroad Name" ("leave out" for LeaveOut).
std::string targetTitle(const ImportTarget& target);
// The target a header names, by the program's own titles, the field labels ("ROS:MODROAD",
// "MODROAD") and the common spellings; letter case, blanks and punctuation do not count.
// Nothing when the header names none.
std::optional<ImportTarget> targetNamed(std::string_view header);

// One target for each column of a header line: each guess taken once, from the left (a file
// with "Model" and "Type" gets its models from "Model"); the rest left out.
std::vector<ImportTarget> guessMapping(const std::vector<std::string>& header);

// Every field of the roster and then the notes, in the order the export writes them (an export
// with its photos adds the photos column after them).
std::vector<ImportTarget> exportColumns();

}  // namespace velmora::exchange
