#include "reports/report_text.h"

#include <charconv>
#include <cstdio>

#include "data/picture.h"
#include "data/record.h"

namespace velmora::reports {

namespace {

// "s30": 30 characters; 0 for a picture that gives no width.
int readTextWidth(std::string_view picture) {
    int width = 0;
    if (picture.size() > 1) {
        std::from_chars(picture.data() + 1, picture.data() + picture.size(), width);
    }
    return width;
}

}  // namespace

ValuePicture::ValuePicture(std::string_view picture)
    : number(data::NumberPicture::parse(picture)), textWidth(number ? 0 : readTextWidth(picture)) {}

std::string formatValue(const ReportValue& value, const ValuePicture& picture) {
    if (picture.number) {
        return picture.number->formatTrimmed(value.isNumber ? value.number : data::Decimal());
    }
    std::string text = value.isNumber ? value.number.toString() : value.text;
    const int width = picture.textWidth;
    if (width > 0 && static_cast<int>(text.size()) > width) {
        text.resize(static_cast<size_t>(width));
    }
    return std::string(data::trimRight(text));
}

std::string formatDate(const RunDate& date, std::string_view picture) {
    (void)picture;  // "d2", the one date picture of the reports
    char text[16];
    // Month without a leading zero, day with one, the year in full: 1/05/2027, 12/21/2026.
    std::snprintf(text, sizeof text, "%d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

std::string pageNumberText(int page) {
    char text[16];
    std::snprintf(text, sizeof text, "Page %4d", page);
    return text;
}

}  // namespace velmora::reports
