#pragma once
// The text a list column shows for a row field, through the column's picture: "@s40" the
// string as stored (without its padding), a number picture ("@n10.2", "@n_12", ...) as the
// shared number pictures show it, without the leading blanks (the column aligns the text).

#include <string>
#include <string_view>

namespace velmora::browse {

class BrowseList;

// Row `row` (1-based) of the page, row field `rowField`, through `picture`; UTF-8.
std::string columnText(const BrowseList& browse, int row, int rowField, std::string_view picture);

}  // namespace velmora::browse
