/*
 * Decides which records a report prints, through passesSelection() and its two text tests, and
 * finds a report in the catalogue by its procedure name.
 */
#include "reports/report_definition.h"

namespace velmora::reports {

// Case counts: "Box  " equals "Box" but not "box".
bool equalsIgnoringTrailingBlanks(std::string_view a, std::string_view b) {
    return data::trimRight(a) == data::trimRight(b);
}

bool isNotBlank(std::string_view text) {
    // Against blanks, the first character that is not one decides.
    for (const char c : text) {
        // " A" passes at the A, while a tab (9) fails because it sorts below the blank (32). The
        // unsigned comparison keeps codes above 127 from turning negative.
        if (c != ' ') {
            return static_cast<unsigned char>(c) > static_cast<unsigned char>(' ');
        }
    }
    return false;
}

bool passesSelection(const ReportDefinition& report, const data::Record& record,
                     const data::Record& selected) {
    switch (report.selection) {
        case Selection::All:
            return true;
        case Selection::Equals:
            return equalsIgnoringTrailingBlanks(record.string(report.rosterField),
                                                selected.string(report.lookupField));
        case Selection::NotBlank:
            return isNotBlank(record.string(report.rosterField));
        case Selection::Found:
            return true;  // the reader read only those
    }
    return false;
}

const ReportDefinition* findReport(std::string_view procedure) {
    for (const ReportDefinition& report : reportCatalogue()) {
        if (report.procedure == procedure) {
            return &report;
        }
    }
    // The name must match exactly, so callers have to expect null.
    return nullptr;
}

}  // namespace velmora::reports
