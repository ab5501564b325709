#include "forms/windows/update_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

#include "forms/lookup_form_parameters.h"
#include "runtime/frame_toolbar.h"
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

// An entry designed without a size gets the width its picture's characters need and the
// height of one line.
QSize entrySize(const EntryDesign& design) {
    const int characters = StringEntry::widthOf(QLatin1String(design.picture));
    return {design.width ? design.width : 4 * characters + 4, design.height ? design.height : 10};
}

// "Reporting Marks:" names its entry "Reporting Marks".
QString nameFromPrompt(const char* prompt) {
    QString name = QString::fromLatin1(prompt);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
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

UpdateForm::UpdateForm(const FormParameters& parameters, const FormDesign& design)
    : Procedure(fromView(parameters.procedure)), parameters_(parameters), design_(design) {}

UpdateForm::~UpdateForm() = default;

bool UpdateForm::isHistoryKey(const QKeyEvent* event) {
    return event->modifiers().testFlag(Qt::ControlModifier) &&
           (event->key() == Qt::Key_QuoteLeft || event->key() == Qt::Key_Apostrophe);
}

StringEntry* UpdateForm::entry(int field) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (design_.entries[i].field == field)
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
    auto* window = new QWidget;
    window->setObjectName(name());
    window->setFont(design_.fontFamily
                        ? ui::designFont(QLatin1String(design_.fontFamily), design_.fontPoints)
                        : ui::systemFont());
    window->setWindowIcon(ui::icon(QStringLiteral("VLMORA.ICO")));
    const QString title = fromView(engine_->title(design_.designedTitle));
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    const QSize designed = units.toPixels(QSize(design_.width, design_.height));
    // A document window without a layout is squeezed to its minimum size, and a form is
    // never smaller than designed.
    if (design_.resizable) {
        window->setMinimumSize(designed);
        window->resize(designed);
        connect(&resizer_, &ui::WindowResizer::controlsLaidOut, this, [this] { refresh(); });
    } else {
        window->setFixedSize(designed);
    }

    working_.emplace(engine_->file().record());
    for (const EntryDesign& design : design_.entries) {
        auto* prompt = new QLabel(QLatin1String(design.prompt), window);
        prompt->move(units.toPixels(QPoint(design.promptX, design.promptY)));
        prompt->adjustSize();
        auto* entry = new StringEntry(QLatin1String(design.picture), window);
        entry->setObjectName(fromView(engine_->file().def().fields[design.field].label));
        entry->setAccessibleName(nameFromPrompt(design.prompt));
        entry->setGeometry(units.toPixels(QRect(QPoint(design.x, design.y), entrySize(design))));
        prompt->setBuddy(entry);
        entry->installEventFilter(this);
        const int field = design.field;
        connect(entry, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            working_->setUtf8(field, text.toStdString());
        });
        connect(entry, &QLineEdit::inputRejected, this, [this, entry] { rejectInput(entry); });
        entries_.push_back(entry);
    }

    ok_ = makeButton(window, design_.ok, QStringLiteral("OK"), QStringLiteral("TICK.ICO"));
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    cancel_ =
        makeButton(window, design_.cancel, QStringLiteral("Cancel"), QStringLiteral("CROSS.ICO"));
    connect(cancel_, &QPushButton::clicked, this, [this] { apply(engine_->onCancel()); });
    if (design_.help) {
        help_ =
            makeButton(window, *design_.help, QStringLiteral("Help"), QStringLiteral("HELP1.ICO"));
        connect(help_, &QPushButton::clicked, this,
                [this] { ui::HelpViewer::showHelpFor(content()); });
    }
    ui::HelpViewer::setHelpKeyword(window, QLatin1String(design_.helpKeyword));
    return window;
}

QPushButton* UpdateForm::makeButton(QWidget* window, const ButtonDesign& design,
                                    const QString& text, const QString& icon) {
    auto* button = new QPushButton(ui::icon(icon), text, window);
    button->setObjectName(text.toLower() + QStringLiteral("Button"));
    button->setAccessibleName(text);
    if (design.points) {
        const QString family = design_.fontFamily ? QLatin1String(design_.fontFamily)
                                                  : QLatin1String(ui::kSystemFontFamily);
        button->setFont(ui::designFont(family, design.points, design.bold));
    }
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    button->setGeometry(units.rect(design.x, design.y, design.width, design.height));
    const int iconSide = std::max(12, button->height() - units.toPixelsY(8));
    button->setIconSize(QSize(iconSide, iconSide));
    return button;
}

void UpdateForm::beforeShow() {
    if (windowKind() == WindowKind::TopLevel)
        centre(window());
}

void UpdateForm::beforeRestore() {
    centre(window());
    if (!design_.resizable)
        return;
    resizer_.SetUpResizer(content());
}

void UpdateForm::afterRestore() {
    if (design_.resizable)
        resizer_.LayOutControls();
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
    runtime::showStatusText(QLatin1String(design_.statusMessage));
}

void UpdateForm::redisplay() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QString text = QString::fromStdString(working_->text(design_.entries[i].field));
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
    for (StringEntry* entry : entries_) {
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
            return design_.entries[i].field;
    }
    return -1;
}

bool UpdateForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isHistoryKey(static_cast<QKeyEvent*>(event))) {
        const auto found = std::find(entries_.begin(), entries_.end(), watched);
        if (found != entries_.end()) {
            putIntoBuffer();
            apply(engine_->recall(design_.entries[found - entries_.begin()].field));
            return true;
        }
    }
    return Procedure::eventFilter(watched, event);
}

void UpdateForm::onClosing() {
    resizer_.DropResizer();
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
    registry.add(QStringLiteral("Updateroadname"), &makeUpdateroadname);
    registry.add(QStringLiteral("Updaterrcat"), &makeUpdaterrcat);
    registry.add(QStringLiteral("Updatescales"), &makeUpdatescales);
    registry.add(QStringLiteral("Updateuser"), &makeUpdateuser);
}

}  // namespace velmora::forms
