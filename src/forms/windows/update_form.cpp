#include "forms/windows/update_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

#include "data/message_boxes.h"
#include "forms/lookup_form_parameters.h"
#include "forms/model_form_parameters.h"
#include "forms/windows/lookup_form_designs.h"
#include "forms/windows/model_form_design.h"
#include "forms/windows/model_photos_tab.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/status_text.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"
#include "ui/number_entry.h"
#include "ui/window_placement.h"

namespace velmora::forms {

using runtime::FrameToolbar;

namespace {

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Places a document window in the middle of the frame's client area, or a window of its own
// over the frame.
void centre(QWidget* window) {
    if (auto* document = qobject_cast<QMdiSubWindow*>(window); document && document->mdiArea()) {
        QRect placed(QPoint(), document->size());
        placed.moveCenter(document->mdiArea()->viewport()->rect().center());
        document->move(std::max(0, placed.left()), std::max(0, placed.top()));
        return;
    }
    ui::centreOverFrame(window);
}

// A window designed at a place of its own starts there, until the user's place is restored.
void placeAsDesigned(QWidget* window, const ui::WindowDesign& design,
                     const ui::DialogUnits& units) {
    if (design.x < 0 || design.y < 0) {
        centre(window);
        return;
    }
    window->move(units.toPixels(QPoint(design.x, design.y)));
}

// The focus moves by which entering a lookup field looks its value up: not the window's own
// return to the front (after the lookup browse, say), nor a menu's.
bool entersField(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

}  // namespace

UpdateForm::UpdateForm(const FormParameters& parameters, const ui::WindowDesign& design)
    : Procedure(fromView(parameters.procedure)), parameters_(parameters), design_(design) {}

UpdateForm::~UpdateForm() {
    if (engine_)
        engine_->setCompanion(nullptr);
}

bool UpdateForm::isHistoryKey(const QKeyEvent* event) {
    return event->modifiers().testFlag(Qt::ControlModifier) &&
           (event->key() == Qt::Key_QuoteLeft || event->key() == Qt::Key_Apostrophe);
}

std::vector<data::FileId> UpdateForm::dataFiles() const {
    if (parameters_.files.empty())
        return {parameters_.file};
    return parameters_.files;
}

QPushButton* UpdateForm::lookupButton(int field) const {
    for (const auto& [button, itsField] : lookupButtons_) {
        if (itsField == field)
            return button;
    }
    return nullptr;
}

QLineEdit* UpdateForm::entry(int field) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entryFields_[i] == field)
            return entries_[i];
    }
    return nullptr;
}

