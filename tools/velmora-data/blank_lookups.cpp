/*
 * Walks a data file record by record and collects those that the program's lists leave out. The
 * walk is in physical order, since it must also reach records that a key leaves out. Both searches
 * append to the caller's list without clearing it, and turn the NoRecordErr that ends a walk into
 * NoError. With another code the list may be partly filled.
 */
#include "blank_lookups.h"

#include <map>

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
        // One filled component is enough to keep a record off the list; only a record blank in all
        // of them is taken.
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

namespace {

// The number does not count as content, so a model with nothing but a number is blank. Notes that
// trimRight reduces to nothing count as empty too.
bool blankButTheNumber(const data::Record& r) {
    for (size_t f = 0; f < r.def().fields.size(); ++f) {
        const int field = static_cast<int>(f);
        if (field != data::roster::RECORDNUMBER && !r.isBlank(field))
            return false;
    }
    return data::trimRight(r.memo()).empty();
}

}  // namespace

int findUnseenModels(data::DataFile& file, std::vector<BlankLookup>* out) {
    std::vector<data::DataFile::Placeholder> held;
    if (int code = file.placeholders(&held))
        return code;
    std::map<int64_t, const data::DataFile::Placeholder*> placeholders;
    // The map points into `held`, which must therefore neither change nor go away before the walk
    // ends.
    for (const auto& p : held) placeholders[p.recordNumber] = &p;
    data::ReadBurst burst(file.store());
    file.setPhysicalOrder();
    int code;
    while ((code = file.next()) == data::NoError) {
        const auto found = placeholders.find(file.recordNumber());
        std::string why;
        if (found != placeholders.end()) {
            // Skipped before the blank test below, or a model still being entered would be
            // reported as blank.
            if (!found->second->holderEnded)
                continue;  // its form is still open
            why = "written ahead by a model form of " + data::describe(found->second->holder) +
                  ", which has ended";
        } else if (blankButTheNumber(file.record())) {
            why = "blank";
        } else {
            continue;
        }
        const std::string number = file.record().text(data::roster::RECORDNUMBER);
        out->push_back({file.recordNumber(), "model " + number + ", " + why});
    }
    return code == data::NoRecordErr ? data::NoError : code;
}

}  // namespace velmora::tool
