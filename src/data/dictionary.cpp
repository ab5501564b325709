/*
 * Builds the fixed table of file layouts and answers look-ups into it. Each make function lays its
 * fields out with a FieldList, whose running offset ends as the record size, and adds the keys as
 * lists of field positions. The table is built once on first use and not changed afterwards, so
 * the references and pointers handed out stay valid. Positions carry the meaning: files must stand
 * in FileId order, and fields and keys in the order of their enums in the header.
 */
#include "data/dictionary.h"

#include <algorithm>
#include <string>

#include "data/nocase.h"

namespace velmora::data {
namespace {

// Lays fields out one after the other, as the record images are declared.
struct FieldList {
    // A field's place in this vector is the index that key components and the Field enums use, so
    // calls must follow the enum's order.
    std::vector<FieldDef> fields;
    int offset = 0;

    FieldList& text(std::string_view label, int width) {
        fields.push_back({label, FieldType::String, offset, width, 0, 0});
        offset += width;
        return *this;
    }
    // Two digits to a byte less the sign nibble: 3 bytes give 5 digits, 7 bytes give 13.
    FieldList& decimal(std::string_view label, int bytes, int places) {
        fields.push_back({label, FieldType::Decimal, offset, bytes, 2 * bytes - 1, places});
        offset += bytes;
        return *this;
    }
    FieldList& real(std::string_view label) {
        fields.push_back({label, FieldType::Real, offset, 8, 0, 0});
        offset += 8;
        return *this;
    }
};

// The flags in order: not unique, records with blank components left out, case ignored, not
// primary.
KeyDef dupKey(std::string_view label, std::vector<int> components) {
    return {label, std::move(components), false, true, true, false};
}

FileDef makeRoster() {
    using namespace roster;
    // The sixteen fields add up to 202 bytes. Inserting one moves the offsets of those after it
    // and needs the same change in roster::Field, or the keys below would point at the wrong
    // fields.
    FieldList f;
    f.text("ROS:PROMFGR", 20)
        .decimal("ROS:RECORDNUMBER", 3, 0)
        .text("ROS:PROMODEL", 20)
        .text("ROS:PROROAD", 6)
        .decimal("ROS:PRONUMBER", 7, 0)
        .text("ROS:MODSCALE", 4)
        .text("ROS:MODMFGR", 20)
        .text("ROS:MODMODEL", 20)
        .text("ROS:MODROAD", 6)
        .decimal("ROS:MODNUMBER", 7, 0)
        .text("ROS:MODMATERIAL", 10)
        .text("ROS:MODPAINT", 20)
        .decimal("ROS:COST", 4, 2)
        .text("ROS:LOCATION", 20)
        .decimal("ROS:CURRENTVALUE", 5, 2)
        .text("ROS:CATEGORY", 30);
    // In the order of roster::Key. The first is the only one here that is unique and primary.
    std::vector<KeyDef> keys = {
        {"ROS:AUTONUMBER", {RECORDNUMBER}, true, true, true, true},
        dupKey("ROS:PROCATTYPE", {CATEGORY, PROMFGR, PROROAD, PRONUMBER, MODSCALE}),
        dupKey("ROS:MODCATTYPE", {CATEGORY, MODMFGR, MODROAD, MODNUMBER, MODSCALE}),
        dupKey("ROS:PROROADNAME", {PROROAD, PRONUMBER, CATEGORY, MODSCALE}),
        dupKey("ROS:MODROADNAME", {MODROAD, MODNUMBER, CATEGORY, MODSCALE}),
        dupKey("ROS:SCALE", {MODSCALE, CATEGORY, MODROAD, MODNUMBER}),
        dupKey("ROS:MODELINFO", {MODMFGR, MODMODEL, MODMATERIAL, MODSCALE}),
        dupKey("ROS:STANDARD", {MODROAD, CATEGORY, MODMODEL, MODNUMBER}),
    };
    // The notes are a memo of 180 characters and are not part of the record size.
    return {FileId::Roster, "ROSTER", "ROS",    "ROSTER", Storage::Indexed,  true, true,
            false,          f.offset, f.fields, keys,     {"ROS:NOTES", 180}};
}

// The three lookup files: opened under their label, created when missing, deleted space
// reused, shared by all threads, one key that allows equal values.
FileDef lookupFile(FileId id, std::string_view label, std::string_view prefix, const FieldList& f,
                   KeyDef key) {
    return {id,   label, prefix,   label,    Storage::Indexed, true,
            true, false, f.offset, f.fields, {std::move(key)}, {"", 0}};
}

FileDef makeRoadname() {
    FieldList f;
    // The key orders by RPTMARK, the second field, although its label says ROADNAME.
    f.text("ROA:ROADNAMES", 40).text("ROA:RPTMARK", 6);
    return lookupFile(FileId::Roadname, "ROADNAME", "ROA", f,
                      dupKey("ROA:ROADNAME", {roadname::RPTMARK}));
}

FileDef makeRrcat() {
    FieldList f;
    f.text("CAT:CATEGORY", 30);
    return lookupFile(FileId::Rrcat, "RRCAT", "CAT", f,
                      dupKey("CAT:RRCATEGORY", {rrcat::CATEGORY}));
}

FileDef makeScales() {
    FieldList f;
    f.text("SCA:SCALE", 4);
    return lookupFile(FileId::Scales, "SCALES", "SCA", f, dupKey("SCA:MODSCALE", {scales::SCALE}));
}

FileDef makeRruser() {
    // Unlike the lookup files, this one has an instance for each thread, does not reuse deleted
    // space, and has a unique key that is still not marked primary.
    FieldList f;
    f.text("RRU:USERNAME", 30).text("RRU:ADDRESS", 30).text("RRU:LOCATION", 30);
    return {FileId::Rruser,
            "RRUSER",
            "RRU",
            "RRUSER",
            Storage::Indexed,
            true,
            false,
            true,
            f.offset,
            f.fields,
            {{"RRU:UNAME", {rruser::USERNAME}, true, true, true, false}},
            {"", 0}};
}

FileDef makeExport() {
    // A layout of its own, not a copy of the roster's: MODSCALE has 20 bytes here against 4 there,
    // and MODNUMBER is text instead of packed decimal. COST is the one Real field, at offset 150
    // of 178 bytes.
    FieldList f;
    f.text("TEX:MODSCALE", 20)
        .text("TEX:MODROAD", 20)
        .text("TEX:MODNUMBER", 20)
        .text("TEX:MODMFGR", 20)
        .text("TEX:MODMODEL", 20)
        .text("TEX:CATEGORY", 20)
        .text("TEX:MODMATERIAL", 10)
        .text("TEX:MODPAINT", 20)
        .real("TEX:COST")
        .text("TEX:LOCATION", 20);
    // The file is opened under a name that differs from its label, and it has no keys.
    return {FileId::Export, "TRAINLST", "TEX", "trainlst.dbf", Storage::DBase, true, false, true,
            f.offset,       f.fields,   {},    {"", 0}};
}

const std::vector<FileDef>& table() {
    // Must follow FileId, because the id is used as the index.
    static const std::vector<FileDef> files = {makeRoster(), makeRoadname(), makeRrcat(),
                                               makeScales(), makeRruser(),   makeExport()};
    return files;
}

// Serves fields and keys alike, as both have a label and a name(). The first match wins, and its
// position is what the Field and Key enums number.
template <typename Items>
int indexByName(const Items& items, std::string_view wanted) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (equalNoCase(items[i].label, wanted) || equalNoCase(items[i].name(), wanted)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

int FileDef::fieldIndex(std::string_view labelOrName) const {
    return indexByName(fields, labelOrName);
}

int FileDef::keyIndex(std::string_view labelOrName) const {
    return indexByName(keys, labelOrName);
}

std::string_view FileDef::lowerLabel() const {
    // The function returns a view, so the lower-case strings need an owner that outlives the call;
    // this static vector is it.
    static const std::vector<std::string> lower = [] {
        std::vector<std::string> out;
        for (const FileDef& f : table()) {
            std::string s(f.label);
            // The cast keeps a byte of 0x80 or more from reaching tolower as a negative number,
            // which is undefined.
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.push_back(s);
        }
        return out;
    }();
    return lower[static_cast<size_t>(id)];
}

const FileDef& fileDef(FileId id) {
    // The index is not checked, so the id must be one of the enum's values.
    return table()[static_cast<size_t>(id)];
}

const std::vector<const FileDef*>& allFiles() {
    static const std::vector<const FileDef*> all = [] {
        std::vector<const FileDef*> out;
        // Points into the table itself, so an entry found here is the same object that fileDef
        // returns.
        for (const FileDef& f : table()) out.push_back(&f);
        return out;
    }();
    return all;
}

const std::vector<const FileDef*>& dataFiles() {
    static const std::vector<const FileDef*> files = [] {
        std::vector<const FileDef*> out;
        for (const FileDef* f : allFiles()) {
            // Leaves out the dBase export and keeps the table's order for the rest.
            if (f->storage == Storage::Indexed)
                out.push_back(f);
        }
        return out;
    }();
    return files;
}

const FileDef* findFile(std::string_view label) {
    for (const FileDef* f : allFiles()) {
        // Compares the label alone, not the base name: "trainlst" finds the export, "trainlst.dbf"
        // does not.
        if (equalNoCase(f->label, label))
            return f;
    }
    return nullptr;
}

}  // namespace velmora::data