bool UpdateForm::prepare() {
    engine_.emplace(parameters_, slot(parameters_.file).file, thread().local<OldKeyValues>(),
                    thread().NavigationRequest);
    engine_->setBusyIndicator([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    engine_->enter(localRequest());
    const bool opensWindow = engine_->prepare();
    setLocalResponse(engine_->response());
    return opensWindow;
}

QWidget* UpdateForm::createWindow() {
    built_ = ui::buildWindow(design_, &ModelPhotosTab::makeControl);
    QWidget* window = built_.window();
    const QString title = fromView(engine_->title(design_.title));
    window->setWindowTitle(title);
    window->setAccessibleName(title);

    working_.emplace(engine_->file().record());
    for (const ui::BuiltControl& control : built_.fieldControls()) {
        const int field = control.design->field;
        if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
            // A button that names a field looks the field's value up.
            lookupButtons_.emplace_back(button, field);
            connect(button, &QPushButton::clicked, this, [this, field] {
                if (!isRunning() || isWaiting() || lookupRunning_)
                    return;
                putIntoBuffer();
                callLookup(field, engine_->onLookupButton(field));
            });
            continue;
        }
        auto* entry = qobject_cast<QLineEdit*>(control.widget);
        if (!entry)
            continue;
        entry->installEventFilter(this);
        if (qobject_cast<ui::NumberEntry*>(entry)) {
            bindNumber(entry, field);
        } else {
            connect(entry, &QLineEdit::textEdited, this, [this, field](const QString& text) {
                working_->setUtf8(field, text.toStdString());
            });
        }
        connect(entry, &QLineEdit::inputRejected, this, [this, entry] { rejectInput(entry); });
        entries_.push_back(entry);
        entryFields_.push_back(field);
        shown_.emplace_back();
    }
    if (engine_->file().def().hasMemo()) {
        notes_ = built_.require<ui::NotesEntry>(engine_->file().def().memo.label.data());
        if (notes_) {
            notes_->installEventFilter(this);
            connect(notes_, &ui::NotesEntry::notesEdited, this,
                    [this](const QString& text) { working_->setMemoUtf8(text.toStdString()); });
            connect(notes_, &ui::NotesEntry::inputRejected, this, [this] { rejectInput(notes_); });
        }
    }
    for (const ui::BuiltControl& control : built_.controls()) {
        if (auto* sheet = qobject_cast<QTabWidget*>(control.widget)) {
            sheet_ = sheet;
            connect(sheet, &QTabWidget::currentChanged, this, [this](int page) {
                if (!isRunning())
                    return;
                // Back on the first tab the form takes the frame's toolbar again.
                if (page == 0)
                    takeOverToolbar();
                refresh();
            });
            break;
        }
    }

    if (design_.control(kPhotoStrip))
        bindPhotos();

    ok_ = built_.require<QPushButton>("okButton");
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    cancel_ = built_.require<QPushButton>("cancelButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { apply(engine_->onCancel()); });
    setDialogButtons(ok_, cancel_);
    // Not every form has a Help button (the user form has none).
    if (design_.control("helpButton")) {
        help_ = built_.require<QPushButton>("helpButton");
        connect(help_, &QPushButton::clicked, this,
                [this] { ui::HelpViewer::showHelpFor(content()); });
    }
    return window;
}

// The photos are edited beside the record and written with it in the save's transaction.
void UpdateForm::bindPhotos() {
    data::DataFile& roster = engine_->file();
    photosTab_ = std::make_unique<ModelPhotosTab>(
        built_, roster, [this] { return isRunning() && !isWaiting(); },
        [this] {
            return tr("Model %1")
                .arg(QString::fromStdString(working_->text(data::roster::RECORDNUMBER)).trimmed());
        });
    // A new model has none yet; a model to change shows those it has.
    if (engine_->localRequest() == runtime::RequestChange)
        photosTab_->photos().load(roster, roster.recordNumber());
    photosTab_->redisplay();
    engine_->setCompanion(&photosTab_->photos());
}

void UpdateForm::beforeShow() {
    if (windowKind() == WindowKind::TopLevel)
        placeAsDesigned(window(), design_, built_.units());
}

void UpdateForm::beforeRestore() {
    placeAsDesigned(window(), design_, built_.units());
    built_.setUpResizer(content(), [this] { refresh(); });
}

void UpdateForm::afterRestore() {
    built_.layOutControls();
    FrameToolbar::instance().setEnabled(runtime::ToolbarHistory, true);
}

void UpdateForm::onWindowOpened() {
    if (!engine_->acceptRequest()) {
        setLocalResponse(engine_->response());
        finish();
        return;
    }
    takeOverToolbar();
    showStatusMessage();
    // After the window's own first focus, which may be on the tab sheet.
    QMetaObject::invokeMethod(
        this, [this] { focusFirstEntry(); }, Qt::QueuedConnection);
}

void UpdateForm::takeOverToolbar() {
    FrameToolbar& toolbar = FrameToolbar::instance();
    for (const ToolbarSetting& setting : engine_->takeOverToolbar()) {
        toolbar.setEnabled(setting.control, setting.enabled);
        if (!setting.toolTip.empty())
            toolbar.setToolTip(setting.control, fromView(setting.toolTip));
    }
}

// The first entry field that takes input, on its tab.
void UpdateForm::focusFirstEntry() {
    if (!isRunning())
        return;
    for (QLineEdit* entry : entries_) {
        if (!entry->isEnabled())
            continue;
        if (sheet_) {
            for (const ui::BuiltControl& control : built_.controls()) {
                if (control.widget == entry && control.design->parent) {
                    if (QWidget* page = built_.control(control.design->parent))
                        sheet_->setCurrentWidget(page);
                }
            }
        }
        entry->setFocus(Qt::TabFocusReason);
        return;
    }
    focusFirstControl();
}

void UpdateForm::bindNumber(QLineEdit* entry, int field) {
    auto* number = static_cast<ui::NumberEntry*>(entry);
    number->setFieldDigits(engine_->file().def().fields.at(field).digits);
    connect(number, &QLineEdit::textEdited, this, [this, number, field] {
        const data::PictureReading reading = number->reading();
        if (reading.ok())
            working_->setDecimal(field, reading.value);
    });
}

// Only what is no longer as the form showed it: a value from the file that the picture cannot
// read (a negative cost written by another program) stays as it is.
bool UpdateForm::refusesNumber(QLineEdit* entry) const {
    return qobject_cast<ui::NumberEntry*>(entry) && !entry->hasAcceptableInput() &&
           !showsRecord(entry);
}

bool UpdateForm::showsRecord(const QLineEdit* entry) const {
    const auto found = std::find(entries_.begin(), entries_.end(), entry);
    return found != entries_.end() && entry->text() == shown_[found - entries_.begin()];
}

void UpdateForm::refuseNumber(QLineEdit* entry) {
    auto* number = qobject_cast<ui::NumberEntry*>(entry);
    if (!number || refusing_)
        return;
    refusing_ = true;
    data::MessageBox box;
    box.caption = "Invalid Entry";
    box.icon = data::MessageIcon::Exclamation;
    box.buttons = data::ButtonOk;
    box.defaultButton = data::ButtonOk;
    box.text = number->refusal(number->accessibleName()).toStdString();
    data::messageBoxes().show(box);
    refusing_ = false;
    rejectInput(entry);
}

void UpdateForm::enterLookupField(int field) {
    if (!isRunning() || isWaiting() || lookupRunning_ || field == lookedUpField_)
        return;
    // The focus only passed through: the page it was on has just been turned, say.
    const QLineEdit* entered = entry(field);
    if (!entered || !entered->hasFocus() || !entered->isVisible())
        return;
    putIntoBuffer();
    const std::string_view browse = engine_->onLookupFieldEntered(field);
    if (browse.empty()) {
        apply({.redisplay = true});
        return;
    }
    callLookup(field, browse);
}

// The lookup browse runs on the form's thread; the form waits for it without an event loop
// of its own, and takes the chosen value when it answers.
void UpdateForm::callLookup(int field, std::string_view browse) {
    if (browse.empty())
        return;
    lookupRunning_ = true;
    call(fromView(browse), runtime::RequestSelect, [this, field](runtime::CallResult result) {
        lookupRunning_ = false;
        lookedUpField_ = field;
        putIntoBuffer();
        apply(engine_->onLookupReturned(field, result.response));
    });
}

void UpdateForm::onGainedFocus() {
    showStatusMessage();
}

void UpdateForm::showStatusMessage() const {
    runtime::showStatusText(QLatin1String(design_.statusText));
}

void UpdateForm::redisplay() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int field = entryFields_[i];
        if (auto* number = qobject_cast<ui::NumberEntry*>(entries_[i])) {
            // Shown as its picture shows it, except while the user is typing that very value.
            const data::Decimal value = working_->decimal(field);
            const data::PictureReading typed = number->reading();
            const bool typing = number->hasFocus() && typed.ok() && typed.value == value;
            shown_[i] = QString::fromStdString(number->picture().formatTrimmed(value));
            if (!typing && number->text() != shown_[i])
                number->setValue(value);
            continue;
        }
        shown_[i] = QString::fromStdString(working_->text(field));
        if (entries_[i]->text() != shown_[i])
            entries_[i]->setText(shown_[i]);
    }
    if (notes_) {
        const QString memo = QString::fromStdString(working_->memoUtf8()).trimmed();
        if (notes_->notes() != memo)
            notes_->setNotes(memo);
    }
    if (photosTab_)
        photosTab_->redisplay();
}

