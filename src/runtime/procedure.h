#pragma once
// A procedure: one window (or report) of the program with its entry and exit steps, kept here
// once so that no window can forget to release a file, save its position or hand back its
// response.
//
// Entry, when the procedure is started or called: the request is taken from CallRequest into
// the local and the entry request, the local response starts as ResponseCancelled, CallRequest
// and CallResponse are cleared, a right click that led here is forgotten, the data files are
// opened through their use counters, prepare() runs, the window is made, opened and put where
// the user last left it (under the procedure's name in "vlmoraw.INI"), and a window-opened
// event follows.  Exit, when the window closes or the procedure finishes: the files are
// released, the position saved, the window closed, CallResponse set (never 0), the caller
// resumed, and a started thread ends once its last procedure has ended.
//
// Starting on a thread of its own (from the menu) returns at once:
//
//     Procedure::start(std::make_unique<About>());
//
// Calling on the caller's thread does not nest an event loop: the caller waits (its window
// ignores input and, when activated, brings its callee forward) and is resumed with the result
// once the callee has returned.  Windows of other threads stay usable meanwhile:
//
//     thread().NavigationRequest = 0;
//     call("Updateroadname", RequestChange, [this](CallResult result) {
//         if (result.response == ResponseCompleted) rebuildPage();
//         if (result.navigation != 0) moveAndCallAgain(result.navigation);
//     });
//
// The continuation runs from the event loop, with the baton on the caller's thread, and only
// while the caller is still running: a caller closed meanwhile never sees it.  The close box
// of a waiting window only brings its callee forward; closing down (the frame closing) closes
// the callees first, and any of them can refuse.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/dictionary.h"
#include "data/file_opening.h"
#include "data/name_scope.h"
#include "runtime/call_protocol.h"
#include "runtime/procedure_thread.h"

class QAbstractButton;
class QEvent;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
namespace velmora::runtime {

class Procedure : public QObject {
    Q_OBJECT

  public:
    using Continuation = std::function<void(CallResult)>;

    // `name` is the procedure's name, which is also its settings section.
    explicit Procedure(QString name, QObject* parent = nullptr);
    ~Procedure() override;

    const QString& name() const { return name_; }

    // --- Starting and calling ---------------------------------------------------------------
    // Starts the procedure on a new thread and returns the thread's number.  Returns 0, and drops
    // the procedure, when no thread can be had or `procedure` is null.
    static int start(std::unique_ptr<Procedure> procedure);
    // The same for a registered procedure; 0 when none is registered under `name`.
    static int start(const QString& name);
    // Runs the procedure on the program's first thread (the frame's).
    static void startOnFirstThread(std::unique_ptr<Procedure> procedure);

    // Calls `callee` on this procedure's thread with `request` in CallRequest and waits for it
    // to return; `onReturn` then receives CallResponse and NavigationRequest as the callee left
    // them.  A null callee answers ResponseCancelled.  A procedure waits for one callee at a
    // time: a second call while waiting is refused the same way.
    void call(std::unique_ptr<Procedure> callee, int32_t request, Continuation onReturn = {});
    void call(const QString& name, int32_t request, Continuation onReturn = {});

    // --- State --------------------------------------------------------------------------
    ProcedureThread& thread() const { return *thread_; }
    // The window the procedure opened (its document window in the frame, or its top-level
    // window) and the widget it made; null before opening and after closing.
    QWidget* window() const { return window_; }
    QWidget* content() const { return content_; }
    Procedure* caller() const { return caller_; }
    Procedure* callee() const { return callee_; }
    // Whether it waits for a callee (until its continuation has run).
    bool isWaiting() const { return waiting_; }
    bool isRunning() const { return begun_ && !ended_; }
    bool hasEnded() const { return ended_; }
    bool filesOpened() const { return filesOpened_; }
    bool windowOpened() const { return windowOpened_; }
    // The names this procedure's conditions (a browse's filters) may use: every field of the
    // files it opened, the memo by its label ("ros:NOTES"), and the variables it made known.
    // Filled at entry, dropped at exit.
    const data::NameScope& names() const { return names_; }
    int32_t localRequest() const { return localRequest_; }
    int32_t entryRequest() const { return entryRequest_; }
    int32_t localResponse() const { return localResponse_; }

