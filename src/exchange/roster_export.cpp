#include "exchange/roster_export.h"

#include <cassert>
#include <optional>
#include <vector>

#include "data/message_boxes.h"
#include "data/warnings.h"

namespace velmora::exchange {
using namespace velmora::data;

namespace {

// "a message box with the system's description of the last error, no caption, one OK button"
void tellFailure(const ErrorState& error, const std::string& what) {
    MessageBox box;
    box.caption = "";
    box.icon = MessageIcon::None;
    box.buttons = ButtonOk;
    box.defaultButton = ButtonOk;
    box.text = errorDescription(error) + "\n\n" + what;
    messageBoxes().show(box);
}

std::string incomplete(int64_t written) {
    return "The export is incomplete: " + std::to_string(written) +
           (written == 1 ? " model was" : " models were") + " written to " + ExportFileName + ".";
}

}  // namespace

DBaseFile& exportTable(ExportFileSlot& slot) {
    if (!slot.file)
        slot.file = std::make_unique<DBaseFile>(fileDef(FileId::Export),
                                                slot.directory + "/" + ExportFileName);
    // Nothing but this function fills the slot.
    return static_cast<DBaseFile&>(*slot.file);
}

void fillExportRecord(const Record& roster, Record& exported) {
    const FileDef& from = roster.def();
    const FileDef& to = exported.def();
    assert(from.id == FileId::Roster && to.id == FileId::Export);
    // Looked up by name once: per record the look-ups cost as much as the writing.
    static const std::vector<int> sources = [&] {
        std::vector<int> found;
        for (const FieldDef& field : to.fields) found.push_back(from.fieldIndex(field.name()));
        return found;
    }();
    exported.clear();
    for (size_t i = 0; i < to.fields.size(); ++i) {
        int target = static_cast<int>(i);
        int source = sources[i];
        if (source < 0)
            continue;
        FieldType sourceType = from.fields[source].type;
        switch (to.fields[i].type) {
            case FieldType::String: {
                // Straight from the bytes: a million models must not cost a string per field.
                char number[Decimal::TextRoom];
                std::string_view text;
                if (sourceType == FieldType::String) {
                    auto bytes = roster.fieldBytes(source);
                    text = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
                } else {
                    text = {number, roster.decimal(source).write(number)};
                }
                exported.setString(target, text);
                break;
            }
            case FieldType::Real: {
                Decimal d = roster.decimal(source);
                double scale = 1;
                for (int p = 0; p < d.places(); ++p) scale *= 10;
                exported.setReal(target, static_cast<double>(d.units()) / scale);
                break;
            }
            case FieldType::Decimal:
                exported.setDecimal(target, roster.decimal(source));
                break;
        }
    }
}

ExportResult exportRoster(DataFile& roster, DBaseFile& table, Record& exported) {
    ExportResult result;
    roster.record().clear();
    table.close();
    if (table.open() != NoError || table.empty() != NoError) {
        tellFailure(lastError(),
                    std::string("The roster could not be exported to ") + ExportFileName + ".");
        return result;
    }
    std::optional<ErrorState> failure;
    {
        // The reads share one read lock, given up before a box waits for the user: another
        // station's writer must not wait for him.
        ReadBurst burst(roster.store());
        roster.setPhysicalOrder();
        int code;
        while ((code = roster.next()) == NoError) {
            fillExportRecord(roster.record(), exported);
            if (table.add(exported) != NoError) {
                failure = lastError();
                break;
            }
        }
        if (!failure && code != NoRecordErr)
            failure = lastError();  // a read failed before the end
    }
    // The header counts only what is in the file, and only once it is all there.
    const bool flushed = table.flush() == NoError;
    if (!flushed && !failure)
        failure = lastError();
    result.written = flushed ? table.records() : 0;
    if (failure) {
        tellFailure(*failure, incomplete(result.written));
        return result;
    }
    result.complete = true;
    return result;
}

std::string exportPathText(const std::string& directory) {
    std::string path = directory;
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.empty() || path.back() != '/')
        path += '/';
    path += ExportFileName;
    // 90 characters, not bytes: a folder named in another script must not be cut shorter, nor
    // in the middle of a letter.
    size_t characters = 0;
    for (size_t at = 0; at < path.size(); ++at) {
        const bool startsCharacter = (static_cast<unsigned char>(path[at]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > ExportPathLength)
            return path.substr(0, at);
    }
    return path;
}

}  // namespace velmora::exchange
