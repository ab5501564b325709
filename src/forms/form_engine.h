#pragma once
// The update form engine: what every update form does with its record, apart from its window.
// One engine serves all the forms; what differs is a short list of parameters (FormParameters).
// The window feeds it the form's events and carries out the reaction it answers with:
//
//     FormEngine engine(parameters, slot.file, thread.local<OldKeyValues>(),
//                       thread.NavigationRequest);
//     engine.enter(localRequest);
//     if (!engine.prepare()) ...                    // the delete path ran: no window
//     ... open the window, engine.takeOverToolbar() when it has opened ...
//     apply(engine.save());                         // on the completed event
//
// Before every call that looks at the record (save, closing check, recall) the window puts
// what its entries show into the file's record buffer, and after a reaction that asks for a
// redisplay it shows the buffer again.  Warnings go through the standard warnings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"
#include "data/store.h"
#include "forms/auto_number.h"
#include "forms/integrity.h"

namespace velmora::forms {

// A field of the form's record that takes its value from a lookup file: entering it looks the
// value up, and the lookup browse is called when the file has no such record.
struct LookupField {
    int field;                // of the form's record
    data::FileId file;        // the lookup file
    int fileField;            // its field holding the value
    int key;                  // its key on that field
    std::string_view browse;  // the browse called in select mode ("Browseroadname")
};

// What one form is, as far as its record is concerned.
struct FormParameters {
    std::string_view procedure;  // "Updateroadname": also the settings section
    data::FileId file;
    std::string_view insertTitle;   // the window's title for an insert
    std::string_view changeTitle;   // for a change; empty keeps the designed title
    std::vector<int> recallFields;  // fields the previous-value recall serves
    // The user form serves only changes, says so only once its window is open, and asks
    // before it drops unsaved edits.
    bool changeOnly = false;
    bool hasHelpButton = true;
    // The field a lookup record is listed by: it must not be saved blank.  -1: none.
    int requiredField = -1;
    std::string_view requiredFieldName = {};  // as its prompt names it: "Reporting Marks"
    // A new record is numbered and written before its window opens, and after each one saved
    // the user may go on with another; `duplicateKeyName` names the numbering key in the
    // "Duplicate Key Error" ("ros:autonumber").
    std::optional<AutoNumbering> numbering = std::nullopt;
    std::string_view duplicateKeyName = {};
    std::vector<LookupField> lookups = {};
    // The files the form opens, in this order; empty: its own file alone.
    std::vector<data::FileId> files = {};
};

// What a form keeps of its record beyond the record's fields (the model form's photos): a
// change of it is a change of the record, and it is written in the record's transaction.
class RecordCompanion {
  public:
    virtual ~RecordCompanion() = default;
    virtual bool changed() const = 0;
    // Inside the save's transaction, after the record: a store code.
    virtual int write(data::DataFile& file) = 0;
    // The save committed; `file`'s current record is the one written.
    virtual void written(data::DataFile& file) = 0;
    // Another station's version of the record is in the buffer.
    virtual void changedElsewhere(data::DataFile& file) = 0;
    // A new record was numbered and written ahead: it starts with nothing beside it.
    virtual void started() = 0;
};

// What the window does after an event, in this order.
struct FormReaction {
    bool keepOpen = false;         // a close request is refused
    bool redisplay = false;        // show the record buffer again
    bool focusFirstField = false;  // then put the focus in the first entry field
    int focusField = -1;           // or in the entry of this field
    bool startAcceptAll = false;   // validate every entry; all valid posts the completed event
    bool postCompleted = false;    // the completed event, without validation
    bool pressOk = false;          // an accepted event for the OK button
    bool close = false;            // post a close request

    friend bool operator==(const FormReaction&, const FormReaction&) = default;
};

// A frame toolbar control as the form leaves it when it takes the toolbar over.
struct ToolbarSetting {
    int control;
    bool enabled;
    std::string_view toolTip;  // empty: the tooltip stays as it was
};

class FormEngine {
  public:
    // `file` is the instance of the form's file that the procedure opened; `oldKeys` and
    // `navigationRequest` are those of the procedure's thread.
    FormEngine(const FormParameters& parameters, data::DataFile& file, OldKeyValues& oldKeys,
               int32_t& navigationRequest);

    // Shown around the integrity operations (the wait cursor).
    void setBusyIndicator(std::function<void(bool)> busy) { busy_ = std::move(busy); }