    // The procedure whose window, timer or other object `object` is (or lies inside); null
    // for objects of no running procedure, and for dialogs and menus of their own, which
    // belong to whatever code runs them.
    static Procedure* owning(const QObject* object);

    // --- Closing ------------------------------------------------------------------------
    // Asks the window to close, as its close box does: posted, then the closing check.
    void postCloseRequest();
    // Close-down, as when the frame closes: the callee (and its callees) first, then the
    // closing check and the exit steps, all before it returns.  False when the procedure or
    // one of its callees kept its window open.
    bool closeDown();

    // A message box of this procedure's thread is open (ProcedureMessageBoxes): the window
    // takes no input and refuses to close until it is answered.  Boxes may nest.
    void enterBox();
    void leaveBox();
    bool isInBox() const { return boxDepth_ > 0; }

    // Activates the window the user should work in: this one's, or while it waits its
    // callee's (and so on down the chain).
    void bringForward();

    // The files opened at entry let go of through their use counters while the window stays
    // open (a restore replaces them meanwhile), and taken up again; the exit steps release
    // only what is held then.
    void releaseDataFiles();
    void reopenDataFiles();

    // --- The frame's document area ---------------------------------------------------------
    // Document windows open in this area; with none (no frame, as in tests) they open as
    // top-level windows.
    static void setDocumentArea(QMdiArea* area);
    static QMdiArea* documentArea();

  signals:
    // After the exit steps, with the response handed back.
    void ended(int32_t response);

  protected:
    enum class WindowKind {
        Document,  // a child window of the frame
        TopLevel,  // a window of its own in front of the frame (splash, about, dialogs)
    };

    // --- Hooks, in the order they run ---------------------------------------------------------
    // The data files opened at entry and released at exit.
    virtual std::vector<data::FileId> dataFiles() const { return {}; }
    // A variable of the procedure's own made known to its conditions by name (a browse's reset
    // variables); the variable must live as long as the procedure.
    void makeKnown(std::string_view name, const std::string& variable) {
        names_.addVariable(name, variable);
    }
    // A record of the procedure's own known by its fields' names, in place of the shared buffer
    // of its file (a browse's own choice of railroad); it must live as long as the procedure.
    void makeKnown(const data::Record& record) { names_.addRecord(record); }
    // After the files are open, before any window: false ends the procedure at once, without a
    // window (a form's delete path asks and deletes here).
    virtual bool prepare() { return true; }
    // Makes the window's contents, sized as designed, with title and font.  Null for a
    // procedure without a window, which ends itself with finish().
    virtual QWidget* createWindow() = 0;
    virtual WindowKind windowKind() const { return WindowKind::Document; }
    // Browses and forms take the frame's toolbar over; when the last of them has ended the
    // toolbar goes back to how the frame opened it.
  public:
    virtual bool drivesToolbar() const { return false; }
    // A window of its own in front of the frame that the frame's Window menu lists beside the
    // document windows (which it always lists), under this title.
    virtual bool listedAmongWindows() const { return false; }
    virtual QString windowListTitle() const {
        return window() ? window()->windowTitle() : QString();
    }
    // Chosen again from the frame's menu while it runs, it is brought forward rather than
    // started a second time (a report: its preview would pile up behind the first).
    virtual bool broughtForwardWhenChosenAgain() const { return false; }

