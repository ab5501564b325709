#pragma once
// A report layout as data: the bands of a page and of its groups, each holding fixed texts,
// fields shown through a display picture, totals, filled boxes and rules.  Every position and
// size is in thousandths of an inch; a band's items are placed relative to the band.  One
// engine (Report) reads any layout; the reports of the program differ only in their tables.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::reports {

struct ItemFont {
    std::string family = "Arial";
    double points = 10;
    bool bold = false;
    bool italic = false;
};

enum class Align : uint8_t { Left, Right, Center };

enum class ItemKind : uint8_t {
    Text,        // `text` as written
    Field,       // the variable `text` through `picture`
    Total,       // the sum of the variable `text` over the details of the item's group
    PageNumber,  // "Page " and the page number in four positions, leading zeros as blanks
    RunDate,     // the run's date through `picture`
    Box,         // a rectangle filled with `fill`, bordered in black when `lineWidth` > 0
    Rule,        // a horizontal line `width` long, `lineWidth` thick
    Photo,       // the photo the variable `text` names (a photo id; 0 none), fitted in its box
};

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr int kThinLine = 10;   // detail rules and box borders
inline constexpr int kHeavyLine = 30;  // the page footer's and the collection total's rules

struct Item {
    ItemKind kind = ItemKind::Text;
    int x = 0;
    int y = 0;
    int width = 0;   // 0: the natural width of what it shows
    int height = 0;  // 0: the natural height of its font
    std::string text;
    std::string picture;
    Align align = Align::Left;
    ItemFont font;
    bool transparent = false;  // texts: drawn over what lies beneath instead of on white
    uint32_t fill = kWhite;    // boxes: red-green-blue
    int lineWidth = kThinLine;
};

struct Band {
    int x = 0;  // page header and footer: the band's place on the page
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<Item> items;
};

// A break on a variable: its footer is printed when the variable's value changes from one
// detail to the next and for every open group when the report ends; its header before the
// first detail of each of its runs.
struct Group {
    std::string breakOn;
    Band header;
    Band footer;
    // Compares as a case-insensitive key orders: letter case and trailing blanks make no
    // break, so that what the key keeps together the report prints as one group.
    bool ignoreCase = false;
};

struct PageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ReportLayout {
    int sheetWidth = 8500;  // US Letter, portrait
    int sheetHeight = 11000;
    Band pageHeader;
    PageRect pageArea;
    Band pageFooter;
    std::vector<Group> groups;  // outermost first
    Band detail;
};

// --- Builders for the layout tables ------------------------------------------------------

Item text(std::string text, int x, int y, int width = 0, int height = 0, Align align = Align::Left,
          ItemFont font = {});
// A column heading: printed over the heading box.
Item heading(std::string text, int x, int y, ItemFont font = {});
Item field(std::string variable, std::string picture, int x, int y, int width = 0, int height = 0,
           Align align = Align::Left, ItemFont font = {});
Item total(std::string variable, std::string picture, int x, int y, int width, int height,
           Align align = Align::Left, ItemFont font = {});
Item box(int x, int y, int width, int height, uint32_t fill, int borderWidth = kThinLine);
Item rule(int x, int y, int length, int lineWidth = kThinLine);
Item photo(std::string variable, int x, int y, int width, int height);
Item pageNumber(int x, int y, ItemFont font);
Item runDate(std::string picture, int x, int y, ItemFont font = {});

ItemFont arial(double points, bool bold = false, bool italic = false);

}  // namespace velmora::reports
