#include "reports/report_text.h"

#include <charconv>
#include <cstdio>

#include "data/record.h"

namespace velmora::reports {

namespace {

// The width a picture gives its text: the digits after the picture's letter and options,
// before any point ("s30" 30, "n-15.2" 15); 0 when it names none.
int pictureWidth(std::string_view picture) {
    size_t at = 1;
    while (at < picture.size() && (picture[at] == '-' || picture[at] == '_')) {
        ++at;
    }
    int width = 0;
    std::from_chars(picture.data() + at, picture.data() + picture.size(), width);
    return width;
}

int picturePlaces(std::string_view picture) {
    const size_t point = picture.find('.');
    int places = 0;
    if (point != std::string_view::npos) {
        std::from_chars(picture.data() + point + 1, picture.data() + picture.size(), places);
    }
    return places;
}

std::string numberText(const data::Decimal& value, std::string_view picture) {
    const bool separators = picture.find('_') == std::string_view::npos;
    const int places = picturePlaces(picture);
    const data::Decimal shown = value.rescaled(places);
    std::string digits = std::to_string(shown.isNegative() ? -shown.units() : shown.units());
    if (static_cast<int>(digits.size()) <= places) {
        digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - places);
    if (separators) {
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) {
            whole.insert(static_cast<size_t>(i), 1, ',');
        }
    }
    std::string text = shown.isNegative() ? "-" + whole : whole;
    if (places > 0) {
        text += '.' + digits.substr(digits.size() - places);
    }
    const int width = pictureWidth(picture);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

}  // namespace

std::string formatValue(const ReportValue& value, std::string_view picture) {
    const char kind = picture.empty() ? 's' : picture.front();
    if (kind == 'n' || kind == 'N') {
        return numberText(value.isNumber ? value.number : data::Decimal(), picture);
    }
    std::string text = value.isNumber ? value.number.toString() : value.text;
    const int width = pictureWidth(picture);
    if (width > 0 && static_cast<int>(text.size()) > width) {
        text.resize(static_cast<size_t>(width));
    }
    return std::string(data::trimRight(text));
}

std::string formatDate(const RunDate& date, std::string_view picture) {
    (void)picture;
    char text[16];
    std::snprintf(text, sizeof text, "%2d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

std::string pageNumberText(int page) {
    char text[16];
    std::snprintf(text, sizeof text, "Page %4d", page);
    return text;
}

}  // namespace velmora::reports
