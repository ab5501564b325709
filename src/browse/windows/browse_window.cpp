/*
 * Runs one browse as a window: it builds the controls from a design, gives the list to a
 * BrowseList engine and serves as that engine's port for display, buttons, menus, toolbar and
 * forms. Button clicks, list events, focus changes and resizes pass through handle, which drops
 * them when the window is not running. Range hooks or found models decide what the list is limited
 * to. createWindow prepares everything and opens the engine, onWindowOpened lets resizes and tab
 * changes through to it, and onClosing takes its response and clears the wait cursor.
 */
#include "browse/windows/browse_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

#include "browse/found_models.h"
#include "browse/menu_text.h"
#include "browse/windows/list_control.h"
#include "browse/windows/photo_tip.h"
#include "data/store_photos.h"
#include "data/word_search.h"
#include "runtime/call_protocol.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_registry.h"
#include "runtime/server_changes.h"
#include "runtime/status_text.h"
#include "ui/help_viewer.h"

namespace velmora::browse {

// The base class is initialised first, so spec.procedure is read before spec is moved into spec_.
BrowseWindow::BrowseWindow(BrowseSpec spec, const ui::WindowDesign& design, BrowseWindowParts parts,
                           FindBox find)
    : Procedure(QString::fromStdString(spec.procedure)),
      spec_(std::move(spec)),
      design_(design),
      parts_(std::move(parts)),
      find_(std::move(find)) {}

BrowseWindow::~BrowseWindow() = default;

// Null when the design has no button with this number, which is why setButtonEnabled tests the
// result.
QPushButton* BrowseWindow::button(BrowseControl control) const {
    auto it = buttons_.find(control);
    return it == buttons_.end() ? nullptr : it->second.data();
}

// The steps build on each other: the sheet must exist before makeRangeHooks looks for it, the
// hooks before the engine receives them, and bindParts must have run before the fields to be shown
// are registered.
QWidget* BrowseWindow::createWindow() {
    built_ = ui::buildWindow(design_, [this](const ui::ControlDesign& control, QWidget* parent) {
        // Only the list is made here, since it needs the browse's spec; null leaves the other
        // kinds to buildWindow.
        return control.kind == ui::Kind::List ? new ListControl(spec_, parent) : nullptr;
    });
    QWidget* window = built_.window();

    list_ = built_.require<ListControl>("list");
    const ui::ControlDesign* listDesign = design_.control("list");
    list_->table()->setAccessibleName(QLatin1String(listDesign->accessibleName));
    list_->table()->setStatusTip(QLatin1String(listDesign->message));
    connect(list_, &ListControl::focusEntered, this, [this] { showStatusText(); });

    // entries_ and entryFields_ are filled together, so that redisplay can pair them by index.
    for (const ui::BuiltControl& control : built_.fieldControls()) {
        if (auto* entry = qobject_cast<QLineEdit*>(control.widget)) {
            entries_.push_back(entry);
            entryFields_.push_back(control.design->field);
        }
    }
    for (const ui::BuiltControl& control : built_.controls()) {
        auto* pushButton = qobject_cast<QPushButton*>(control.widget);
        // A button without a browse number sends no event to the engine; bindParts connects the
        // choose and print buttons by name.
        if (!pushButton || control.design->number == NoControl) {
            continue;
        }
        const auto browseControl = static_cast<BrowseControl>(control.design->number);
        buttons_[browseControl] = pushButton;
        connect(pushButton, &QPushButton::clicked, this,
                [this, browseControl] { handle(BrowseEvent::pressed(browseControl)); });
    }
    // No default button: Enter in the list is the list's (it picks or opens the row).
    setDialogButtons(nullptr, button(ExitButton));

    if (parts_.sheet) {
        sheet_ = built_.require<QTabWidget>(parts_.sheet);
        // Tabs count from 1 and the sheet from 0, so openingTab 3 selects index 2. The tab is set
        // before bindParts connects currentChanged, so this switch starts no refresh.
        if (sheet_ && parts_.openingTab > 1) {
            sheet_->setCurrentIndex(parts_.openingTab - 1);
        }
    }
    makeRangeHooks();

    data::DataFile& file = slot(spec_.file).file;
    // Found models take precedence over range hooks; with neither, the engine gets null. The
    // pointer is a plain one, so its owner in this window must outlive the engine's use of it.
    BrowseHooks* hooks = hooks_.get();
    if (find_.found)
        hooks = find_.found.get();
    engine_ = std::make_unique<BrowseList>(spec_, file, BrowsePorts{list_, this, this, this},
                                           localRequest(), hooks);
    engine_->view().setNames(&names());
    list_->setBrowse(engine_.get());
    list_->onEvent = [this](const BrowseEvent& event) { handle(event); };
    // A roster that keeps no photos has nothing for a tip to show.
    if (parts_.photoTip && data::keepsPhotos(file))
        photoTip_ = new ModelPhotoTip(list_, *engine_);
    // Also fills shown_, which the second loop below reads.
    bindParts();
    // What the window shows of the browse's own record buffer is filled by every read.
    for (int field : entryFields_) {
        engine_->view().alsoShows(field);
    }
    for (const auto& [label, shown] : shown_) {
        // Labels on other files are left out: redisplay takes their text from the window's choice
        // or from that file's own buffer.
        if (shown.file == spec_.file) {
            engine_->view().alsoShows(shown.field);
        }
    }
    // Comes last, so that the names, hooks and additional fields are in place when the engine
    // starts.
    engine_->open();
    return window;
}

void BrowseWindow::makeRangeHooks() {
    // Orders whose range value the user chooses keep the window's own choices.
    const bool chosenRanges =
        std::any_of(spec_.sorts.begin(), spec_.sorts.end(),
                    [](const SortOrder& sort) { return sort.range.kind == RangeKind::Equal; });
    // Without a chosen range hooks_ stays null, and the code that uses it has to test for that.
    if (chosenRanges) {
        std::function<int()> currentTab;
        if (sheet_) {
            // The sheet's index counts from 0 and sort orders from 1: the second tab, index 1, is
            // order 2.
            currentTab = [this] { return sheet_->currentIndex() + 1; };
        }
        hooks_ = std::make_unique<RosterRangeHooks>(
            rangeSources(
                spec_.sorts,
                [this](data::FileId id) -> data::Record& { return slot(id).file.record(); }),
            std::move(currentTab));
        // Makes the reset values and the window's own choices known before createWindow hands
        // names() to the engine's view.
        hooks_->makeKnown(
            [this](std::string_view name, const std::string& value) { makeKnown(name, value); },
            [this](const data::Record& choice) { makeKnown(choice); });
        // The flag can be ignored because the hooks have stored it already and enablePrintButtons
        // asks for it with pageIsEmpty.
        hooks_->onPageEmpty = [this](bool) { enablePrintButtons(); };
    }
}

void BrowseWindow::bindParts() {
    if (sheet_) {
        connect(sheet_, &QTabWidget::currentChanged, this, [this] {
            showStatusText();
            // Before the window has opened a tab change only updates the status text. The new tab
            // is not passed on, as the range hooks read it from the sheet through currentTab.
            if (opened_ && isRunning() && engine_) {
                engine_->refreshWindow();
            }
        });
    }
    for (const BrowseWindowParts::Choose& choose : parts_.choose) {
        auto* pushButton = built_.require<QPushButton>(choose.control);
        const QString procedure = QLatin1String(choose.procedure);
        const int sort = choose.sort;
        connect(pushButton, &QPushButton::clicked, this, [this, procedure, sort] {
            if (!isRunning() || isWaiting()) {
                return;
            }
            // The lookup opens on this window's choice.  Its answer does not matter: its
            // buffer holds the value either way.
            if (hooks_) {
                hooks_->lendChoice(sort);
            }
            // The choice makes a round trip: lendChoice has put it into the shared buffer, the
            // lookup leaves its result there, and adoptChoice copies that back. Adopting must come
            // before the refresh, or rangeChanged would still compare the old choice and the list
            // would stay on the previous selection.
            call(procedure, runtime::RequestSelect, [this, sort](runtime::CallResult) {
                if (hooks_) {
                    hooks_->adoptChoice(sort);
                }
                if (isRunning() && engine_) {
                    engine_->refreshWindow();
                }
            });
        });
    }
    for (const BrowseWindowParts::Print& print : parts_.print) {
        auto* pushButton = built_.require<QPushButton>(print.control);
        const QString report = QLatin1String(print.report);
        const int sort = print.sort;
        // The report's name is kept with the button, because enablePrintButtons looks it up in the
        // registry each time.
        printButtons_.emplace_back(pushButton, report);
        connect(pushButton, &QPushButton::clicked, this, [this, report, sort] {
            if (isRunning() && !isWaiting()) {
                // The report takes the selection from the shared buffer as it starts.
                if (hooks_) {
                    hooks_->lendChoice(sort);
                }
                if (find_.found) {
                    find_.found->lendWords();
                }
                Procedure::start(report);
            }
        });
    }
    if (!printButtons_.empty()) {
        // The reports are known only while the preview is.
        connect(&runtime::ProcedureRegistry::instance(), &runtime::ProcedureRegistry::changed, this,
                [this] { enablePrintButtons(); });
        enablePrintButtons();
    }
    // Pairs each label with the file and field it shows, for redisplay to fill.
    for (const BrowseWindowParts::Shown& shown : parts_.shown) {
        shown_.emplace_back(built_.require<QLabel>(shown.control), shown);
    }
    bindFindBox();
}

void BrowseWindow::bindFindBox() {
    // No entry name means that the window has no find box, and nothing is connected.
    if (!find_.entry)
        return;
    auto* entry = built_.require<QLineEdit>(find_.entry);
    // The line holds either the search syntax or the text of a problem, so it has to wrap.
    if (find_.syntax)
        built_.require<QLabel>(find_.syntax)->setWordWrap(true);
    connect(entry, &QLineEdit::returnPressed, this, [this, entry] {
        if (!isRunning() || isWaiting() || !engine_)
            return;
        // Search, then note, then refresh: the list must be reloaded from the new result, and the
        // print buttons come last because they depend on the row count after the refresh.
        find_.found->search(engine_->file(), entry->text().toStdString());
        showFound();
        engine_->refreshWindow();
        enablePrintButtons();
    });
}

void BrowseWindow::showFound() {
    // Set first, because without a syntax line a problem replaces this text further down.
    built_.require<QLabel>(find_.note)->setText(QString::fromStdString(find_.found->note()));
    // The words that cannot be searched are told where the syntax stands, until the next search.
    const std::string& problem = find_.found->problem();
    const QString told =
        QString::fromStdString(problem.empty() ? data::searchSyntaxText() : problem);
    if (find_.syntax) {
        built_.require<QLabel>(find_.syntax)->setText(told);
        return;
    }
    // Without a line for it the note says the words were not searched, the box's tip why.
    if (!problem.empty())
        built_.require<QLabel>(find_.note)->setText(QStringLiteral("Words not searched."));
    // Set after a successful search too, which puts the syntax back in place of an earlier
    // problem.
    built_.require<QLineEdit>(find_.entry)->setToolTip(told);
}

// A print button needs rows and a registered report. A browse with range hooks counts as empty
// until they are told otherwise, and a find window has no rows while there is no engine; with
// neither hooks nor found models only the registry decides.
void BrowseWindow::enablePrintButtons() {
    // A list of models found prints them once there are some.
    const bool rows = (!hooks_ || !hooks_->pageIsEmpty()) &&
                      (!find_.found || (engine_ && engine_->RowCount() > 0));
    const runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    for (const auto& [pushButton, report] : printButtons_) {
        if (pushButton) {
            pushButton->setEnabled(rows && registry.contains(report));
        }
    }
}

void BrowseWindow::beforeRestore() {
    built_.setUpResizer(content(), [this] {
        // Layout done before the window has opened must not reach the engine as a resize ahead of
        // its WindowOpened event.
        if (opened_) {
            handle(BrowseEvent::window(EventKind::Resized));
        }
    });
}

void BrowseWindow::afterRestore() {
    built_.layOutControls();
}

void BrowseWindow::onWindowOpened() {
    // Set before the event is handled, so that a resize or tab change during opening already
    // counts.
    opened_ = true;
    handle(BrowseEvent::window(EventKind::WindowOpened));
    // On a server another station's change shows at the next idle moment, as when the window
    // gains the focus again; a browse waiting for its form is reloaded when it goes on.
    connect(&runtime::ServerChanges::instance(), &runtime::ServerChanges::changed, this, [this] {
        if (engine_ && isRunning() && !isWaiting())
            handle(BrowseEvent::window(EventKind::GainedFocus));
    });
    if (find_.focusOnOpening)
        built_.require<QLineEdit>(find_.entry)->setFocus(Qt::OtherFocusReason);
    showStatusText();
}

void BrowseWindow::onGainedFocus() {
    handle(BrowseEvent::window(EventKind::GainedFocus));
    showStatusText();
}

void BrowseWindow::redisplay() {
    if (!engine_) {
        return;
    }
    for (auto& [label, shown] : shown_) {
        // The window's own choice goes before the shared buffer, which another window may have
        // moved to a different record.
        const data::Record* choice = hooks_ ? hooks_->choice(shown.file) : nullptr;
        const data::Record& record = choice ? *choice : slot(shown.file).file.record();
        const QString text = QString::fromStdString(record.text(shown.field));
        if (label && label->text() != text) {
            label->setText(text);
        }
    }
    const data::Record& record = engine_->file().record();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QString text = QString::fromStdString(record.text(entryFields_[i]));
        // Setting a line edit's text moves its cursor and clears its undo history, so unchanged
        // text is left alone.
        if (entries_[i]->text() != text) {
            entries_[i]->setText(text);
        }
    }
    // Only schedules the repaint, so several redisplays in a row can be merged into one.
    list_->table()->viewport()->update();
    if (photoTip_)
        photoTip_->rowMayHaveChanged();
}

