#include "forms/windows/update_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

#include "forms/lookup_form_parameters.h"
#include "forms/windows/lookup_form_designs.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/status_text.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"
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

}  // namespace

UpdateForm::UpdateForm(const FormParameters& parameters, const ui::WindowDesign& design)
    : Procedure(fromView(parameters.procedure)), parameters_(parameters), design_(design) {}

UpdateForm::~UpdateForm() = default;

bool UpdateForm::isHistoryKey(const QKeyEvent* event) {
    return event->modifiers().testFlag(Qt::ControlModifier) &&
           (event->key() == Qt::Key_QuoteLeft || event->key() == Qt::Key_Apostrophe);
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
    built_ = ui::buildWindow(design_);
    QWidget* window = built_.window();
    const QString title = fromView(engine_->title(design_.title));
    window->setWindowTitle(title);
    window->setAccessibleName(title);

    working_.emplace(engine_->file().record());
    for (const ui::BuiltControl& control : built_.fieldControls()) {
        auto* entry = qobject_cast<QLineEdit*>(control.widget);
        if (!entry)
            continue;
        entry->installEventFilter(this);
        const int field = control.design->field;
        connect(entry, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            working_->setUtf8(field, text.toStdString());
        });
        connect(entry, &QLineEdit::inputRejected, this, [this, entry] { rejectInput(entry); });
        entries_.push_back(entry);
        entryFields_.push_back(field);
    }

    ok_ = built_.control<QPushButton>("okButton");
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    cancel_ = built_.control<QPushButton>("cancelButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { apply(engine_->onCancel()); });
    setDialogButtons(ok_, cancel_);
    help_ = built_.control<QPushButton>("helpButton");
    if (help_) {
        connect(help_, &QPushButton::clicked, this,
                [this] { ui::HelpViewer::showHelpFor(content()); });
    }
    return window;
}

void UpdateForm::beforeShow() {
    if (windowKind() == WindowKind::TopLevel)
        centre(window());
}

void UpdateForm::beforeRestore() {
    centre(window());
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
    FrameToolbar& toolbar = FrameToolbar::instance();
    for (const ToolbarSetting& setting : engine_->takeOverToolbar()) {
        toolbar.setEnabled(setting.control, setting.enabled);
        if (!setting.toolTip.empty())
            toolbar.setToolTip(setting.control, fromView(setting.toolTip));
    }
    showStatusMessage();
}

void UpdateForm::onGainedFocus() {
    showStatusMessage();
}

void UpdateForm::showStatusMessage() const {
    runtime::showStatusText(QLatin1String(design_.statusText));
}

void UpdateForm::redisplay() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QString text = QString::fromStdString(working_->text(entryFields_[i]));
        if (entries_[i]->text() != text)
            entries_[i]->setText(text);
    }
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
        focusFirstControl();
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

// Every entry is checked against its picture in tab order; the first that fails keeps the
// focus and the save does not happen.
void UpdateForm::acceptAll() {
    setAcceptAllInProgress(true);
    for (QLineEdit* entry : entries_) {
        if (!entry->hasAcceptableInput()) {
            setAcceptAllInProgress(false);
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

void registerFormProcedures() {
    runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    registry.add(QLatin1String(runtime::names::Updateroadname), &makeUpdateroadname);
    registry.add(QLatin1String(runtime::names::Updaterrcat), &makeUpdaterrcat);
    registry.add(QLatin1String(runtime::names::Updatescales), &makeUpdatescales);
    registry.add(QLatin1String(runtime::names::Updateuser), &makeUpdateuser);
}

}  // namespace velmora::forms
