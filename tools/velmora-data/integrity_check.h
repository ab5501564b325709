#pragma once
// SQLite's own integrity check of a data file, on a connection of its own, read-only.

#include <string>

#include "data/dictionary.h"

namespace velmora::tool {

enum class Integrity {
    Sound,
    KeysDamaged,     // the records read back whole: rebuilding the keys repairs the file
    RecordsDamaged,  // some records cannot be read
};

struct IntegrityReport {
    Integrity verdict = Integrity::Sound;
    std::string detail;  // SQLite's first complaint
};

// `quick`: SQLite's quick check, which reads every page of the file but does not compare the
// keys with the records; many times faster on a large roster.
IntegrityReport checkIntegrity(const std::string& path, bool quick = false);
// Whether the file's word index holds exactly the words of its records (sound for a file
// without one); KeysDamaged when not, which rebuilding the keys repairs.
IntegrityReport checkWordIndexOf(const std::string& path, const data::FileDef& def);
// Whether every photo of the file belongs to a model that exists and goes when its model goes;
// KeysDamaged when not, which rebuilding the keys repairs.
IntegrityReport checkPhotosOf(const std::string& path, const data::FileDef& def);

}  // namespace velmora::tool
