#include "runtime/procedure.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

#include "runtime/last_input.h"
#include "runtime/procedure_registry.h"
#include "ui/window_positions.h"

namespace velmora::runtime {

namespace {

QEvent::Type windowOpenedEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type closeRequestEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type toolbarCommandEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Objects of running procedures: the procedure itself, its window and the widget inside it.
std::unordered_map<const QObject*, Procedure*>& owners() {
    static auto* map = new std::unordered_map<const QObject*, Procedure*>;
    return *map;
}

QPointer<QMdiArea>& documentAreaSlot() {
    static QPointer<QMdiArea> area;
    return area;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
    }
}

}  // namespace

class ToolbarCommandEvent : public QEvent {
  public:
    explicit ToolbarCommandEvent(int control)
        : QEvent(toolbarCommandEventType()), control_(control) {}
    int control() const { return control_; }

  private:
    int control_;
};

// Keeps user input away from the windows of procedures that wait for a callee: a press there
// takes the user to the callee instead.  Watches the whole application, so that no way of
// reaching a control (a click, a key, a mnemonic, a test's direct delivery) gets past it.
class WaitingGuard : public QObject {
  public:
    static void install() {
        static WaitingGuard* guard = nullptr;
        if (!guard && QCoreApplication::instance()) {
            guard = new WaitingGuard(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(guard);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isUserInput(event->type()) || !watched->isWidgetType()) {
            return false;
        }
        Procedure* owner = Procedure::owning(watched);
        if (!owner || !owner->isRunning() || (!owner->isWaiting() && !owner->isInBox())) {
            return false;
        }
        event->accept();
        if (owner->isInBox()) {
            return true;  // the box in front has the user's attention
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            QTimer::singleShot(0, owner, [owner] {
                if (owner->isRunning())
                    owner->bringForward();
            });
        }
        return true;
    }

  private:
    using QObject::QObject;
};

void postToolbarCommand(Procedure* procedure, int control) {
    if (procedure) {
        QCoreApplication::postEvent(procedure, new ToolbarCommandEvent(control));
    }
}

Procedure::Procedure(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

Procedure::~Procedure() {
    if (isRunning() && thread_) {
        thread_->remove(this);
    }
    for (const QObject* object : registered_) {
        owners().erase(object);
    }
}

// --- Starting and calling ---------------------------------------------------------------

int Procedure::start(std::unique_ptr<Procedure> procedure) {
    if (!procedure) {
        return 0;
    }
    ProcedureThread* thread = ProcedureThreads::instance().start();
    if (!thread) {
        return 0;
    }
    const int number = thread->number();
    Procedure* started = procedure.release();
    started->begin(*thread);
    return number;
}

int Procedure::start(const QString& name) {
    return start(ProcedureRegistry::instance().create(name));
}

void Procedure::startOnFirstThread(std::unique_ptr<Procedure> procedure) {
    if (procedure) {
        procedure.release()->begin(ProcedureThread::first());
    }
}

void Procedure::call(std::unique_ptr<Procedure> callee, int32_t request, Continuation onReturn) {
    if (!callee || waiting_ || !isRunning()) {
        // Nothing was called: the caller hears "cancelled", from the event loop like any answer.
        if (!waiting_ && thread_) {
            thread_->CallRequest = 0;
            thread_->CallResponse = ResponseCancelled;
        }
        const CallResult cancelled{ResponseCancelled, thread_ ? thread_->NavigationRequest : 0};
        QMetaObject::invokeMethod(
            this,
            [onReturn = std::move(onReturn), cancelled] {
                if (onReturn)
                    onReturn(cancelled);
            },
            Qt::QueuedConnection);
        return;
    }
    thread_->CallRequest = request;
    callee_ = callee.get();
    continuation_ = std::move(onReturn);
    setWaiting(true);
    Procedure* called = callee.release();
    called->caller_ = this;
    called->begin(*thread_);
}

void Procedure::call(const QString& name, int32_t request, Continuation onReturn) {
    call(ProcedureRegistry::instance().create(name), request, std::move(onReturn));
}

void Procedure::begin(ProcedureThread& thread) {
    thread_ = &thread;
    thread.push(this);
    begun_ = true;
    registerObject(this);
    WaitingGuard::install();
    ScopedBaton baton(thread);

    localRequest_ = thread.CallRequest;
    entryRequest_ = thread.CallRequest;
    localResponse_ = ResponseCancelled;
    thread.CallRequest = 0;
    thread.CallResponse = 0;

    if (forgetsStartingRightClick() && lastInputWasRightClick()) {
        forgetLastInput();
    }

    filesOpened_ = true;
    for (data::FileId id : dataFiles()) {
        data::FileSlot& file = slot(id);
        // A roster on a server out of reach: the user has been told, and the procedure
        // gives up before its window, handing back the files it took.
        if (!data::useFile(file)) {
            finish();
            return;
        }
        openedFiles_.push_back(id);
        names_.addRecord(file.file.record());
    }

    if (!prepare()) {
        finish();
        return;
    }
    if (ended_) {
        return;
    }
    if (QWidget* made = createWindow()) {
        openWindow(made);
    }
}

void Procedure::openWindow(QWidget* made) {
    content_ = made;
    QMdiArea* area = documentArea();
    // A sub-window elides its title again for every change of its size or place while it is
    // being placed, shaping the whole text each time; it takes the title once it has its place.
    QString heldTitle;
    if (windowKind() == WindowKind::Document && area) {
        heldTitle = made->windowTitle();
        made->setWindowTitle(QString());
        const QSize designed = made->size();
        document_ = area->addSubWindow(made);
        document_->setAttribute(Qt::WA_DeleteOnClose, false);
        // The document window opens at the size its contents were made at, its frame and
        // title bar around them; one designed without a minimum size would otherwise open
        // squeezed to its title bar.
        document_->resize(designed.grownBy(document_->contentsMargins()));
        // A window of fixed size has nothing to fill a maximised frame with.
        if (made->minimumSize() == made->maximumSize()) {
            document_->setWindowFlags(document_->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        }
        document_->setWindowIcon(made->windowIcon());
        window_ = document_;
        connect(document_, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) {
                        gainedFocusSteps();
                    }
                });
    } else {
        Qt::WindowFlags flags = made->windowFlags();
        if (!flags.testFlag(Qt::Window)) {
            flags |= Qt::Window;
        }
        if (area && area->window() && area->window() != made && !made->parentWidget()) {
            made->setParent(area->window(), flags);
        } else {
            made->setWindowFlags(flags);
        }
        window_ = made;
    }
    registerObject(window_);
    registerObject(content_);
    window_->installEventFilter(this);
    connect(window_, &QObject::destroyed, this, [this] {
        // Taken away under us (the frame's area went): the exit steps run all the same.
        if (isRunning()) {
            windowOpened_ = false;
            exit();
        }
    });

    windowOpened_ = true;
    beforeShow();
    window_->show();
    beforeRestore();
    if (remembersPosition()) {
        ui::RestoreWindowPosition(window_, QLatin1String(ui::kSettingsFileName), name_);
    }
    afterRestore();
    if (!heldTitle.isEmpty()) {
        content_->setWindowTitle(heldTitle);
    }
    QCoreApplication::postEvent(this, new QEvent(windowOpenedEventType()));
}

// --- Events -------------------------------------------------------------------------------

bool Procedure::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == windowOpenedEventType()) {
        windowOpenedSteps();
        return true;
    }
    if (type == closeRequestEventType()) {
        if (isRunning()) {
            if (isInBox()) {
                // Its code waits inside the box: the request is carried out once it is answered.
                closeRequestedInBox_ = true;
            } else if (waiting_) {
                bringForward();
            } else {
                closeRequested();
            }
        }
        return true;
    }
    if (type == toolbarCommandEventType()) {
        if (isRunning() && !waiting_ && !isInBox()) {
            ScopedBaton baton(*thread_);
            onToolbarCommand(static_cast<ToolbarCommandEvent*>(event)->control());
        }
        return true;
    }
    return QObject::event(event);
}

