#include "forms/form_engine.h"

#include <algorithm>
#include <map>
#include <memory>

#include "data/errors.h"
#include "data/file_opening.h"
#include "data/message_boxes.h"
#include "data/warnings.h"
#include "runtime/call_protocol.h"
#include "runtime/toolbar_controls.h"

namespace velmora::forms {

using namespace data;
using namespace runtime;

namespace {

bool isNavigationCommand(int control) {
    return control == ToolbarInsert ||
           (control >= ToolbarLastPage && control <= ToolbarPriorRecord);
}

struct ToolTip {
    int control;
    std::string_view text;
};

constexpr ToolTip InsertToolTips[] = {
    {ToolbarNextRecord, "Save record and add another"},
    {ToolbarInsert, "Save record and add another"},
};

constexpr ToolTip ChangeToolTips[] = {
    {ToolbarLastPage, "Save changes and go to last record"},
    {ToolbarFirstPage, "Save changes and go to first record"},
    {ToolbarNextPage, "Save changes and page down to record"},
    {ToolbarPriorPage, "Save changes and page up to record"},
    {ToolbarNextRecord, "Save changes and go to next record"},
    {ToolbarPriorRecord, "Save changes and go to previous record"},
    {ToolbarInsert, "Save this record and add a new one"},
};

}  // namespace

Record& historyRecord(std::string_view procedure, FileId file) {
    static std::map<std::string, std::unique_ptr<Record>, std::less<>> records;
    auto found = records.find(procedure);
    if (found == records.end())
        found = records.emplace(std::string(procedure), std::make_unique<Record>(file)).first;
    return *found->second;
}

FormEngine::FormEngine(const FormParameters& parameters, DataFile& file, OldKeyValues& oldKeys,
                       int32_t& navigationRequest)
    : parameters_(parameters),
      file_(file),
      oldKeys_(oldKeys),
      navigationRequest_(navigationRequest),
      history_(historyRecord(parameters.procedure, parameters.file)),
      savedCopy_(file.def()) {
    if (parameters.numbering)
        numbering_.emplace(file, *parameters.numbering);
}

void FormEngine::enter(int32_t request) {
    localRequest_ = request;
    entryRequest_ = request;
    response_ = ResponseCancelled;
}

bool FormEngine::prepare() {
    SnapshotOldKey(file_, oldKeys_);
    // An insert keeps the record exactly as the caller primed it: the saved copy is the start.
    savedCopy_ = file_.record();
    // The record a change writes back; another window reading the same file instance
    // meanwhile moves the file's current record away from it.
    givenRecord_ = file_.recordNumber();
    if (localRequest_ == RequestDelete && !parameters_.changeOnly) {
        deleteWithoutWindow();
        return false;
    }
    if (localRequest_ == RequestInsert && numbering_) {
        lastAddedPosition_.clear();
        return numberNewRecord();
    }
    return true;
}

// The new record exists in the file from here on, numbered, with the values the caller
// primed; the window edits it and the save writes over it.
bool FormEngine::numberNewRecord() {
    prewritten_ = 0;
    if (!numbering_->run(savedCopy_))
        return false;
    prewritten_ = file_.recordNumber();
    if (companion_)
        companion_->started();
    return true;
}

// The file instance is shared with the other windows of the program, which may have read
// other records of it since: the record written in advance is made the current one again
// before it is written or removed, keeping what the buffer holds.
bool FormEngine::makeCurrent(int64_t recordNumber) {
    if (file_.recordNumber() == recordNumber)
        return true;
    const Record edits = file_.record();
    const int read = file_.getByNumber(recordNumber);
    file_.record() = edits;
    return read == NoError;
}

void FormEngine::deleteWithoutWindow() {
    if (ShowWarning(WarningConfirmDelete) != ButtonOk)
        return;
    for (;;) {
        busy(true);
        const int result = IntegrityDelete(file_);
        busy(false);
        if (result == IntegrityDone) {
            response_ = ResponseCompleted;
            return;
        }
        if (ShowWarning(WarningDeleteRetry) != ButtonYes)
            return;
    }
}

bool FormEngine::acceptRequest() {
    if (!parameters_.changeOnly)
        return true;
    if (localRequest_ == RequestInsert) {
        ShowWarning(WarningInsertNotAllowed);
        return false;
    }
    if (localRequest_ == RequestDelete) {
        ShowWarning(WarningDeleteNotAllowed);
        return false;
    }
    return true;
}

std::string_view FormEngine::title(std::string_view designedTitle) const {
    if (localRequest_ == RequestInsert && !parameters_.insertTitle.empty())
        return parameters_.insertTitle;
    if (localRequest_ == RequestChange && !parameters_.changeTitle.empty())
        return parameters_.changeTitle;
    return designedTitle;
}

std::vector<ToolbarSetting> FormEngine::takeOverToolbar() {
    toolbarFormMode_ = true;
    std::vector<ToolbarSetting> settings;
    for (int control = kFirstToolbarControl; control <= kLastToolbarControl; ++control)
        settings.push_back({control, control == ToolbarHistory, {}});
    auto enable = [&settings](const ToolTip& tip) {
        ToolbarSetting& setting = settings[tip.control - kFirstToolbarControl];
        setting.enabled = true;
        setting.toolTip = tip.text;
    };
    if (entryRequest_ == RequestInsert)
        std::for_each(std::begin(InsertToolTips), std::end(InsertToolTips), enable);
    if (entryRequest_ == RequestChange)
        std::for_each(std::begin(ChangeToolTips), std::end(ChangeToolTips), enable);
    settings[ToolbarHelp - kFirstToolbarControl].enabled = parameters_.hasHelpButton;
    return settings;
}

FormReaction FormEngine::onToolbarCommand(int control, int focusedField) {
    if (control == ToolbarHistory)
        return recall(focusedField);
    if (toolbarFormMode_ && isNavigationCommand(control)) {
        navigationRequest_ = control;
        return {.postCompleted = true};
    }
    return {};
}

FormReaction FormEngine::recall(int focusedField) {
    const std::vector<int>& fields = parameters_.recallFields;
    if (std::find(fields.begin(), fields.end(), focusedField) != fields.end()) {
        auto from = history_.fieldBytes(focusedField);
        std::copy(from.begin(), from.end(), file_.record().fieldBytes(focusedField).begin());
    }
    return {.redisplay = true};
}

FormReaction FormEngine::onOk() const {
    if (entryRequest_ == RequestInsert || entryRequest_ == RequestChange)
        return {.startAcceptAll = true};
    return {.postCompleted = true};
}

FormReaction FormEngine::onCancel() {
    response_ = ResponseCancelled;
    navigationRequest_ = 0;
    return {.close = true};
}

FormReaction FormEngine::save() {
    history_ = file_.record();
    const int required = parameters_.requiredField;
    if (required >= 0 && (localRequest_ == RequestInsert || localRequest_ == RequestChange) &&
        file_.record().isBlank(required)) {
        ShowWarning(WarningFieldRequired, parameters_.requiredFieldName);
        navigationRequest_ = 0;
        return {.focusField = required};
    }
    if (localRequest_ == RequestInsert && numbering_)
        return saveNumbered();
    if (localRequest_ == RequestInsert) {
        if (file_.add() == NoError) {
            response_ = ResponseCompleted;
            return {.close = true};
        }
        ShowWarning(WarningAddFailed);
        navigationRequest_ = 0;
        return {.focusFirstField = true};
    }
    if (localRequest_ != RequestChange)
        return {};
    for (;;) {
        response_ = ResponseCancelled;
        const bool changed = recordChanged();
        const int result = changed ? writeChange() : IntegrityDone;
        if (result == IntegrityDone && changed && companion_)
            companion_->written(file_);
        if (result == IntegrityChangedElsewhere && companion_)
            companion_->changedElsewhere(file_);
        if (result == IntegrityDone) {
            if (changed || navigationRequest_ == 0)
                response_ = ResponseCompleted;
            return {.close = true};
        }
        if (result == IntegrityFailed) {
            const int answer = ShowWarning(WarningSaveRetry);
            if (answer == ButtonYes)
                continue;
            if (answer == ButtonNo)
                return {.close = true};
        }
        // The other station's version is in the buffer (or the user chose to stay).
        navigationRequest_ = 0;
        return {.redisplay = true, .focusFirstField = true};
    }
}

FormReaction FormEngine::saveNumbered() {
    // A new model left as it was numbered is not stored: OK is then as Cancel, which removes
    // the model written ahead (the ones saved before it in this form stay).
    if (prewritten_ != 0 && !recordChanged())
        return onCancel();
    if (prewritten_ != 0 && makeCurrent(prewritten_) &&
        PutWithBeside(file_, besideWrite()) == NoError) {
        if (companion_)
            companion_->written(file_);
        return afterSavedNumbered();
    }
    if (prewritten_ != 0 && errorCode() == DupKeyErr)
        ShowWarning(WarningDuplicateKey, parameters_.duplicateKeyName);
    else
        ShowWarning(WarningAddFailed);
    navigationRequest_ = 0;
    return {.focusFirstField = true};
}

FormReaction FormEngine::afterSavedNumbered() {
    prewritten_ = 0;
    if (ShowWarning(WarningRecordAdded) != ButtonYes) {
        response_ = ResponseCompleted;
        return {.close = true};
    }
    lastAddedPosition_ = file_.position(parameters_.numbering->key);
    if (numberNewRecord())
        return {.redisplay = true, .focusFirstField = true};
    // No further model could be numbered (and the user has been told): the form ends with
    // the one just saved, as after answering No, but without asking the caller for another.
    response_ = ResponseCompleted;
    navigationRequest_ = 0;
    file_.reget(lastAddedPosition_);
    return {.redisplay = true, .close = true};
}

int FormEngine::writeChange() {
    busy(true);
    int result = reacquireGivenRecord();
    if (result == IntegrityDone)
        result = IntegrityUpdate(file_, oldKeys_, sharedSlot(FileId::Roster), besideWrite());
    busy(false);
    return result;
}

std::function<int()> FormEngine::besideWrite() {
    if (!companion_ || !companion_->changed())
        return {};
    return [this] { return companion_->write(file_); };
}

// The file instance may be shared with other windows of the program: when one of them has
// read another record since the form was given its own, writing now would go over that other
// record.  The form's record is read again, with watch on; if it is no longer as the form
// received it, it was changed meanwhile and is shown instead, as after a write that found
// another station's change.
int FormEngine::reacquireGivenRecord() {
    if (file_.recordNumber() == givenRecord_ || givenRecord_ == 0)
        return IntegrityDone;
    const Record edits = file_.record();
    file_.watch();
    if (file_.getByNumber(givenRecord_) != NoError) {
        ShowWarning(WarningUpdateFailed, file_.def().lowerLabel());
        file_.record() = edits;
        return IntegrityFailed;
    }
    if (!(file_.record() == savedCopy_)) {
        ShowWarning(WarningRecordNotUpdated);
        return IntegrityChangedElsewhere;
    }
    file_.record() = edits;
    return IntegrityDone;
}

FormReaction FormEngine::closingCheck() {
    if (numbering_ && localRequest_ == RequestInsert && response_ != ResponseCompleted) {
        // Left without saving: the record written in advance goes again.  The new records
        // saved before it stay, and the caller is given the last of them.
        if (prewritten_ != 0 && makeCurrent(prewritten_))
            file_.remove();
        prewritten_ = 0;
        if (!lastAddedPosition_.empty()) {
            response_ = ResponseCompleted;
            file_.reget(lastAddedPosition_);
        }
        return {};
    }
    if (response_ == ResponseCompleted || !parameters_.changeOnly)
        return {};
    if (localRequest_ != RequestChange || !recordChanged())
        return {};
    switch (ShowWarning(WarningSaveChanges)) {
        case ButtonYes:
            return {.keepOpen = true, .pressOk = true};
        case ButtonCancel:
            return {.keepOpen = true, .focusFirstField = true};
        default:
            return {};
    }
}

const LookupField* FormEngine::lookup(int field) const {
    for (const LookupField& lookup : parameters_.lookups) {
        if (lookup.field == field)
            return &lookup;
    }
    return nullptr;
}

DataFile& FormEngine::lookupFile(FileId id) {
    return lookupFiles_ ? lookupFiles_(id) : sharedSlot(id).file;
}

std::string_view FormEngine::onLookupFieldEntered(int field) {
    const LookupField* found = lookup(field);
    if (!found)
        return {};
    DataFile& file = lookupFile(found->file);
    file.record().setString(found->fileField, file_.record().string(field));
    return file.get(found->key) == NoError ? std::string_view() : found->browse;
}

std::string_view FormEngine::onLookupButton(int field) {
    const LookupField* found = lookup(field);
    if (!found)
        return {};
    lookupFile(found->file).record().setString(found->fileField, file_.record().string(field));
    return found->browse;
}

FormReaction FormEngine::onLookupReturned(int field, int32_t response) {
    const LookupField* found = lookup(field);
    if (found && response == ResponseCompleted)
        file_.record().setString(field, lookupFile(found->file).record().string(found->fileField));
    return {.redisplay = true};
}

}  // namespace velmora::forms
