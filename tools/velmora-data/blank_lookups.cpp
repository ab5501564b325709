#include "blank_lookups.h"

namespace velmora::tool {

bool listedOnlyByKey(const data::FileDef& def) {
    return def.id == data::FileId::Roadname || def.id == data::FileId::Rrcat ||
           def.id == data::FileId::Scales;
}

std::string keyFieldLabels(const data::FileDef& def) {
    std::string out;
    for (int c : def.keys.at(0).components) {
        out += (out.empty() ? "" : ", ") + std::string(def.fields[c].label);
    }
    return out;
}

int findBlankLookups(data::DataFile& file, std::vector<BlankLookup>* out) {
    const data::FileDef& def = file.def();
    const data::KeyDef& key = def.keys.at(0);
    data::ReadBurst burst(file.store());
    file.setPhysicalOrder();
    int code;
    while ((code = file.next()) == data::NoError) {
        bool blank = true;
        for (int c : key.components) blank = blank && file.record().isBlank(c);
        if (!blank)
            continue;
        BlankLookup found{file.recordNumber(), {}};
        for (size_t f = 0; f < def.fields.size(); ++f) {
            std::string text = file.record().text(static_cast<int>(f));
            if (!text.empty())
                found.fields += (found.fields.empty() ? "" : ", ") + text;
        }
        out->push_back(std::move(found));
    }
    return code == data::NoRecordErr ? data::NoError : code;
}

}  // namespace velmora::tool
