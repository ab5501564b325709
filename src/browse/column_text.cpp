/*
 * Picks the text of one list cell: computed texts pass through, decimals under a number picture
 * are unpacked and formatted, and the rest show the row's own text.
 */
#include "browse/column_text.h"

#include "browse/browse_list.h"
#include "data/record.h"

namespace velmora::browse {

std::string columnText(const BrowseList& browse, int row, int rowField,
                       const ColumnPicture& picture) {
    if (browse.isComputed(rowField))
        return browse.computedText(row, rowField);
    // Computed columns must have returned by now, as they have no file field; at() throws on an
    // index outside the file's fields.
    const data::FieldDef& field =
        data::fileDef(browse.spec().file).fields.at(browse.fileFieldOf(rowField));
    if (field.type == data::FieldType::Decimal && picture.number) {
        const std::string_view bytes = browse.rowFieldBytes(row, rowField);
        const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
        const data::Decimal value =
            data::unpackDecimal(std::span<const uint8_t>(raw, bytes.size()), field.places);
        return picture.number->formatTrimmed(value);
    }
    return browse.rowFieldText(row, rowField);
}

}  // namespace velmora::browse
