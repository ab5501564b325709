#pragma once
// An update form's window: the form engine's record shown in entry fields laid out as
// designed, OK and Cancel (and Help), the frame toolbar taken over, the history key on every
// entry.  The railroad, category, scale and user forms and the model form are this one
// procedure with their parameters and designs; the model form adds number entries, the notes,
// a tab sheet and its lookups (entering a lookup field, or its lookup button, calls the lookup
// browse in select mode on the form's own thread):
//
//     caller.call(makeUpdateroadname(), RequestChange, [](CallResult result) { ... });
//     // or by name, once registerFormProcedures() has run:
//     caller.call("Updateroadname", RequestChange, ...);
//
// The entries edit a working copy of the record, so that another window reading the shared
// file instance while the form is open cannot change what the form shows; the copy goes into
// the file's record buffer whenever the engine looks at the record.

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <optional>
#include <vector>

#include "data/record.h"
#include "forms/form_engine.h"
#include "runtime/procedure.h"
#include "ui/notes_entry.h"
#include "ui/window_builder.h"
#include "ui/window_design.h"

namespace velmora::forms {

class ModelPhotosTab;

class UpdateForm : public runtime::Procedure {
    Q_OBJECT

  public:
    UpdateForm(const FormParameters& parameters, const ui::WindowDesign& design);
    ~UpdateForm() override;

    const FormParameters& parameters() const { return parameters_; }
    bool drivesToolbar() const override { return true; }
    const ui::WindowDesign& design() const { return design_; }

    // The window's controls (null before the window exists).
    QLineEdit* entry(int field) const;
    const std::vector<QLineEdit*>& entries() const { return entries_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* helpButton() const { return help_; }
    // The model form's: the notes, the tab sheet and the lookup button of a field.
    ui::NotesEntry* notesBox() const { return notes_; }
    QTabWidget* sheet() const { return sheet_; }
    QPushButton* lookupButton(int field) const;
    // The model form's Photos tab; null in the other forms.
    ModelPhotosTab* photosTab() const { return photosTab_.get(); }

    // The key that recalls a field's previous value: Ctrl with the key left of 1 on a US
    // keyboard, or with the apostrophe key that the messages name.
    static bool isHistoryKey(const QKeyEvent* event);

  protected:
    std::vector<data::FileId> dataFiles() const override;
    bool prepare() override;
    QWidget* createWindow() override;
    void beforeShow() override;
    void beforeRestore() override;
    void afterRestore() override;
    void onWindowOpened() override;
    void onGainedFocus() override;
    void redisplay() override;
    bool closingCheck() override;
    void onToolbarCommand(int control) override;
    void onClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The working copy into the file's record buffer, and back.
    void putIntoBuffer();
    void takeFromBuffer();
    void apply(const FormReaction& reaction);
    void acceptAll();
    void postCompleted();
    void pressOk();
    void completed();
    int focusedField() const;
    void showStatusMessage() const;
    void takeOverToolbar();
    void focusFirstEntry();
    void bindNumber(QLineEdit* entry, int field);
    // Tells the user what a number entry takes, and keeps the focus there.
    void refuseNumber(QLineEdit* entry);
    bool refusesNumber(QLineEdit* entry) const;
    // Whether the entry holds what the form last showed of the record.
    bool showsRecord(const QLineEdit* entry) const;
    void enterLookupField(int field);
    void callLookup(int field, std::string_view browse);
    void bindPhotos();

    const FormParameters& parameters_;
    const ui::WindowDesign& design_;
    std::optional<FormEngine> engine_;
    std::optional<data::Record> working_;
    ui::DesignedWindow built_;
    std::vector<QLineEdit*> entries_;
    std::vector<int> entryFields_;
    std::vector<QString> shown_;  // what each entry was last given from the record
    QPointer<QPushButton> ok_;
    QPointer<QPushButton> cancel_;
    QPointer<QPushButton> help_;
    QPointer<ui::NotesEntry> notes_;
    QPointer<QTabWidget> sheet_;
    std::vector<std::pair<QPointer<QPushButton>, int>> lookupButtons_;
    bool lookupRunning_ = false;
    // The lookup field whose lookup has answered and which the focus has not left since: the
    // focus coming back to it (the lookup closing, a click on the form) looks nothing up.
    int lookedUpField_ = -1;
    bool refusing_ = false;
    std::unique_ptr<ModelPhotosTab> photosTab_;
};

std::unique_ptr<runtime::Procedure> makeUpdateroadname();
std::unique_ptr<runtime::Procedure> makeUpdaterrcat();
std::unique_ptr<runtime::Procedure> makeUpdatescales();
std::unique_ptr<runtime::Procedure> makeUpdateuser();
std::unique_ptr<runtime::Procedure> makeUpdateroster();

// Makes the five forms known by their names to the procedure registry.
void registerFormProcedures();

}  // namespace velmora::forms
