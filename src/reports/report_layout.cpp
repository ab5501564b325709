/*
 * Builds the items of a layout table from position, size and style. Plain shapes start from a
 * default Item; the builders that show words or values go through text(), which they then adjust
 * by kind, flag or picture, and total() goes one step further through field(). Nothing is measured
 * or checked here: a width or height of 0 stays in the item and is resolved when it is painted.
 */
#include "reports/report_layout.h"

namespace velmora::reports {

Item text(std::string text, int x, int y, int width, int height, Align align, ItemFont font) {
    Item item;
    item.kind = ItemKind::Text;
    item.text = std::move(text);
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.align = align;
    item.font = std::move(font);
    return item;
}

Item heading(std::string text, int x, int y, ItemFont font) {
    // The parameter `text` hides the function of that name, so the call has to be qualified.
    Item item = reports::text(std::move(text), x, y, 0, 0, Align::Left, std::move(font));
    item.transparent = true;
    return item;
}

Item field(std::string variable, std::string picture, int x, int y, int width, int height,
           Align align, ItemFont font) {
    // The variable's name travels in `text`, where a fixed text keeps its words; only the kind set
    // next tells the two apart.
    Item item = text(std::move(variable), x, y, width, height, align, std::move(font));
    item.kind = ItemKind::Field;
    item.picture = std::move(picture);
    return item;
}

Item total(std::string variable, std::string picture, int x, int y, int width, int height,
           Align align, ItemFont font) {
    Item item =
        field(std::move(variable), std::move(picture), x, y, width, height, align, std::move(font));
    item.kind = ItemKind::Total;
    return item;
}

Item box(int x, int y, int width, int height, uint32_t fill, int borderWidth) {
    Item item;
    item.kind = ItemKind::Box;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.fill = fill;
    item.lineWidth = borderWidth;
    return item;
}

Item rule(int x, int y, int length, int lineWidth) {
    Item item;
    item.kind = ItemKind::Rule;
    item.x = x;
    item.y = y;
    // A rule keeps its length in `width`, and its thickness in `lineWidth`; `height` stays 0.
    item.width = length;
    item.lineWidth = lineWidth;
    return item;
}

Item photo(std::string variable, int x, int y, int width, int height) {
    Item item;
    item.kind = ItemKind::Photo;
    item.text = std::move(variable);
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    return item;
}

Item pageNumber(int x, int y, ItemFont font) {
    // The text stays empty because the number is known only when a page is made.
    Item item = text({}, x, y, 0, 0, Align::Left, std::move(font));
    item.kind = ItemKind::PageNumber;
    return item;
}

Item runDate(std::string picture, int x, int y, ItemFont font) {
    Item item = text({}, x, y, 0, 0, Align::Left, std::move(font));
    item.kind = ItemKind::RunDate;
    item.picture = std::move(picture);
    return item;
}

ItemFont arial(double points, bool bold, bool italic) {
    return ItemFont{"Arial", points, bold, italic};
}

}  // namespace velmora::reports
