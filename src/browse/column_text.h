#pragma once
// The text a list column shows for a row field, through the column's picture: "@s40" the
// string as stored (without its padding), "@n10.2" a number with two decimals and comma
// thousands separators, "@n_12" a whole number without separators, "@n-15.2" with a leading
// minus sign when negative.

#include <string>
#include <string_view>

#include "data/decimal.h"

namespace velmora::browse {

class BrowseList;

// A number through a "@n" picture; the picture's width is left to the column's alignment.
std::string formatNumber(const data::Decimal& value, std::string_view picture);

// Row `row` (1-based) of the page, row field `rowField`, through `picture`; UTF-8.
std::string columnText(const BrowseList& browse, int row, int rowField, std::string_view picture);

}  // namespace velmora::browse
