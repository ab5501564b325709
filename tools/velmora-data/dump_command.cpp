// dump: a file as tab-separated lines, in a key's order or physical order; find: the roster's
// models that match a search by words, in the same form.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "commands.h"
#include "data/word_filter.h"
#include "data/word_search.h"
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

// Prints the records of `file` in the order and to the records its reads keep to.
int printRecords(data::Store& store, data::DataFile& file) {
    data::ReadBurst burst(store);
    OutputBuffer out;
    putHeader(out, file.def());
    // Records go out as the file stores them: nothing here needs them in the buffer's form.
    auto print = [&](const data::StoredRow& row) { putRecord(out, row); };
    int code;
    while ((code = file.nextStored(print)) == data::NoError) {
    }
    if (!out.flush()) {
        std::fprintf(stderr, "velmora-data: writing the output failed\n");
        return ExitFailed;
    }
    return code == data::NoRecordErr ? ExitOk : reportStoreError();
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
    return withOpenFile(inv, *def, /*createMissing=*/false,
                        [key](data::Store& store, data::DataFile& file) {
                            key >= 0 ? file.setOrder(key) : file.setPhysicalOrder();
                            return printRecords(store, file);
                        });
}

int runFind(const Invocation& inv) {
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    if (def->id != data::FileId::Roster)
        return refuse("find searches ROSTER only, not " + std::string(def->label));
    std::string words;
    for (const std::string& w : inv.assignments) words += (words.empty() ? "" : " ") + w;
    const data::WordSearch search = data::parseWords(words);
    if (!search.problem.empty())
        return refuse(search.problem);
    return withOpenFile(inv, *def, /*createMissing=*/false,
                        [&search](data::Store& store, data::DataFile& file) {
                            // The models found, read as a list of them reads: in the entire
                            // roster's order, the store's reads keeping to them.
                            data::WordFilter found;
                            {
                                data::ReadBurst burst(store);
                                if (file.prepareWords(found, search) != data::NoError)
                                    return reportStoreError();
                            }
                            file.setOrder(data::roster::STANDARD);
                            file.keepWords(&found);
                            return printRecords(store, file);
                        });
}

}  // namespace velmora::tool
