// dump: a file as tab-separated lines, in a key's order or physical order.

#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "data/codepage.h"
#include "names.h"
#include "output.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

using data::FieldType;
using data::Record;

// Buffer text (Windows-1252, blank-padded) as UTF-8 without its trailing blanks.  Most text is
// plain ASCII, which needs no conversion.
void putText(OutputBuffer& out, std::string_view bytes) {
    bytes = data::trimRight(bytes);
    bool ascii = std::all_of(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        out.putValue(bytes);
    } else {
        out.putValue(data::cp1252ToUtf8(bytes));
    }
}

void putHeader(OutputBuffer& out, const data::FileDef& def) {
    for (size_t i = 0; i < def.fields.size(); ++i) {
        if (i)
            out.put('\t');
        out.put(def.fields[i].label);
    }
    if (def.hasMemo()) {
        out.put('\t');
        out.put(def.memo.label);
    }
    out.endLine();
}

void putRecord(OutputBuffer& out, const Record& record) {
    const data::FileDef& def = record.def();
    for (size_t i = 0; i < def.fields.size(); ++i) {
        int field = static_cast<int>(i);
        if (i)
            out.put('\t');
        if (def.fields[i].type == FieldType::String) {
            auto b = record.fieldBytes(field);
            putText(out, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        } else if (def.fields[i].type == FieldType::Decimal) {
            char text[data::Decimal::TextRoom];
            out.put(std::string_view(text, record.decimal(field).write(text)));
        } else {
            out.put(record.text(field));
        }
    }
    if (def.hasMemo()) {
        out.put('\t');
        putText(out, record.memo());
    }
    out.endLine();
}

}  // namespace

int runDump(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    int key = -1;
    if (!inv.key.empty()) {
        key = def->keyIndex(inv.key);
        if (key < 0) {
            return refuse(std::string(def->label) + " has no key \"" + inv.key +
                          "\" (keys: " + keyLabels(*def) + ")");
        }
    }
    if (int status = requireDirectory(inv.directory))
        return status;

    data::Store store(inv.directory);
    if (int status = requireUsableMain(store))
        return status;
    data::DataFile file(def->id, store);
    if (openDataFile(file, /*createMissing=*/false) != data::NoError)
        return reportStoreError();
    key >= 0 ? file.setOrder(key) : file.setPhysicalOrder();

    data::ReadBurst burst(store);
    OutputBuffer out;
    putHeader(out, *def);
    int code;
    while ((code = file.next()) == data::NoError) putRecord(out, file.record());
    if (!out.flush()) {
        std::fprintf(stderr, "velmora-data: writing the output failed\n");
        return ExitFailed;
    }
    return code == data::NoRecordErr ? ExitOk : reportStoreError();
}

}  // namespace velmora::tool
