// dump: a file as tab-separated lines, in a key's order or physical order.

#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "names.h"
#include "output.h"
#include "store_session.h"

namespace velmora::tool {
namespace {

using data::FieldType;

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

void putRecord(OutputBuffer& out, const data::StoredRow& row) {
    const data::FileDef& def = row.def();
    for (size_t i = 0; i < def.fields.size(); ++i) {
        int field = static_cast<int>(i);
        if (i)
            out.put('\t');
        switch (def.fields[i].type) {
            case FieldType::String:
                out.putValue(row.text(field));
                break;
            case FieldType::Decimal: {
                char text[data::Decimal::TextRoom];
                out.put(std::string_view(text, row.decimal(field).write(text)));
                break;
            }
            case FieldType::Real:
                out.put(std::to_string(row.real(field)));
                break;
        }
    }
    if (def.hasMemo()) {
        out.put('\t');
        out.putValue(row.memo());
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
    // Records go out as the file stores them: nothing here needs them in the buffer's form.
    auto print = [&out](const data::StoredRow& row) { putRecord(out, row); };
    int code;
    while ((code = file.nextStored(print)) == data::NoError) {
    }
    if (!out.flush()) {
        std::fprintf(stderr, "velmora-data: writing the output failed\n");
        return ExitFailed;
    }
    return code == data::NoRecordErr ? ExitOk : reportStoreError();
}

}  // namespace velmora::tool