    const FormParameters& parameters() const { return parameters_; }
    data::DataFile& file() { return file_; }
    int32_t localRequest() const { return localRequest_; }
    int32_t entryRequest() const { return entryRequest_; }
    int32_t response() const { return response_; }
    bool toolbarFormMode() const { return toolbarFormMode_; }
    const data::Record& savedCopy() const { return savedCopy_; }
    // The values last tried to save in this form during the run.
    const data::Record& history() const { return history_; }
    // The numbering of new records (only in a form with numbering).
    AutoNumberRoster* numbering() { return numbering_ ? &*numbering_ : nullptr; }
    // The last new record saved and followed by another in this call; empty when none.
    const std::string& LastAddedPosition() const { return lastAddedPosition_; }
    // The record numbered and written in advance and not yet saved; 0 when none.
    int64_t prewrittenRecord() const { return prewritten_; }

    // What is edited and written with the record; null: its fields alone.  Must outlive the
    // engine's use of it.
    void setCompanion(RecordCompanion* companion) { companion_ = companion; }

    // Where the lookup files are (the shared instances unless set).
    void setLookupFiles(std::function<data::DataFile&(data::FileId)> files) {
        lookupFiles_ = std::move(files);
    }

    // Entry: the request the procedure was called with.
    void enter(int32_t request);
    // Before any window: the old key value, the saved copy and, for a delete, the whole delete
    // without a window.  False when the form is done (the delete path ran).
    bool prepare();
    // Once the window is open: false when the form does not serve the request (the user form
    // has said so, and closes at once).
    bool acceptRequest();
    // The window's title for the request.
    std::string_view title(std::string_view designedTitle) const;

    // The window-opened event takes the frame toolbar over: the state of every control
    // ToolbarInsert ... ToolbarHelp.
    std::vector<ToolbarSetting> takeOverToolbar();

    // --- Events -------------------------------------------------------------------------
    // A toolbar command the frame forwarded; `focusedField` is the record field of the entry
    // with the focus, or -1.
    FormReaction onToolbarCommand(int control, int focusedField);
    // The history key in an entry, or ToolbarHistory: that field's previous value.
    FormReaction recall(int focusedField);
    FormReaction onOk() const;
    FormReaction onCancel();
    // The completed event.
    FormReaction save();
    // A close request or close-down request.
    FormReaction closingCheck();

    // --- Lookups (on the record buffer; `field` is a lookup field) -----------------------------
    // The field's entry gained the focus: its value is looked up.  The browse to call in select
    // mode when the lookup file has no such record; empty when it has.
    std::string_view onLookupFieldEntered(int field);
    // The field's lookup button: the browse to call, positioned on the field's value.
    std::string_view onLookupButton(int field);
    // The browse called for `field` answered: a completed selection becomes the field's value.
    FormReaction onLookupReturned(int field, int32_t response);

  private:
    bool recordChanged() const {
        return !(file_.record() == savedCopy_) || (companion_ && companion_->changed());
    }
    // What the save writes beside the record in its transaction; empty when nothing.
    std::function<int()> besideWrite();
    const LookupField* lookup(int field) const;
    data::DataFile& lookupFile(data::FileId id);
    bool numberNewRecord();
    FormReaction saveNumbered();
    FormReaction afterSavedNumbered();
    bool makeCurrent(int64_t recordNumber);
    void deleteWithoutWindow();
    int writeChange();
    int reacquireGivenRecord();
    void busy(bool on) const {
        if (busy_)
            busy_(on);
    }

    const FormParameters& parameters_;
    data::DataFile& file_;
    OldKeyValues& oldKeys_;
    int32_t& navigationRequest_;
    data::Record& history_;
    data::Record savedCopy_;
    std::function<void(bool)> busy_;
    std::function<data::DataFile&(data::FileId)> lookupFiles_;
    std::optional<AutoNumberRoster> numbering_;
    RecordCompanion* companion_ = nullptr;
    std::string lastAddedPosition_;
    int64_t prewritten_ = 0;
    int32_t localRequest_ = 0;
    int32_t entryRequest_ = 0;
    int32_t response_ = 0;
    int64_t givenRecord_ = 0;
    bool toolbarFormMode_ = false;
};

// The HistoryRecord of a form: blank on the form's first call in the run, then kept from one
// call to the next.
data::Record& historyRecord(std::string_view procedure, data::FileId file);

}  // namespace velmora::forms