void UpdateForm::putIntoBuffer() {
    engine_->file().record() = *working_;
}

void UpdateForm::takeFromBuffer() {
    *working_ = engine_->file().record();
}

void UpdateForm::apply(const FormReaction& reaction) {
    setLocalResponse(engine_->response());
    if (reaction.redisplay) {
        takeFromBuffer();
        refresh();
    }
    if (reaction.focusFirstField)
        focusFirstEntry();
    if (reaction.focusField >= 0) {
        if (QLineEdit* field = entry(reaction.focusField))
            field->setFocus(Qt::OtherFocusReason);
    }
    if (reaction.startAcceptAll)
        acceptAll();
    if (reaction.postCompleted)
        postCompleted();
    if (reaction.pressOk)
        QMetaObject::invokeMethod(
            this, [this] { pressOk(); }, Qt::QueuedConnection);
    if (reaction.close)
        postCloseRequest();
}

// Every entry no longer as the form showed it is checked against its picture in tab order; the
// first that fails keeps the focus and the save does not happen.  What the file holds and the
// user left alone goes back as it came, also where the picture cannot read it (a negative cost
// written by another program): a record can always be saved unchanged.
void UpdateForm::acceptAll() {
    setAcceptAllInProgress(true);
    for (QLineEdit* entry : entries_) {
        if (!showsRecord(entry) && !entry->hasAcceptableInput()) {
            setAcceptAllInProgress(false);
            if (refusesNumber(entry))
                refuseNumber(entry);
            else
                rejectInput(entry);
            return;
        }
    }
    setAcceptAllInProgress(false);
    postCompleted();
}

