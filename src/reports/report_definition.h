#pragma once
// What tells one report of the program from another: its procedure name, the data files it
// opens, the key it reads ROSTER in, which records it prints, whether it keeps insurance
// totals, and its layout.  The reports themselves are the entries of reportCatalogue().

#include <optional>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/record.h"
#include "reports/report_layout.h"

namespace velmora::reports {

enum class Selection {
    All,       // every record read is printed
    Equals,    // the roster field equals the selected lookup value (trailing blanks ignored)
    NotBlank,  // the roster field holds a character that sorts after the blank
    // The models the words lent by the list that started the report find (data::lentWords);
    // the reader keeps to them.
    Found,
};

struct ReportDefinition {
    std::string procedure;            // "ReportCompleteRoster"
    std::vector<data::FileId> files;  // opened in this order
    int key = data::roster::STANDARD;
    Selection selection = Selection::All;
    int rosterField = -1;                // Equals and NotBlank
    std::optional<data::FileId> lookup;  // the file whose shared record is selected
    int lookupField = -1;                // Equals
    bool insuranceTotals = false;        // CategoryTotal and CollectionTotal are kept
    ReportLayout layout;
};

// Whether the report prints `record`, given the selected lookup record.
bool passesSelection(const ReportDefinition& report, const data::Record& record,
                     const data::Record& selected);

// Texts compared character by character by code, the shorter as if padded with blanks.
bool equalsIgnoringTrailingBlanks(std::string_view a, std::string_view b);
// Compares greater than an empty text.
bool isNotBlank(std::string_view text);

// The page footer every report prints (rule, page number, run date, product line), and a page
// header of `height` at the usual place: the title and the collector's three lines centred,
// `rest` below them.  For printed forms beyond the catalogue, which head their pages alike.
Band standardPageFooter();
Band standardPageHeader(const std::string& title, int height, std::vector<Item> rest);

// The reports: the seven in the order of their procedure names' first mention, then ours.
const std::vector<ReportDefinition>& reportCatalogue();
const ReportDefinition* findReport(std::string_view procedure);

}  // namespace velmora::reports