bool Procedure::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && isRunning()) {
        switch (event->type()) {
            case QEvent::Close:
                // The exit steps close the window themselves, once the closing check agrees.
                event->ignore();
                if (isInBox()) {
                    QApplication::beep();
                } else if (waiting_) {
                    bringForward();
                } else {
                    closeRequested();
                }
                return true;
            case QEvent::KeyPress:
                // What no control of the window took.
                if (dialogKey(static_cast<QKeyEvent*>(event))) {
                    return true;
                }
                break;
            case QEvent::WindowActivate:
                if (!document_) {
                    gainedFocusSteps();
                }
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Procedure::windowOpenedSteps() {
    if (!isRunning() || !windowOpened_) {
        return;
    }
    ScopedBaton baton(*thread_);
    openedEventHandled_ = true;
    onWindowOpened();
    if (!isRunning()) {
        return;
    }
    if (!windowInitialised_) {
        refresh();
        windowInitialised_ = true;
    }
    if (!waiting_ && !choosesOpeningFocus()) {
        focusFirstControl();
    }
    if (gainedBeforeOpened_) {
        gainedBeforeOpened_ = false;
        gainedFocusSteps();
    }
}

void Procedure::gainedFocusSteps() {
    if (!isRunning()) {
        return;
    }
    if (!openedEventHandled_) {
        // A new window is activated as it is shown; its window-opened event comes first.
        gainedBeforeOpened_ = true;
        return;
    }
    if (waiting_) {
        if (callee_) {
            // Activating a waiting window takes the user to the window it waits for.
            QTimer::singleShot(0, this, [this] {
                if (isRunning() && callee_) {
                    bringForward();
                }
            });
        } else {
            gainedWhileWaiting_ = true;
        }
        return;
    }
    ScopedBaton baton(*thread_);
    refreshForced_ = true;
    if (!windowInitialised_) {
        windowInitialised_ = true;
    }
    refresh();
    onGainedFocus();
}

void Procedure::closeRequested() {
    ScopedBaton baton(*thread_);
    if (closingCheck()) {
        exit();
    }
}

// --- Closing ------------------------------------------------------------------------------

void Procedure::postCloseRequest() {
    QCoreApplication::postEvent(this, new QEvent(closeRequestEventType()));
}

bool Procedure::closeDown() {
    if (!isRunning()) {
        return true;
    }
    // A procedure whose code waits for the answer to a box cannot go away under it.
    if (isInBox() || (callee_ && !callee_->closeDown())) {
        return false;
    }
    ScopedBaton baton(*thread_);
    if (!closingCheck()) {
        return false;
    }
    exit();
    return true;
}

void Procedure::finish() {
    if (isRunning()) {
        exit();
    }
}

void Procedure::exit() {
    if (ended_) {
        return;
    }
    ended_ = true;
    ScopedBaton baton(*thread_);
    onClosing();

    releaseDataFiles();
    openedFiles_.clear();
    names_ = data::NameScope();
    if (windowOpened_ && window_) {
        if (remembersPosition()) {
            ui::SaveWindowPosition(window_, QLatin1String(ui::kSettingsFileName), name_);
        }
        window_->removeEventFilter(this);
        const bool wasActive = window_->isActiveWindow();
        window_->hide();
        // A window of its own hands the keyboard back to the frame it stood in front of.
        if (wasActive && !document_ && window_->parentWidget()) {
            window_->parentWidget()->window()->activateWindow();
        }
        window_->deleteLater();
    }
    forgetWindow();

    // A callee still open (the caller finished itself while waiting) goes on by itself.
    if (callee_) {
        callee_->caller_ = nullptr;
        callee_ = nullptr;
    }
    ProcedureThread* thread = thread_;
    thread->CallResponse = localResponse_ != 0 ? localResponse_ : ResponseCancelled;
    const CallResult result{thread->CallResponse, thread->NavigationRequest};
    thread->remove(this);
    // A started thread ends with the last procedure on it.
    const bool endsThread = !thread->isFirst() && thread->procedures().empty();
    Procedure* caller = caller_;
    caller_ = nullptr;

    emit ended(result.response);
    if (caller) {
        caller->calleeReturned(result);
    }
    if (endsThread) {
        ProcedureThreads::instance().end(thread);
    }
    deleteLater();
}

void Procedure::forgetWindow() {
    for (const QObject* object : registered_) {
        if (object != this) {
            owners().erase(object);
        }
    }
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [this](const QObject* object) { return object != this; }),
                      registered_.end());
}