void UpdateForm::postCompleted() {
    QMetaObject::invokeMethod(
        this, [this] { completed(); }, Qt::QueuedConnection);
}

void UpdateForm::pressOk() {
    if (isRunning() && !isWaiting())
        apply(engine_->onOk());
}

void UpdateForm::completed() {
    if (!isRunning())
        return;
    putIntoBuffer();
    apply(engine_->save());
}

bool UpdateForm::closingCheck() {
    putIntoBuffer();
    const FormReaction reaction = engine_->closingCheck();
    apply(reaction);
    return !reaction.keepOpen;
}

void UpdateForm::onToolbarCommand(int control) {
    putIntoBuffer();
    apply(engine_->onToolbarCommand(control, focusedField()));
}

int UpdateForm::focusedField() const {
    const QWidget* focus = QApplication::focusWidget();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i] == focus)
            return entryFields_[i];
    }
    return -1;
}

bool UpdateForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && !parameters_.lookups.empty() &&
        entersField(static_cast<QFocusEvent*>(event)->reason())) {
        const auto found = std::find(entries_.begin(), entries_.end(), watched);
        const int field = found != entries_.end() ? entryFields_[found - entries_.begin()] : -1;
        if (found != entries_.end() && field != lookedUpField_) {
            for (const LookupField& lookup : parameters_.lookups) {
                if (lookup.field == field)
                    QMetaObject::invokeMethod(
                        this, [this, field] { enterLookupField(field); }, Qt::QueuedConnection);
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* entry = qobject_cast<QLineEdit*>(watched);
        // Left for another control of the form (not for the lookup's window, a box or another
        // window): entering the field again looks it up again.
        const QWidget* next = QApplication::focusWidget();
        if (entry && entry == this->entry(lookedUpField_) && next && next != entry && content() &&
            content()->isAncestorOf(next))
            lookedUpField_ = -1;
        // Moving on by Tab checks a number against its picture; the mouse may still go to
        // Cancel or Help, and OK checks every entry.
        if (entry && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            refusesNumber(entry) && isRunning()) {
            QPointer<QLineEdit> refused(entry);
            QMetaObject::invokeMethod(
                this,
                [this, refused] {
                    if (refused && isRunning())
                        refuseNumber(refused);
                },
                Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::KeyPress && watched == notes_.data() &&
        isHistoryKey(static_cast<QKeyEvent*>(event))) {
        // The notes take no previous value; the recall only shows the window again.
        putIntoBuffer();
        apply(engine_->recall(-1));
        return true;
    }
    if (event->type() == QEvent::KeyPress && isHistoryKey(static_cast<QKeyEvent*>(event))) {
        const auto found = std::find(entries_.begin(), entries_.end(), watched);
        if (found != entries_.end()) {
            putIntoBuffer();
            apply(engine_->recall(entryFields_[found - entries_.begin()]));
            return true;
        }
    }
    return Procedure::eventFilter(watched, event);
}

void UpdateForm::onClosing() {
    if (photosTab_ && photosTab_->viewer())
        photosTab_->viewer()->close();
    built_.dropResizer();
}

std::unique_ptr<runtime::Procedure> makeUpdateroadname() {
    return std::make_unique<UpdateForm>(UpdateroadnameParameters(), UpdateroadnameDesign());
}

std::unique_ptr<runtime::Procedure> makeUpdaterrcat() {
    return std::make_unique<UpdateForm>(UpdaterrcatParameters(), UpdaterrcatDesign());
}

std::unique_ptr<runtime::Procedure> makeUpdatescales() {
    return std::make_unique<UpdateForm>(UpdatescalesParameters(), UpdatescalesDesign());
}

std::unique_ptr<runtime::Procedure> makeUpdateuser() {
    return std::make_unique<UpdateForm>(UpdateuserParameters(), UpdateuserDesign());
}

std::unique_ptr<runtime::Procedure> makeUpdateroster() {
    return std::make_unique<UpdateForm>(UpdaterosterParameters(), UpdaterosterDesign());
}

void registerFormProcedures() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    registry.add(QLatin1String(runtime::names::Updateroadname), &makeUpdateroadname);
    registry.add(QLatin1String(runtime::names::Updaterrcat), &makeUpdaterrcat);
    registry.add(QLatin1String(runtime::names::Updatescales), &makeUpdatescales);
    registry.add(QLatin1String(runtime::names::Updateuser), &makeUpdateuser);
    registry.add(QLatin1String(runtime::names::Updateroster), &makeUpdateroster);
}

}  // namespace velmora::forms