void BrowseWindow::onToolbarCommand(int control) {
    // Toolbar commands use the same control numbers as the window's buttons and so take the same
    // path through handle.
    handle(BrowseEvent::pressed(control));
}

void BrowseWindow::onClosing() {
    if (photoTip_)
        photoTip_->hide();
    if (engine_) {
        // Sent to the engine directly, since handle would drop it if the window no longer counted
        // as running. The response is read only after the engine has dealt with the closing.
        engine_->handle(BrowseEvent::window(EventKind::CloseDown));
        setLocalResponse(engine_->closingResponse());
    }
    // The wait cursor belongs to the whole application: if busy_ is still 2 here, two restores are
    // needed or the cursor would outlast the window.
    while (busy_ > 0) {
        setBusy(false);
    }
}

// The gate for events from the window: one that was posted earlier and arrives after the window
// has stopped running is dropped.
void BrowseWindow::handle(const BrowseEvent& event) {
    if (isRunning() && engine_) {
        engine_->handle(event);
    }
}

void BrowseWindow::showStatusText() const {
    // On a sheet the current tab's message says what the list shows.
    QWidget* tab = sheet_ ? sheet_->currentWidget() : nullptr;
    // A tab without a message of its own falls back to the design's text.
    const QString text = tab && !tab->statusTip().isEmpty()
                             ? tab->statusTip()
                             : QString::fromLatin1(design_.statusText);
    if (QStatusBar* bar = built_.statusBar()) {
        bar->showMessage(text);
    }
    runtime::showStatusText(text);
}