void Procedure::calleeReturned(CallResult result) {
    callee_ = nullptr;
    if (!isRunning()) {
        return;
    }
    // The user was in the callee; he comes back to this window.
    bringForward();
    QMetaObject::invokeMethod(
        this, [this, result] { resume(result); }, Qt::QueuedConnection);
}

void Procedure::resume(CallResult result) {
    if (!isRunning() || callee_) {
        return;
    }
    setWaiting(false);
    Continuation continuation = std::move(continuation_);
    continuation_ = nullptr;
    ScopedBaton baton(*thread_);
    if (continuation) {
        continuation(result);
    }
    if (gainedWhileWaiting_ && isRunning() && !waiting_) {
        gainedWhileWaiting_ = false;
        gainedFocusSteps();
    }
}

void Procedure::setWaiting(bool waiting) {
    if (waiting_ == waiting) {
        return;
    }
    waiting_ = waiting;
    gainedWhileWaiting_ = false;
    showWaiting(waiting);
}

void Procedure::showWaiting(bool waiting) {
    // Input is kept away by the guard; the focus goes back where it was when the wait is over.
    if (waiting) {
        QWidget* focus = QApplication::focusWidget();
        focusBeforeWaiting_ = focus && content_ && content_->isAncestorOf(focus) ? focus : nullptr;
        return;
    }
    if (focusBeforeWaiting_ && window_ && window_->isActiveWindow()) {
        focusBeforeWaiting_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeWaiting_ = nullptr;
}

void Procedure::enterBox() {
    if (boxDepth_++ == 0 && isRunning()) {
        blockInputForBox(true);
    }
}

void Procedure::leaveBox() {
    if (boxDepth_ == 0 || --boxDepth_ > 0) {
        return;
    }
    if (isRunning()) {
        blockInputForBox(false);
    }
    if (closeRequestedInBox_) {
        closeRequestedInBox_ = false;
        postCloseRequest();
    }
}

void Procedure::blockInputForBox(bool blocked) {
    if (blocked) {
        QWidget* focus = QApplication::focusWidget();
        focusBeforeBox_ = focus && content_ && content_->isAncestorOf(focus) ? focus : nullptr;
        if (!content_) {
            return;
        }
        // The controls, not the window: a box standing in front of a window of its own is
        // that window's child, and must stay usable.
        for (QObject* child : content_->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow() && widget->isEnabled()) {
                widget->setEnabled(false);
                disabledForBox_.emplace_back(widget);
            }
        }
        return;
    }
    for (const QPointer<QWidget>& widget : disabledForBox_) {
        if (widget) {
            widget->setEnabled(true);
        }
    }
    disabledForBox_.clear();
    if (focusBeforeBox_ && focusBeforeBox_->isEnabled()) {
        focusBeforeBox_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeBox_ = nullptr;
}

Procedure* Procedure::front() {
    Procedure* front = this;
    while (front->callee_ && front->callee_->window_) {
        front = front->callee_;
    }
    return front;
}

void Procedure::bringForward() {
    Procedure* target = front();
    if (!target->window_) {
        return;
    }
    if (target->document_) {
        if (QMdiArea* area = target->document_->mdiArea()) {
            if (target->document_->isMinimized()) {
                target->document_->showNormal();
            }
            area->setActiveSubWindow(target->document_);
        }
    } else {
        target->window_->raise();
        target->window_->activateWindow();
    }
}

void Procedure::releaseDataFiles() {
    if (!filesOpened_ || filesReleased_) {
        return;
    }
    for (auto it = openedFiles_.rbegin(); it != openedFiles_.rend(); ++it) {
        data::releaseFile(slot(*it));
    }
    filesReleased_ = true;
}

void Procedure::reopenDataFiles() {
    if (!filesOpened_ || !filesReleased_ || !isRunning()) {
        return;
    }
    ScopedBaton baton(*thread_);
    for (data::FileId id : openedFiles_) {
        data::useFile(slot(id));
    }
    filesReleased_ = false;
}

// --- Helpers ------------------------------------------------------------------------------

data::FileSlot& Procedure::slot(data::FileId id) {
    return data::slotFor(id, thread_->files());
}

void Procedure::refresh() {
    if (acceptAllInProgress_) {
        return;
    }
    redisplay();
    refreshForced_ = false;
}

void Procedure::rejectInput(QWidget* control) {
    QApplication::beep();
    if (control) {
        control->update();
        control->setFocus(Qt::OtherFocusReason);
    }
}

void Procedure::focusFirstControl() {
    if (!content_) {
        return;
    }
    for (QWidget* widget = content_->nextInFocusChain(); widget && widget != content_;
         widget = widget->nextInFocusChain()) {
        if (content_->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isEnabled() && widget->isVisibleTo(content_)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Procedure::setDialogButtons(QAbstractButton* enterButton, QAbstractButton* escapeButton) {
    enterButton_ = enterButton;
    escapeButton_ = escapeButton;
}

bool Procedure::dialogKey(const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !content_ || waiting_ ||
        isInBox()) {
        return false;
    }
    const auto press = [](QAbstractButton* button) {
        if (!button || !button->isEnabled() || !button->isVisible()) {
            return false;
        }
        button->click();
        return true;
    };
    QWidget* focus = QApplication::focusWidget();
    const bool inWindow = focus && content_->isAncestorOf(focus);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* button = qobject_cast<QAbstractButton*>(focus); button && inWindow) {
                return press(button);
            }
            return inWindow && qobject_cast<QLineEdit*>(focus) && press(enterButton_);
        case Qt::Key_Escape:
            return press(escapeButton_);
        default:
            return false;
    }
}

void Procedure::registerObject(const QObject* object) {
    if (object && owners().emplace(object, this).second) {
        registered_.push_back(object);
    }
}

Procedure* Procedure::owning(const QObject* object) {
    const auto& map = owners();
    for (const QObject* at = object; at; at = at->parent()) {
        if (const auto it = map.find(at); it != map.end()) {
            return it->second;
        }
        // A dialog or menu of its own (a message box over the frame) belongs to whoever runs
        // it, not to the window it stands in front of.
        if (at->isWidgetType() && static_cast<const QWidget*>(at)->isWindow()) {
            return nullptr;
        }
    }
    return nullptr;
}

void Procedure::setDocumentArea(QMdiArea* area) {
    documentAreaSlot() = area;
}

QMdiArea* Procedure::documentArea() {
    return documentAreaSlot();
}

}  // namespace velmora::runtime
