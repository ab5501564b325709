#pragma once
// The text a list column shows for a row field, through the column's picture: "@s40" the
// string as stored (without its padding), a number picture ("@n10.2", "@n_12", ...) as the
// shared number pictures show it, without the leading blanks (the column aligns the text).

#include <optional>
#include <string>
#include <string_view>

#include "data/picture.h"

namespace velmora::browse {

class BrowseList;

// A column's picture, read once for all the cells it shows.
struct ColumnPicture {
    explicit ColumnPicture(std::string_view picture)
        : number(data::NumberPicture::parse(picture)) {}
    std::optional<data::NumberPicture> number;  // none: the picture shows text
};

// Row `row` (1-based) of the page, row field `rowField`, through `picture`; UTF-8.
std::string columnText(const BrowseList& browse, int row, int rowField,
                       const ColumnPicture& picture);
inline std::string columnText(const BrowseList& browse, int row, int rowField,
                              std::string_view picture) {
    return columnText(browse, row, rowField, ColumnPicture(picture));
}

}  // namespace velmora::browse
