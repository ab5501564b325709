#include "forms/integrity.h"

#include "data/errors.h"
#include "data/nocase.h"
#include "data/record.h"
#include "data/warnings.h"

namespace velmora::forms {

using namespace data;

namespace {

// How long a transaction waits for each file's lock before it gives up.
constexpr int LockSeconds = 2;

constexpr std::string_view UpdateOperation = "Update";
constexpr std::string_view DeleteOperation = "Delete";

// Keeps the current error for the next warning and rolls back the transaction of the files'
// store (the saved-error routine rolls back the process's store; the two are the same store
// in the program, but a caller may work on another).
void rollBackKeepingError(Store& store) {
    SaveErrorAndRollBack();
    store.rollback();
}

int begin(DataFile& file, DataFile* roster, std::string_view operation) {
    Store& store = file.store();
    int code = roster ? store.beginTransaction(LockSeconds, {&file, roster})
                      : store.beginTransaction(LockSeconds, {&file});
    if (code == NoError)
        return IntegrityDone;
    rollBackKeepingError(store);
    ShowWarning(WarningTransactionFailed, operation, file.def().lowerLabel());
    return IntegrityFailed;
}

// A commit that fails has rolled everything back; the user hears of it like of a failed
// write, rather than being told that the record was saved.
int commit(DataFile& file, int failureWarning) {
    Store& store = file.store();
    if (store.commit() == NoError)
        return IntegrityDone;
    rollBackKeepingError(store);
    ShowWarning(failureWarning, file.def().lowerLabel());
    return IntegrityFailed;
}

// Puts the buffer's key value into the ROSTER buffer as the start of a search in the
// relation's key: the reference field set to `value`, every other component at its lowest.
void positionAtReference(const Relation& relation, DataFile& roster, std::string_view value) {
    Record& model = roster.record();
    model.clear();
    for (int component : roster.def().keys[relation.rosterKey].components) {
        if (component != relation.rosterField)
            model.setLowest(component);
    }
    model.setString(relation.rosterField, value);
    roster.setOrderAtValue(relation.rosterKey);
}

// The record at `position` again, with the error of a failed read left for the caller.
int regetWatched(DataFile& file, const std::string& position) {
    file.watch();
    return file.reget(position);
}

// What belongs to the record failed to be written after the record: the transaction is undone.
// The record is read again under watch, keeping the user's edits, so that the watch expects the
// revision the file holds again and not the one just rolled back.
int besideFailed(DataFile& file, const std::string& position, int code) {
    Store& store = file.store();
    rollBackKeepingError(store);
    const Record edits = file.record();
    regetWatched(file, position);
    if (code == RecordChangedErr) {
        ShowWarning(WarningRecordNotUpdated);
        return IntegrityChangedElsewhere;
    }
    file.record() = edits;
    ShowWarning(WarningUpdateFailed, file.def().lowerLabel());
    return IntegrityFailed;
}

int updateInTransaction(DataFile& file, const OldKeyValues& old, FileSlot* roster,
                        const std::function<int()>& alsoWrite) {
    const std::optional<Relation> relation = relationOf(file.id());
    if (begin(file, roster ? &roster->file : nullptr, UpdateOperation) != IntegrityDone)
        return IntegrityFailed;
    Store& store = file.store();

    // The models are carried over before the parent is written: a write of the parent that a
    // later failure rolls back would leave the file's watch expecting the undone revision,
    // and the user's next try would be told that another station had changed the record.
    if (relation && roster) {
        const std::string& oldValue = old.*(relation->oldValue);
        const std::string newValue = file.record().string(relation->parentField);
        if (trimRight(newValue) != trimRight(oldValue) &&
            CascadeKeyChange(*relation, file, roster->file, oldValue) != IntegrityDone) {
            return IntegrityFailed;  // rolled back and reported
        }
    }

    const int positionKey = file.id() == FileId::Roster ? roster::AUTONUMBER : -1;
    const std::string position = file.position(positionKey);
    const int written = file.put();
    if (written != NoError) {
        rollBackKeepingError(store);  // also undoes the models' rewrite
        if (written == RecordChangedErr) {
            ShowWarning(WarningRecordNotUpdated);
            regetWatched(file, position);
            return IntegrityChangedElsewhere;
        }
        ShowWarning(WarningUpdateFailed, file.def().lowerLabel());
        return IntegrityFailed;
    }
    if (alsoWrite) {
        if (const int code = alsoWrite(); code != NoError)
            return besideFailed(file, position, code);
    }
    return commit(file, WarningUpdateFailed);
}

int deleteInTransaction(DataFile& file, FileSlot* roster) {
    const std::optional<Relation> relation = relationOf(file.id());
    const int positionKey = relation                      ? relation->parentKey
                            : file.id() == FileId::Roster ? roster::AUTONUMBER
                                                          : -1;
    const std::string position = file.position(positionKey);
    if (begin(file, roster ? &roster->file : nullptr, DeleteOperation) != IntegrityDone)
        return IntegrityFailed;
    Store& store = file.store();

    // The record as it is stored now, which is what the dependants are checked against.  A
    // record that another station has removed meanwhile cannot be deleted.
    if (file.reget(position) != NoError) {
        rollBackKeepingError(store);
        ShowWarning(WarningDeleteFailed, file.def().lowerLabel());
        return IntegrityFailed;
    }
    if (relation && roster && CheckNoDependants(*relation, file, roster->file) != IntegrityDone) {
        store.rollback();
        return IntegrityFailed;
    }
    if (file.remove() != NoError) {
        rollBackKeepingError(store);
        ShowWarning(WarningDeleteFailed, file.def().lowerLabel());
        return IntegrityFailed;
    }
    return commit(file, WarningDeleteFailed);
}

}  // namespace

std::optional<Relation> relationOf(FileId file) {
    switch (file) {
        case FileId::Roadname:
            return Relation{FileId::Roadname, roadname::RPTMARK,   roadname::ROADNAME,
                            roster::MODROAD,  roster::MODROADNAME, &OldKeyValues::OldRptmark};
        case FileId::Rrcat:
            return Relation{FileId::Rrcat,    rrcat::CATEGORY,    rrcat::RRCATEGORY,
                            roster::CATEGORY, roster::MODCATTYPE, &OldKeyValues::OldCategory};
        case FileId::Scales:
            return Relation{FileId::Scales,   scales::SCALE, scales::MODSCALE,
                            roster::MODSCALE, roster::SCALE, &OldKeyValues::OldScale};
        default:
            return std::nullopt;
    }
}

bool sameReference(std::string_view reference, std::string_view value) {
    return equalNoCase(reference, value);
}

void SnapshotOldKey(const DataFile& parent, OldKeyValues& old) {
    if (const std::optional<Relation> relation = relationOf(parent.id()))
        old.*(relation->oldValue) = parent.record().string(relation->parentField);
}

int IntegrityUpdate(DataFile& file, const OldKeyValues& old, FileSlot& roster,
                    const std::function<int()>& alsoWrite) {
    if (!relationOf(file.id()))
        return updateInTransaction(file, old, nullptr, alsoWrite);
    if (!useFile(roster))
        return lastError().code;
    const int result = updateInTransaction(file, old, &roster, alsoWrite);
    releaseFile(roster);
    return result;
}

int PutWithBeside(DataFile& file, const std::function<int()>& alsoWrite) {
    if (!alsoWrite)
        return file.put();
    Store& store = file.store();
    if (const int code = store.beginTransaction(LockSeconds, {&file}); code != NoError)
        return code;
    int code = file.put();
    if (code == NoError)
        code = alsoWrite();
    if (code == NoError)
        code = store.commit();
    if (code != NoError) {
        const ErrorState failed = lastError();
        store.rollback();
        setErrorState(failed);
    }
    return code;
}

int IntegrityDelete(DataFile& file, FileSlot& roster) {
    if (!relationOf(file.id()))
        return deleteInTransaction(file, nullptr);
    if (!useFile(roster))
        return lastError().code;
    const int result = deleteInTransaction(file, &roster);
    releaseFile(roster);
    return result;
}

int CascadeKeyChange(const Relation& relation, const DataFile& parent, DataFile& roster,
                     std::string_view oldValue) {
    const std::string newValue = parent.record().string(relation.parentField);
    positionAtReference(relation, roster, oldValue);
    Record& model = roster.record();
    // Reading goes on from where each rewritten model stood before its key changed, so every
    // model with the old value is visited once.
    for (;;) {
        const int read = roster.next();
        if (read == NoRecordErr)
            return IntegrityDone;
        if (read != NoError) {
            rollBackKeepingError(roster.store());
            ShowWarning(WarningRecordRetrieval, roster.def().lowerLabel());
            return IntegrityFailed;
        }
        if (!sameReference(model.string(relation.rosterField), oldValue))
            return IntegrityDone;
        model.setString(relation.rosterField, newValue);
        if (roster.put() != NoError) {
            rollBackKeepingError(roster.store());
            ShowWarning(WarningUpdateFailed, roster.def().lowerLabel());
            return IntegrityFailed;
        }
    }
}

int CheckNoDependants(const Relation& relation, const DataFile& parent, DataFile& roster) {
    const std::string value = parent.record().string(relation.parentField);
    positionAtReference(relation, roster, value);
    const int read = roster.next();
    if (read == NoRecordErr)
        return IntegrityDone;
    if (read != NoError) {
        rollBackKeepingError(roster.store());
        ShowWarning(WarningRecordRetrieval, roster.def().lowerLabel());
        return IntegrityFailed;
    }
    if (!sameReference(roster.record().string(relation.rosterField), value))
        return IntegrityDone;
    rollBackKeepingError(roster.store());
    ShowWarning(WarningDeleteRestricted, roster.def().lowerLabel());
    return IntegrityFailed;
}

}  // namespace velmora::forms
