#pragma once
// What a report prints: the values of its variables (record fields, the run's own total fields
// and constants), read from the run through a small port, so that the engine knows nothing of
// files or records.

#include <string>
#include <string_view>

#include "data/decimal.h"

namespace velmora::reports {

struct ReportValue {
    bool isNumber = false;
    std::string text;  // single-byte text as the record holds it (Windows-1252), padding kept
    data::Decimal number;

    static ReportValue ofText(std::string text) { return {false, std::move(text), {}}; }
    static ReportValue ofNumber(data::Decimal number) { return {true, {}, number}; }
};

class ValueSource {
  public:
    virtual ~ValueSource() = default;
    // The number under which value() answers for the variable `name` ("ROS:MODROAD"), or -1
    // when the run has no such variable.  Asked once per variable when a report is made.
    virtual int variableIndex(std::string_view name) const = 0;
    // The variable's value now.
    virtual ReportValue value(int index) const = 0;
};

// Run date, as the page footer prints it.
struct RunDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

}  // namespace velmora::reports