// --- the window's side of the engine ---------------------------------------------------------

void BrowseWindow::post(const BrowseEvent& event) {
    // Queued, so the event is handled after the current handler has returned and not in the middle
    // of it. The event is copied because the caller's reference may be gone by then, and with this
    // as context Qt discards the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, event] { handle(event); }, Qt::QueuedConnection);
}

void BrowseWindow::postCloseWindow() {
    postCloseRequest();
}

void BrowseWindow::setButtonEnabled(BrowseControl control, bool enabled) {
    if (QPushButton* b = button(control)) {
        b->setEnabled(enabled);
    }
}

// Override cursors stack, so busy_ counts them and each true needs its own false. A false without
// a matching true is ignored and cannot remove a cursor set elsewhere.
void BrowseWindow::setBusy(bool busy) {
    if (busy) {
        ++busy_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0) {
        --busy_;
        QApplication::restoreOverrideCursor();
    }
}

// Answers the position of the chosen item, counted from 1 without the separators: of an item, a
// separator and a second item, the second gives 2. Disabled items are counted as well.
int BrowseWindow::popupMenu(const std::string& menuText) {
    lastMenu_ = menuText;
    QMenu menu(content());
    menu.setAccessibleName(QStringLiteral("Actions"));
    std::vector<QAction*> items;
    for (const MenuTextItem& item : parseMenuText(menuText)) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setEnabled(item.enabled);
        items.push_back(action);
    }
    // A null point means that no right click is recorded, so the menu opens at the mouse pointer.
    const QPoint at = list_->lastRightClick().isNull() ? QCursor::pos() : list_->lastRightClick();
    QAction* chosen = menu.exec(at);
    // Dismissing the menu makes exec return null, which is not among the items and so gives 0.
    const auto found = std::find(items.begin(), items.end(), chosen);
    return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
}