  protected:
    // Reports do not remember their windows' places.
    virtual bool remembersPosition() const { return true; }
    // Reports act on the click that started them; windows forget it.
    virtual bool forgetsStartingRightClick() const { return true; }
    // Right before the window is first shown (a designed starting place).
    virtual void beforeShow() {}
    // Right after the window is shown, before its position is restored (minimum size,
    // resizer), and right after the restore (first layout).
    virtual void beforeRestore() {}
    virtual void afterRestore() {}
    // The window-opened event, before the first refresh and the focus on the first control.
    virtual void onWindowOpened() {}
    // Whether onWindowOpened gives the focus to a control of the window's own choosing (a browse
    // gives it to its list); the first control gets it otherwise.
    virtual bool choosesOpeningFocus() const { return false; }
    // The window gained the focus, after the refresh.
    virtual void onGainedFocus() {}
    // Redisplays every control from its variables.
    virtual void redisplay() {}
    // A close request or close-down: false keeps the window open.
    virtual bool closingCheck() { return true; }
    // A toolbar command the frame forwarded to this window (ToolbarInsert ... ToolbarHelp).
    virtual void onToolbarCommand(int control) { (void)control; }
    // First of the exit steps' work, while the window still exists (drop the resizer).
    virtual void onClosing() {}
    // The procedure starts or stops waiting for a callee.  Its windows get no input meanwhile
    // either way; this is for what else should show it.
    virtual void showWaiting(bool waiting);
    // A box of the thread opens (true) or has been answered (false).  By default every
    // control of the window is disabled meanwhile, so that nothing (the accessibility
    // interface included) can press it, and the focus comes back afterwards.
    virtual void blockInputForBox(bool blocked);

    // --- Helpers for the procedure's own code -------------------------------------------------
    void setLocalRequest(int32_t request) { localRequest_ = request; }
    void setLocalResponse(int32_t response) { localResponse_ = response; }
    // The file instance this procedure uses (shared, or this thread's own).
    data::FileSlot& slot(data::FileId id);
    // Ends the procedure now, without the closing check.
    void finish();
    // Refresh: nothing during an accept-all pass, otherwise redisplay() and the refresh-forced
    // flag cleared.
    void refresh();
    void setAcceptAllInProgress(bool inProgress) { acceptAllInProgress_ = inProgress; }
    bool refreshForced() const { return refreshForced_; }
    bool windowInitialised() const { return windowInitialised_; }
    // Input a control rejected: the beep, the control redisplayed and focused again.
    void rejectInput(QWidget* control);
    // Focus on the window's first control that takes the focus by Tab.
    void focusFirstControl();
    // The keys of a dialog: Enter presses the focused button, or `enterButton` while an entry
    // has the focus; Escape presses `escapeButton`.  Either may be null.
    void setDialogButtons(QAbstractButton* enterButton, QAbstractButton* escapeButton);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void begin(ProcedureThread& thread);
    void openWindow(QWidget* content);
    void exit();
    void windowOpenedSteps();
    void gainedFocusSteps();
    void closeRequested();
    void calleeReturned(CallResult result);
    void resume(CallResult result);
    void setWaiting(bool waiting);
    void forgetWindow();
    Procedure* front();
    void registerObject(const QObject* object);
    bool dialogKey(const QKeyEvent* key);

    QString name_;
    ProcedureThread* thread_ = nullptr;
    QPointer<QWidget> window_;
    QPointer<QWidget> content_;
    QMdiSubWindow* document_ = nullptr;
    Procedure* caller_ = nullptr;
    Procedure* callee_ = nullptr;
    Continuation continuation_;
    std::vector<data::FileId> openedFiles_;
    data::NameScope names_;
    std::vector<const QObject*> registered_;
    QPointer<QWidget> focusBeforeWaiting_;
    QPointer<QWidget> focusBeforeBox_;
    QPointer<QAbstractButton> enterButton_;
    QPointer<QAbstractButton> escapeButton_;
    std::vector<QPointer<QWidget>> disabledForBox_;
    int boxDepth_ = 0;
    bool closeRequestedInBox_ = false;
    bool begun_ = false;
    bool ended_ = false;
    bool waiting_ = false;
    bool filesOpened_ = false;
    bool filesReleased_ = false;
    bool windowOpened_ = false;
    bool windowInitialised_ = false;
    bool refreshForced_ = false;
    bool acceptAllInProgress_ = false;
    bool gainedWhileWaiting_ = false;
    bool openedEventHandled_ = false;
    bool gainedBeforeOpened_ = false;
    int32_t localRequest_ = 0;
    int32_t entryRequest_ = 0;
    int32_t localResponse_ = ResponseCancelled;
};

// Posts a toolbar command to `procedure` (it arrives through onToolbarCommand).
void postToolbarCommand(Procedure* procedure, int control);

}  // namespace velmora::runtime
