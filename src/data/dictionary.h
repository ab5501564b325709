#pragma once
// The data dictionary: every file of the program with its record layout, keys and memo.
// This one table drives record buffers, storage, field access by name and the export.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::data {

enum class FileId : uint8_t { Roster, Roadname, Rrcat, Scales, Rruser, Export };
constexpr int FileCount = 6;

enum class FieldType : uint8_t {
    String,   // blank-padded single-byte text (Windows-1252)
    Decimal,  // packed decimal
    Real,     // 8-byte IEEE floating point (only the export record's cost)
};

struct FieldDef {
    std::string_view label;  // "ROS:MODROAD"
    FieldType type;
    int offset;              // in the record's bytes
    int size;                // bytes in the record
    int digits;              // decimals: largest number of digits (2 * size - 1)
    int places;              // decimals: digits after the point

    std::string_view name() const { return label.substr(label.find(':') + 1); }  // "MODROAD"
};

struct KeyDef {
    std::string_view label;      // "ROS:STANDARD"
    std::vector<int> components; // field indexes, in key order
    bool unique;                 // no two records with the same value (not dup)
    bool opt;                    // records with every component blank are left out
    bool nocase;                 // strings compare after letters are turned to upper case
    bool primary;

    std::string_view name() const { return label.substr(label.find(':') + 1); }
};

struct MemoDef {
    std::string_view label;  // "ROS:NOTES"
    int size;                // characters; 0 when the file has no memo
};

enum class Storage : uint8_t { Indexed, DBase };

struct FileDef {
    FileId id;
    std::string_view label;     // "ROSTER"
    std::string_view prefix;    // "ROS"
    std::string_view baseName;  // name under which the file is opened
    Storage storage;
    bool create;     // may be created empty when missing
    bool reclaim;    // space of deleted records is reused
    bool perThread;  // every procedure thread has its own instance
    int recordSize;
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    MemoDef memo;

    // Case-insensitive look-ups by label ("ros:modroad", "ROS:STANDARD") or bare name.
    int fieldIndex(std::string_view labelOrName) const;  // -1 when unknown
    int keyIndex(std::string_view labelOrName) const;    // -1 when unknown
    bool hasMemo() const { return memo.size > 0; }
    // The lower-case label used in messages: "roster", "roadname".
    std::string_view lowerLabel() const;
};

const FileDef& fileDef(FileId id);
const std::vector<const FileDef*>& allFiles();
// The five indexed files, in the order ROSTER, ROADNAME, RRCAT, SCALES, RRUSER.
const std::vector<const FileDef*>& dataFiles();
// Case-insensitive look-up by label ("roster"); nullptr when unknown.
const FileDef* findFile(std::string_view label);

// Keys and fields used by name elsewhere in the program.
namespace roster {
enum Field : int {
    PROMFGR, RECORDNUMBER, PROMODEL, PROROAD, PRONUMBER, MODSCALE, MODMFGR, MODMODEL, MODROAD,
    MODNUMBER, MODMATERIAL, MODPAINT, COST, LOCATION, CURRENTVALUE, CATEGORY
};
enum Key : int {
    AUTONUMBER, PROCATTYPE, MODCATTYPE, PROROADNAME, MODROADNAME, SCALE, MODELINFO, STANDARD
};
}  // namespace roster
namespace roadname {
enum Field : int { ROADNAMES, RPTMARK };
enum Key : int { ROADNAME };
}  // namespace roadname
namespace rrcat {
enum Field : int { CATEGORY };
enum Key : int { RRCATEGORY };
}  // namespace rrcat
namespace scales {
enum Field : int { SCALE };
enum Key : int { MODSCALE };
}  // namespace scales
namespace rruser {
enum Field : int { USERNAME, ADDRESS, LOCATION };
enum Key : int { UNAME };
}  // namespace rruser
namespace exportrec {
enum Field : int {
    MODSCALE, MODROAD, MODNUMBER, MODMFGR, MODMODEL, CATEGORY, MODMATERIAL, MODPAINT, COST, LOCATION
};
}  // namespace exportrec

}  // namespace velmora::data
