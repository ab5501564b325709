#include "browse/column_text.h"

#include <cctype>

#include "browse/browse_list.h"
#include "data/codepage.h"
#include "data/record.h"

namespace velmora::browse {

namespace {

struct NumberPicture {
    bool separators = true;
    int places = 0;
};

NumberPicture parseNumberPicture(std::string_view picture) {
    NumberPicture p;
    if (!picture.empty() && picture.front() == '@') {
        picture.remove_prefix(1);
    }
    if (!picture.empty() && (picture.front() == 'n' || picture.front() == 'N')) {
        picture.remove_prefix(1);
    }
    while (!picture.empty() && (picture.front() == '-' || picture.front() == '_')) {
        if (picture.front() == '_') {
            p.separators = false;
        }
        picture.remove_prefix(1);
    }
    const size_t point = picture.find('.');
    if (point != std::string_view::npos) {
        int places = 0;
        for (size_t i = point + 1;
             i < picture.size() && std::isdigit(static_cast<unsigned char>(picture[i])); ++i) {
            places = places * 10 + (picture[i] - '0');
        }
        p.places = places;
    }
    return p;
}

}  // namespace

std::string formatNumber(const data::Decimal& value, std::string_view picture) {
    const NumberPicture p = parseNumberPicture(picture);
    const data::Decimal shown = value.rescaled(p.places);
    std::string digits = std::to_string(shown.isNegative() ? -shown.units() : shown.units());
    if (static_cast<int>(digits.size()) <= p.places) {
        digits.insert(0, static_cast<size_t>(p.places) + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - p.places);
    const std::string fraction = digits.substr(digits.size() - p.places);
    if (p.separators) {
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) {
            whole.insert(static_cast<size_t>(i), 1, ',');
        }
    }
    std::string text = shown.isNegative() ? "-" + whole : whole;
    if (p.places > 0) {
        text += '.' + fraction;
    }
    return text;
}

std::string columnText(const BrowseList& browse, int row, int rowField, std::string_view picture) {
    const data::FieldDef& field =
        data::fileDef(browse.spec().file).fields.at(browse.fileFieldOf(rowField));
    const std::string& bytes = browse.PageRows().at(row - 1).fields.at(rowField);
    if (field.type == data::FieldType::Decimal) {
        const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
        const data::Decimal value =
            data::unpackDecimal(std::span<const uint8_t>(raw, bytes.size()), field.places);
        return formatNumber(value, picture);
    }
    return browse.rowFieldText(row, rowField);
}

}  // namespace velmora::browse
