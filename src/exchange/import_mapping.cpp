#include "exchange/import_mapping.h"

#include "data/dictionary.h"

namespace velmora::exchange {
namespace {

using namespace data::roster;

struct Spelling {
    ImportTarget target;
    std::string_view title;                   // as the export writes it
    std::vector<std::string_view> spellings;  // folded: lower case, letters and digits only
};

// The titles are the model form's prompts; the prototype's carry its tab's name, so that no
// two columns of an export share a header.
const std::vector<Spelling>& spellings() {
    static const std::vector<Spelling> table = {
        {ImportTarget::ofField(RECORDNUMBER),
         "Record Number",
         {"recordnumber", "record", "recordno", "id", "itemnumber", "itemno", "inventorynumber"}},
        {ImportTarget::ofField(MODNUMBER),
         "Road Number",
         {"roadnumber", "number", "carnumber", "enginenumber", "locomotivenumber", "no",
          "modelroadnumber"}},
        {ImportTarget::ofField(MODROAD),
         "Railroad Reporting Marks",
         {"railroadreportingmarks", "road", "railroad", "reportingmarks", "marks", "roadmarks",
          "modelroad", "modelrailroad"}},
        {ImportTarget::ofField(CATEGORY),
         "Category",
         {"category", "cartype", "kind", "enginetype", "equipment", "equipmenttype"}},
        {ImportTarget::ofField(MODSCALE), "Scale", {"scale", "gauge", "modelscale"}},
        {ImportTarget::ofField(MODMFGR),
         "Manufacturer",
         {"manufacturer", "mfg", "mfgr", "maker", "brand", "make", "modelmanufacturer"}},
        {ImportTarget::ofField(MODMODEL),
         "Model",
         {"model", "description", "type", "modelnumber", "catalognumber", "item"}},
        {ImportTarget::ofField(MODPAINT),
         "Paint/Color",
         {"paintcolor", "paint", "color", "colour", "livery", "scheme"}},
        {ImportTarget::ofField(MODMATERIAL), "Material", {"material"}},
        {ImportTarget::ofField(LOCATION),
         "Status",
         {"status", "location", "box", "storage", "where"}},
        {ImportTarget::ofField(COST), "Cost", {"cost", "price", "paid", "purchaseprice"}},
        {ImportTarget::ofField(CURRENTVALUE),
         "Current Value",
         {"currentvalue", "value", "worth", "marketvalue", "estimatedvalue"}},
        {ImportTarget::ofField(PROMFGR),
         "Prototype Manufacturer",
         {"prototypemanufacturer", "protomanufacturer", "prototypebuilder", "builder", "protomfg",
          "prototypemfg"}},
        {ImportTarget::ofField(PROMODEL),
         "Prototype Model",
         {"prototypemodel", "protomodel", "prototype", "prototypetype"}},
        {ImportTarget::ofField(PROROAD),
         "Prototype Railroad Reporting Marks",
         {"prototyperailroadreportingmarks", "prototyperoad", "protoroad", "prototyperailroad",
          "prototypemarks", "prototypereportingmarks"}},
        {ImportTarget::ofField(PRONUMBER),
         "Prototype Road Number",
         {"prototyperoadnumber", "protonumber", "prototypenumber", "protoroadnumber"}},
        {ImportTarget::notes(),
         "Notes",
         {"notes", "note", "comment", "comments", "remarks", "remark", "memo"}},
        {ImportTarget::railroadName(),
         "Railroad Name",
         {"railroadname", "roadname", "railroadsname", "roadnames"}},
        {ImportTarget::photos(),
         "Photos",
         {"photos", "photo", "pictures", "picture", "images", "image", "photofiles"}},
    };
    return table;
}

std::string folded(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

}  // namespace

std::string targetTitle(const ImportTarget& target) {
    for (const Spelling& s : spellings()) {
        if (s.target == target)
            return std::string(s.title);
    }
    return "leave out";
}

std::optional<ImportTarget> targetNamed(std::string_view header) {
    const std::string key = folded(header);
    if (key.empty())
        return std::nullopt;
    for (const Spelling& s : spellings()) {
        for (std::string_view spelling : s.spellings) {
            if (key == spelling)
                return s.target;
        }
    }
    // The field's own label or bare name: "ROS:MODROAD", "MODROAD", "ROS:NOTES".
    const data::FileDef& roster = data::fileDef(data::FileId::Roster);
    if (folded(roster.memo.label) == key || folded(roster.memo.label).substr(3) == key)
        return ImportTarget::notes();
    for (size_t f = 0; f < roster.fields.size(); ++f) {
        if (folded(roster.fields[f].label) == key || folded(roster.fields[f].name()) == key)
            return ImportTarget::ofField(static_cast<int>(f));
    }
    return std::nullopt;
}

std::vector<ImportTarget> guessMapping(const std::vector<std::string>& header) {
    std::vector<ImportTarget> mapping;
    for (const std::string& name : header) {
        ImportTarget guess = targetNamed(name).value_or(ImportTarget::leaveOut());
        for (const ImportTarget& taken : mapping) {
            if (taken == guess)
                guess = ImportTarget::leaveOut();
        }
        mapping.push_back(guess);
    }
    return mapping;
}

std::vector<ImportTarget> exportColumns() {
    std::vector<ImportTarget> columns;
    for (const Spelling& s : spellings()) {
        if (s.target.kind != ImportTarget::RailroadName && s.target.kind != ImportTarget::Photos)
            columns.push_back(s.target);
    }
    return columns;
}

}  // namespace velmora::exchange
