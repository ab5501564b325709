#pragma once
// Referential integrity between ROSTER and the three lookup files.  Every model names its
// railroad, category and scale by value; a changed railroad mark, category or scale is carried
// into every model that used the old value, and a value that a model still uses cannot be
// deleted.  These operations are also the only way the forms write a changed record or delete
// one: each runs in a transaction over the files involved and reports every failure through
// the standard warnings, after rolling back, before it returns.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/dictionary.h"
#include "data/file_opening.h"
#include "data/store.h"

namespace velmora::forms {

// Results of IntegrityUpdate and IntegrityDelete (and of the two relation steps: 0 or 1).
enum IntegrityResult : int {
    IntegrityDone = 0,
    IntegrityFailed = 1,            // the reason has been reported
    IntegrityChangedElsewhere = 2,  // reported; the other station's version is in the buffer
};

// The key values a lookup form started with, as wide as their fields.  One set per procedure
// thread: a form remembers them when it opens and a cascade looks for them.
struct OldKeyValues {
    std::string OldRptmark = std::string(6, ' ');
    std::string OldCategory = std::string(30, ' ');
    std::string OldScale = std::string(4, ' ');
};

// One relation from a lookup file to ROSTER: the parent's key field, the ROSTER field that
// refers to it and the ROSTER key whose first component that field is.
struct Relation {
    data::FileId parent;
    int parentField;
    int parentKey;
    int rosterField;
    int rosterKey;
    std::string OldKeyValues::*oldValue;
};

// The relation whose parent is `file`; none for ROSTER and RRUSER.
std::optional<Relation> relationOf(data::FileId file);

// Whether a model's reference names the parent's value.  Letter case is ignored, as in the
// ROSTER keys the search runs on: a model whose reference differs only in case stands in the
// middle of the models with the exact value, and treating it as another value would end the
// search there and skip those after it.  Trailing blanks do not count.
bool sameReference(std::string_view reference, std::string_view value);

// Remembers the key field of a lookup file's record buffer (no-op for other files).
void SnapshotOldKey(const data::DataFile& parent, OldKeyValues& old);

// Writes the record buffer of `file` back over the record last read (with watch on).  For a
// lookup file a changed key value is cascaded into ROSTER in the same transaction; `roster` is
// the ROSTER instance the cascade uses (opened and released here through its use counter).
// `alsoWrite`, when given, writes what belongs to the record beside it (a model's photos) in
// the same transaction, after the record; a store code, 89 when another station changed them.
int IntegrityUpdate(data::DataFile& file, const OldKeyValues& old,
                    data::FileSlot& roster = data::sharedSlot(data::FileId::Roster),
                    const std::function<int()>& alsoWrite = {});

// Writes the buffer over the current record and, when given, what belongs beside it, in one
// transaction: the store code of the first step that failed (left in lastError() for the
// caller's warning, everything undone), or 0.  Without `alsoWrite` a plain put.
int PutWithBeside(data::DataFile& file, const std::function<int()>& alsoWrite);

// Deletes the record in the buffer of `file` (a lookup file or ROSTER); a lookup value that a
// model still uses is not deleted.
int IntegrityDelete(data::DataFile& file,
                    data::FileSlot& roster = data::sharedSlot(data::FileId::Roster));

// Steps of the above, inside their transaction.  `roster` must be open.
int CascadeKeyChange(const Relation& relation, const data::DataFile& parent, data::DataFile& roster,
                     std::string_view oldValue);
int CheckNoDependants(const Relation& relation, const data::DataFile& parent,
                      data::DataFile& roster);

}  // namespace velmora::forms