void BrowseWindow::rejectInput(int32_t control) {
    // The list is not in buttons_, so its number is matched to the table here.
    QWidget* widget = control == ListBox ? static_cast<QWidget*>(list_->table())
                                         : button(static_cast<BrowseControl>(control));
    Procedure::rejectInput(widget);
}

void BrowseWindow::applyResize() {
    // The resizer has laid the controls out already when it reports the resize.
}

void BrowseWindow::releaseResize() {
    built_.dropResizer();
}

void BrowseWindow::contextHelp() {
    ui::HelpViewer::showHelpFor(content());
}

// This and the three methods below act on the single frame toolbar, not on the window's own
// buttons, which setButtonEnabled handles.
void BrowseWindow::setEnabled(int32_t control, bool enabled) {
    runtime::FrameToolbar::instance().setEnabled(control, enabled);
}

bool BrowseWindow::isEnabled(int32_t control) const {
    return runtime::FrameToolbar::instance().isEnabled(control);
}

void BrowseWindow::setToolTip(int32_t control, const std::string& toolTip) {
    runtime::FrameToolbar::instance().setToolTip(control, QString::fromStdString(toolTip));
}

std::string BrowseWindow::toolTip(int32_t control) const {
    return runtime::FrameToolbar::instance().toolTip(control).toStdString();
}

void BrowseWindow::callUpdateForm(int32_t request) {
    // Cleared before the call, so a value found there afterwards was set after this point.
    thread().NavigationRequest = 0;
    call(QString::fromStdString(spec_.updateForm), request, [this](runtime::CallResult result) {
        if (engine_ && find_.found) {
            // The model changed may no longer have the words, or another may have them now.
            find_.found->searchAgain(engine_->file());
            showFound();
        }
        if (engine_) {
            engine_->formReturned(result);
        }
        // Comes last because the form may have changed the number of rows.
        enablePrintButtons();
    });
}

}  // namespace velmora::browse
